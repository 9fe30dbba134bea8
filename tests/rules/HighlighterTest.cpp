/*
 * Checks RuleHighlighter's spans against the compiler. Each text is compiled with RuleSet and
 * highlighted, and its spans are printed as "text=kind" so a whole classification compares as one
 * string. Words the compiler accepts get a section, keyword, built-in, declared, number or comment
 * kind, words it rejects are unknown, and brackets without a partner on their line are unmatched.
 * The example rule files must compile and highlight with neither of those two kinds.
 */
#include "rules/RuleHighlighter.h"
#include "rules/RuleSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The kind of every span, with its text, as "text=kind" items.
std::string spansOf(const std::string& text)
{
    // Indexed by the HighlightKind value cast to int, so this list must follow that enum's order.
    static const char* const names[] = {"section", "declaration", "condition", "command", "builtin",
                                        "declared", "number", "comment", "unmatched", "unknown"};
    std::string out;
    for (const HighlightSpan& span : RuleHighlighter().highlight(text))
        out += text.substr(span.begin, span.end - span.begin) + "=" + names[static_cast<int>(span.kind)] + " ";
    return out;
}

// The compiler's message, "" when the text compiles.
std::string compileError(const std::string& text)
{
    RuleSet rules;
    std::string error;
    int line = -1;
    // The reported line is appended so a failing assertion shows where the compiler stopped.
    return rules.compileText(text, error, line) ? "" : error + " at line " + std::to_string(line);
}

} // namespace

TEST(Highlighter, ClassifiesEachWordAsTheCompilerReadsIt)
{
    const std::string text = "U_VAR count\n"
                             "G_VAR signal\n"
                             "ADHESIONS\n"
                             "<Grower,SELF>(-6.5)\n"
                             "STATE Grower // grows\n"
                             "ENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60.5;\n"
                             "count[2,INF] :: MITOSIS{Grower}; count+=1e-2;\n";
    ASSERT_EQ(compileError(text), "");
    // Punctuation and brackets get no span, and the minus of -6.5 lies outside the number span.
    // Grower is declared even in ADHESIONS, before its STATE line.
    EXPECT_EQ(spansOf(text), "U_VAR=declaration count=declared "
                             "G_VAR=declaration signal=declared "
                             "ADHESIONS=section Grower=declared SELF=builtin 6.5=number "
                             "STATE=section Grower=declared // grows=comment "
                             "ENTERING_STATE=condition RGB=command 200=number 40=number 40=number "
                             "GOAL_AREA=builtin 60.5=number "
                             "count=declared 2=number INF=builtin MITOSIS=command Grower=declared "
                             "count=declared 1e-2=number ");
}

TEST(Highlighter, AWordTheCompilerDoesNotKnowIsUnknownAndNothingElseIs)
{
    struct Case {
        const char* text;
        const char* spans;
    };
    const Case cases[] = {
        {"STATE A\n:: MITOSYS;", "STATE=section A=declared MITOSYS=unknown "},
        {"STATE A\nGOAL[3] :: DIE;", "STATE=section A=declared GOAL=unknown 3=number DIE=command "},
        {"STATE A\n:: CHANGE_STATE{B};", "STATE=section A=declared CHANGE_STATE=command B=unknown "},
        {"STATE A\n:: GOAL_AREA=1.2.3;", "STATE=section A=declared GOAL_AREA=builtin 1.2.3=unknown "},
    };
    // Each text fails to compile, and only the word the compiler rejects is unknown. A malformed
    // number such as 1.2.3 is unknown, not a number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(compileError(c.text), "");
        EXPECT_EQ(spansOf(c.text), c.spans);
    }
}

TEST(Highlighter, EveryWordOfTheExampleRuleFilesIsKnown)
{
    int files = 0;
    // Reads the examples directory given by the build macro. Counting the .zvr files makes an
    // empty or wrong directory fail the test instead of passing with nothing checked.
    for (const auto& entry : std::filesystem::directory_iterator(ZORVANE_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".zvr")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(compileError(text), "");
        for (const HighlightSpan& span : RuleHighlighter().highlight(text)) {
            EXPECT_NE(span.kind, HighlightKind::Unknown) << text.substr(span.begin, span.end - span.begin);
            EXPECT_NE(span.kind, HighlightKind::UnmatchedBracket) << span.begin;
        }
    }
    EXPECT_GT(files, 0);
}

TEST(Highlighter, BracketsWithoutAPartnerOnTheLineAreShown)
{
    struct Case {
        const char* text;
        const char* spans;
    };
    const Case cases[] = {
        {"s(0,INF] :: DIE;", "s=unknown 0=number INF=builtin DIE=command "},
        {"ADJ_CELLS{A[1] :: DIE;", "ADJ_CELLS=condition {=unmatched A=unknown 1=number DIE=command "},
        {"RGB(1,2,3));", "RGB=command 1=number 2=number 3=number )=unmatched "},
        {"<A,B(1)\n>", "<=unmatched A=unknown B=unknown 1=number >=unmatched "},
        {"RGB(1,2 // )", "RGB=command (=unmatched 1=number 2=number // )=comment "},
    };
    // Pairing is per line, so the > on the next line does not close <. An opening and closing
    // bracket of different shapes count as a pair, as in the (0,INF] bounds. A { without } and an
    // extra ) are marked, while a ) inside a remark belongs to the comment span.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(spansOf(c.text), c.spans);
    }
}
