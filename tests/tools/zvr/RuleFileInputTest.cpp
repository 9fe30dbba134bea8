// What zvr does with rule-file paths that are not rule files, and with
// rule files that are not UTF-8.

#include "tests/tools/zvr/ZvrFixture.h"

#include "rules/RuleFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/stat.h>

namespace {

using ZvrRuleFile = ZvrFixture;
using RunResult = ZvrFixture::RunResult;

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A file of `size` zero bytes that takes no disk space.
void makeSparseFile(const std::filesystem::path& path, std::uintmax_t size)
{
    std::ofstream(path).close();
    std::filesystem::resize_file(path, size);
}

// Each of these once made zvr block (a FIFO without writer) or read until
// memory ran out (/dev/zero, a huge file). They must be refused at once,
// with one line naming the path and why, and status 2.
TEST_F(ZvrRuleFile, WhatIsNotARuleFileIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo((directory / "pipe.zvr").c_str(), 0600), 0);
    std::filesystem::create_directory(directory / "folder.zvr");
    makeSparseFile(directory / "huge.zvr", std::uintmax_t{5} << 30);
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"/dev/zero", "device"},
        {"pipe.zvr", "FIFO"},
        {"folder.zvr", "directory"},
        {"huge.zvr", "4 MiB"},
        {"missing.zvr", "no such file"},
    };
    for (const auto& c : cases) {
        for (const std::string command : {"check ", "check --json ", "run "}) {
            SCOPED_TRACE(command + c.path);
            const auto start = std::chrono::steady_clock::now();
            const RunResult result = run(command + c.path, 20);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(result.status, 2);
            EXPECT_LT(seconds, 10.0);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(lineCount(result.err), 1) << result.err;
            EXPECT_NE(result.err.find(c.path), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        }
    }
}

// The limit is the largest size read: a file of exactly that many bytes is
// read (and then fails to compile, being all zero bytes), one byte more is
// refused before reading.
TEST_F(ZvrRuleFile, SizeLimitIsTheLargestFileRead)
{
    makeSparseFile(directory / "at.zvr", ruleFileByteLimit);
    makeSparseFile(directory / "over.zvr", ruleFileByteLimit + 1);
    const RunResult at = run("check at.zvr", 60);
    EXPECT_EQ(at.status, 1) << at.err;
    EXPECT_EQ(at.err, "");
    const RunResult over = run("check over.zvr", 20);
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find(std::to_string(ruleFileByteLimit + 1) + " bytes"), std::string::npos) << over.err;
}

// A state named in Latin-1 ("Caf" and the byte 0xE9): JSON reports carry
// the replacement character U+FFFD in its place and are complete; the plain
// report keeps the name's own bytes.
TEST_F(ZvrRuleFile, NamesThatAreNotUtf8ReachJsonReplaced)
{
    const std::string latin = "Caf\xe9";
    const std::string replaced = "Caf\xef\xbf\xbd";
    write("latin.zvr", "STATE " + latin + "\n:: RGB(1,2,3)\n");
    const std::string place = " --place '" + latin + "' 40 100 100 --iterations 2";

    const RunResult json = run("run latin.zvr --json --cells" + place);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["states"][replaced]["cells"], 1);
    EXPECT_EQ(report["cellList"][0]["state"], replaced);
    EXPECT_EQ(report["membranes"].count(replaced + "|MEDIUM"), 1u);

    const RunResult check = run("check --json latin.zvr");
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(nlohmann::json::parse(check.out)["states"][1], replaced);

    const RunResult plain = run("run latin.zvr" + place);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("  " + latin + " "), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find(replaced), std::string::npos);
}

} // namespace
