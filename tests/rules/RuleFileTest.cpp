/*
 * Tests readTextFile, which hands back a file's bytes without their trailing line breaks, or
 * refuses the path and leaves the text untouched. The fixture makes a fresh temporary directory
 * before each test and removes it afterwards.
 */
#include "rules/RuleFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RuleFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's directories.
        directory = std::filesystem::temp_directory_path() / ("rulefile_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string path(const std::string& name) const { return (directory / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode writes "\r\n" and NUL bytes exactly as given.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::filesystem::path directory;
};

TEST_F(RuleFileTest, ReadsTheTextWithoutItsTrailingLineBreaks)
{
    std::string text;
    std::string reason;
    // Only the trailing "\n" characters are dropped; the "\r\n" and the blank line inside the text
    // are kept.
    ASSERT_TRUE(readTextFile(write("a.zvr", "STATE A\r\n\n:: END\n\n\n"), text, reason)) << reason;
    EXPECT_EQ(text, "STATE A\r\n\n:: END");
    EXPECT_EQ(reason, "");
    // The overload without a reason is used here; the embedded NUL does not cut the text short.
    ASSERT_TRUE(readTextFile(write("b.zvr", std::string("x\0y", 3)), text));
    EXPECT_EQ(text, std::string("x\0y", 3));
}

// A refused path leaves the text as it was and says in one line what the
// path is; the reader never opens it, so none of these can block or run on.
TEST_F(RuleFileTest, RefusesWhatIsNotASmallRegularFile)
{
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(path("folder"));
    std::ofstream(path("big")).close();
    // One byte past the limit; the expected message gives this size as 4194305.
    std::filesystem::resize_file(path("big"), ruleFileByteLimit + 1);
    const struct {
        std::string fileName;
        const char* why;
    } cases[] = {
        {path("missing"), "no such file"},
        {path("folder"), "it is a directory"},
        {path("pipe"), "it is a FIFO, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {path("big"), "it holds 4194305 bytes, more than the 4 MiB a rule file may hold"},
    };
    for (const auto& c : cases) {
        std::string text = "kept";
        std::string reason;
        EXPECT_FALSE(readTextFile(c.fileName, text, reason)) << c.fileName;
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(reason, "cannot read " + c.fileName + ": " + c.why);
    }
}

} // namespace
