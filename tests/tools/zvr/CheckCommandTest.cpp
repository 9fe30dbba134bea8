/*
 * Tests for the zvr "check" command, run through the fixture: each test writes .zvr text into the
 * fixture's directory, runs a command line and checks the exit status, standard output and
 * standard error. Plain mode prints "Compiled Succesfully" or a listing that stops at the first
 * error. Several files get "== name ==" headers, and the exit status is the worst one: 0 for
 * success, 1 for a compile error, 2 for an unreadable file or bad arguments. With --json each file
 * gives one line holding a JSON object that describes the compiled tables and rules. The last two
 * tests bound the report size and the memory used at the declared-state and user-variable limits.
 */
#include "tests/tools/zvr/ZvrFixture.h"

#include "rules/RuleVocabulary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZvrCheck = ZvrFixture;
using RunResult = ZvrFixture::RunResult;

TEST_F(ZvrCheck, SuccessPrintsTheEditorMessage)
{
    // CRLF line ends and trailing blank lines must still compile.
    write("good.zvr", "STATE A\r\nENTERING_STATE :: RGB(1,2,3)\r\n\r\n\r\n");
    const RunResult result = run("check good.zvr");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Compiled Succesfully\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(ZvrCheck, FailurePrintsTheListingAndExitsWithOne)
{
    // The listing ends at the first error, so the last ":: END" never appears; FIELD[6] is outside
    // the allowed 0 to 5.
    write("bad.zvr", "STATE A\n:: DIE\nFIELD[6] :: END\n:: END\n");
    const RunResult result = run("check bad.zvr");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "COMPILED:   STATE A\n"
                          "COMPILED:   :: DIE\n"
                          "ERROR   :   FIELD[6] :: END\n"
                          "****    :   FIELD[6]: Parameters must be Field references; i.e. integers "
                          "from 0 to 5.\n\n");
}

TEST_F(ZvrCheck, SeveralFilesGetHeadersAndTheWorstStatus)
{
    write("good.zvr", "");
    // An empty file compiles, but text that does not open with a section header fails.
    write("bad.zvr", "DIE");
    const RunResult result = run("check good.zvr bad.zvr");
    // The first file succeeds, yet the run exits with the worse status, 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "== good.zvr ==\n"
                          "Compiled Succesfully\n"
                          "== bad.zvr ==\n"
                          "ERROR   :   DIE\n"
                          "****    :   The File must begin with a STATE or ADHESIONS or "
                          "GAP_JUNCTIONS section.\n\n");
}

TEST_F(ZvrCheck, UnreadableFileExitsWithTwoAndNamesIt)
{
    write("good.zvr", "");
    // The readable file is still reported on standard output, while standard error gets exactly
    // one line, and it names the missing file.
    const RunResult result = run("check good.zvr missing.zvr");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("missing.zvr"), std::string::npos);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_NE(result.out.find("Compiled Succesfully"), std::string::npos);

    // A directory named like a .zvr file is also unreadable and gives status 2.
    std::filesystem::create_directory(directory / "folder.zvr");
    EXPECT_EQ(run("check folder.zvr").status, 2);
}

TEST_F(ZvrCheck, WrongArgumentsExitWithTwo)
{
    EXPECT_EQ(run("check").status, 2);
    EXPECT_EQ(run("check --no-such-flag x.zvr").status, 2);
}

TEST_F(ZvrCheck, JsonDescribesTheCompiledTables)
{
    write("model.zvr", "U_VAR u\n"
                       "G_VAR g\n"
                       "V_VAR v\n"
                       "ADHESIONS\n"
                       "<A,B>(1.5)\n"
                       "<A,SELF>(-10)\n"
                       "GAP_JUNCTIONS\n"
                       "<A,B,u>(0.2)\n"
                       "STATE A\n"
                       "!u[0,g) :: SET_VEC{v}[3]; MITOSIS{B}[v,30,CCW]\n"
                       "STATE B\n");
    const RunResult result = run("check --json model.zvr");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["file"], "model.zvr");
    EXPECT_EQ(json["ok"], true);
    EXPECT_EQ(json["errorLine"], -1);
    EXPECT_EQ(json["errorText"], "");
    EXPECT_EQ(json["listing"], "Compiled Succesfully");
    // MEDIUM takes index 0, the declared A and B take 1 and 2, and three built-in states follow.
    EXPECT_EQ(json["states"], nlohmann::json({"MEDIUM", "A", "B", "Default_Blue", "Default_Yellow", "OBSTRUCTION"}));
    EXPECT_EQ(json["userVariables"], nlohmann::json({"u"}));
    EXPECT_EQ(json["gradients"], nlohmann::json({"g"}));
    EXPECT_EQ(json["vectors"], nlohmann::json({"v"}));
    // Twenty built-in variables come first, so the only user variable, u, lands at index 20.
    ASSERT_EQ(json["variables"].size(), 21u);
    EXPECT_EQ(json["variables"][20], "u");
    // "<A,B>(1.5)" fills both [1][2] and [2][1]; [0][0] keeps 2.4, which the text never sets.
    EXPECT_EQ(json["adhesion"][1][2], 1.5);
    EXPECT_EQ(json["adhesion"][2][1], 1.5);
    EXPECT_EQ(json["adhesion"][0][0], 2.4);
    EXPECT_EQ(json["selfAdhesion"][1], -10.0);
    // B gets -20 although the text gives it no SELF entry.
    EXPECT_EQ(json["selfAdhesion"][2], -20.0);
    // One text entry for A, B and u gives two records, one for each direction, with u as variable
    // 20.
    EXPECT_EQ(json["gapJunctions"],
              nlohmann::json::parse(R"([{"a":1,"b":2,"variable":20,"value":0.2},
                                        {"a":2,"b":1,"variable":20,"value":0.2}])"));

    const auto& rules = json["rules"];
    // There is one rule list per state, in the order of the states list; MEDIUM has none.
    ASSERT_EQ(rules.size(), 6u);
    EXPECT_TRUE(rules[0].empty());
    ASSERT_EQ(rules[1].size(), 1u);
    const auto& condition = rules[1][0]["conditions"][0];
    EXPECT_EQ(condition["text"], "!u[0,g)");
    EXPECT_EQ(condition["tag"], "u");
    EXPECT_EQ(condition["not"], true);
    EXPECT_EQ(condition["comparison"], 1);
    ASSERT_EQ(condition["slots"].size(), 8u);
    EXPECT_EQ(condition["slots"][0], nlohmann::json::parse(R"({"text":"!","kind":"text","index":-1,"value":0})"));
    EXPECT_EQ(condition["slots"][1], nlohmann::json::parse(R"({"text":"u","kind":"variable","index":20,"value":0})"));
    EXPECT_EQ(condition["slots"][5], nlohmann::json::parse(R"({"text":"0","kind":"literal","index":-1,"value":0})"));
    // The gradient g is addressed by its own index among gradients (0), not by its place among
    // variables.
    EXPECT_EQ(condition["slots"][6], nlohmann::json::parse(R"({"text":"g","kind":"gVar","index":0,"value":0})"));
    const auto& commands = rules[1][0]["commands"];
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]["slots"][4], nlohmann::json::parse(R"({"text":"v","kind":"vVar","index":0,"value":0})"));
    // A field reference keeps its number both as text and as value.
    EXPECT_EQ(commands[0]["slots"][5], nlohmann::json::parse(R"({"text":"3","kind":"fieldRef","index":-1,"value":3})"));
    // B resolves to state index 2, matching the states list.
    EXPECT_EQ(commands[1]["slots"][4], nlohmann::json::parse(R"({"text":"B","kind":"state","index":2,"value":0})"));
    EXPECT_EQ(commands[1]["slots"][6]["value"], 30);
    EXPECT_EQ(commands[1]["slots"][7], nlohmann::json::parse(R"({"text":"CCW","kind":"text","index":-1,"value":0})"));
    // rules[3] is Default_Blue, whose rules come with the built-in state rather than from this
    // text.
    EXPECT_EQ(rules[3][0]["commands"][1]["text"], "GOAL_AREA=60");
}

TEST_F(ZvrCheck, JsonLinesOnePerFileAndFailureCarriesTheError)
{
    write("good.zvr", "");
    write("bad.zvr", "STATE A\n:: FOO");
    const RunResult result = run("check --json good.zvr bad.zvr");
    EXPECT_EQ(result.status, 1);
    std::istringstream lines(result.out);
    std::string first;
    std::string second;
    std::string extra;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    // Exactly two lines come out, one object per file in command-line order.
    EXPECT_FALSE(std::getline(lines, extra));
    const auto good = nlohmann::json::parse(first);
    const auto bad = nlohmann::json::parse(second);
    EXPECT_EQ(good["ok"], true);
    // An empty text still has four states: MEDIUM plus the three built-ins.
    EXPECT_EQ(good["states"].size(), 4u);
    EXPECT_EQ(bad["file"], "bad.zvr");
    EXPECT_EQ(bad["ok"], false);
    // errorLine counts from zero: ":: FOO" is the second line. errorText ends with a newline.
    EXPECT_EQ(bad["errorLine"], 1);
    EXPECT_EQ(bad["errorText"], "FOO: Syntax error with tag.\n");
    EXPECT_EQ(bad["listing"], "COMPILED:   STATE A\nERROR   :   :: FOO\n****    :   FOO: Syntax error with tag.\n\n");
    EXPECT_FALSE(bad.contains("states"));
    EXPECT_FALSE(bad.contains("rules"));
}

TEST_F(ZvrCheck, JsonSurvivesBytesThatAreNotUtf8)
{
    // The explicit length 13 covers the 11 characters of "STATE A\n:: " plus the two bytes that
    // are not UTF-8; the report must still parse as JSON.
    write("bytes.zvr", std::string("STATE A\n:: \xff\xfe", 13));
    const RunResult result = run("check --json bytes.zvr");
    EXPECT_EQ(result.status, 1);
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["ok"], false);
    EXPECT_EQ(json["errorLine"], 1);
}

// The JSON report writes the adhesion table whole, states x states: a text
// with ten times the states allowed stops at the first one too many, and
// the report stays small (it once ran to hundreds of megabytes).
TEST_F(ZvrCheck, TooManyStatesStopTheCompileAndKeepTheReportSmall)
{
    std::string text;
    for (int i = 0; i < maxDeclaredStates * 10; ++i)
        text += "STATE S" + std::to_string(i) + "\n";
    write("many.zvr", text);
    const RunResult result = run("check --json many.zvr", 60);
    EXPECT_EQ(result.status, 1);
    // The report must come out shorter than the text it describes.
    EXPECT_LT(result.out.size(), text.size());
    const auto json = nlohmann::json::parse(result.out);
    // Counting from zero, line maxDeclaredStates is the first state beyond the limit.
    EXPECT_EQ(json["errorLine"], maxDeclaredStates);
    EXPECT_EQ(json["errorText"], "There can be at most " + std::to_string(maxDeclaredStates) + " States.\n");
}

// The most a text within the 4 MiB limit can ask of the gap-junction
// table: the most user variables and states, and an entry for a new pair
// of states on every further line. Stored as a full row of variables per
// pair this wanted about 1.7 GB (and without a limit on the variables far
// more); it must now compile, and write its report, within 1 GiB.
TEST_F(ZvrCheck, TheLargestGapJunctionTableFitsInAGigabyte)
{
    std::string text;
    for (int i = 0; i < maxDeclaredUserVariables; ++i)
        text += "U_VAR v" + std::to_string(i) + "\n";
    text += "GAP_JUNCTIONS\n";
    std::string states;
    for (int i = 0; i < maxDeclaredStates; ++i)
        states += "STATE s" + std::to_string(i) + "\n";
    // Room is kept for the state lines appended later, so the whole text stays within 4 MiB (4 <<
    // 20 bytes).
    const std::size_t entryLimit = (std::size_t{4} << 20) - states.size();
    std::size_t entries = 0;
    bool full = false;
    for (int a = 0; a < maxDeclaredStates && !full; ++a) {
        for (int b = a + 1; b < maxDeclaredStates && !full; ++b) {
            // Each line takes a new pair a < b and cycles through the user variables.
            const std::string line = "<s" + std::to_string(a) + ",s" + std::to_string(b) + ",v" +
                                     std::to_string(entries % maxDeclaredUserVariables) + ">(1)\n";
            // Filling stops at the first line that would cross the limit, which also ends both
            // loops.
            full = text.size() + line.size() > entryLimit;
            if (!full) {
                text += line;
                ++entries;
            }
        }
    }
    // The states are declared after the entries that name them.
    text += states;
    // This makes sure the table really is large before it is compiled.
    ASSERT_GT(entries, 200000u);
    write("junctions.zvr", text);
    // Both the plain and the JSON run get the same limits passed to run.
    const RunResult plain = run("check junctions.zvr", 300, 1024);
    EXPECT_EQ(plain.status, 0) << plain.err;
    const RunResult result = run("check --json junctions.zvr", 300, 1024);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    // Each entry couples its pair both ways.
    ASSERT_EQ(json.at("gapJunctions").size(), 2 * entries);
    // "<s0,s1,v0>" maps to states 1 and 2 (after MEDIUM) and to variable 20 (after the built-ins).
    EXPECT_EQ(json.at("gapJunctions")[0], nlohmann::json({{"a", 1}, {"b", 2}, {"variable", 20}, {"value", 1.0}}));
}

} // namespace
