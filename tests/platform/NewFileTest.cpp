/*
 * Checks NewFile, which names files as "<stem>-<8 digits>-<6 digits><tail>.<extension>" from a
 * local time. write and reserve create a file under that name in a folder. When the name is taken,
 * they try "-2", "-3" and so on, inserted after the tail and before the whole extension. They
 * never replace an existing file, and they report the chosen path through an out parameter or a
 * reason on failure. The TemporaryFolder fixture supplies folder, write, contents and entries.
 */
#include "tests/support/TemporaryFolder.h"

#include "platform/NewFile.h"

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

// A fixed moment, so that every creation in a test falls in the same second.
constexpr std::time_t sameSecond = 1700000000;

using NewFileTest = TemporaryFolder;

std::string leaf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

TEST_F(NewFileTest, NamesTheFileByStemLocalTimeTailAndExtension)
{
    const std::string plain = NewFile::name("zorvane2d", "", "mp4", sameSecond);
    // The two digit groups come from the local time of sameSecond, so only their widths are
    // checked.
    EXPECT_TRUE(std::regex_match(plain, std::regex(R"(zorvane2d-\d{8}-\d{6}\.mp4)"))) << plain;
    const std::string tailed = NewFile::name("unsaved-rules", "-42", "zvr.recovered", sameSecond);
    // The tail "-42" comes after the time and before a two-part extension.
    EXPECT_TRUE(std::regex_match(tailed, std::regex(R"(unsaved-rules-\d{8}-\d{6}-42\.zvr\.recovered)"))) << tailed;
}

TEST_F(NewFileTest, TwoWritesInTheSameSecondMakeTwoFilesAndReplaceNeither)
{
    std::string first, second, reason;
    ASSERT_TRUE(NewFile::write(folder.string(), "zorvane2d", "", "csv", sameSecond, "first\n", first, reason)) << reason;
    ASSERT_TRUE(NewFile::write(folder.string(), "zorvane2d", "", "csv", sameSecond, "second\n", second, reason))
        << reason;
    const std::string plain = NewFile::name("zorvane2d", "", "csv", sameSecond);
    EXPECT_EQ(leaf(first), plain);
    // The second file inserts "-2" before ".csv": plain minus its last 4 characters, plus
    // "-2.csv".
    EXPECT_EQ(leaf(second), plain.substr(0, plain.size() - 4) + "-2.csv");
    EXPECT_EQ(contents(leaf(first)), "first\n");
    EXPECT_EQ(contents(leaf(second)), "second\n");
    // No temporary file is left beside them.
    EXPECT_EQ(entries(), (std::set<std::string>{leaf(first), leaf(second)}));
}

TEST_F(NewFileTest, AFileAlreadyUnderTheNameIsNeverReplaced)
{
    // Another program's file under the plain name and under the first suffix,
    // with a multi-part extension as the recovery files have.
    const std::string plain = NewFile::name("unsaved-rules", "-7", "zvr.recovered", sameSecond);
    // base drops the whole ".zvr.recovered", so it still ends with the tail "-7" and the counter
    // goes before the first extension dot.
    const std::string base = plain.substr(0, plain.size() - std::string(".zvr.recovered").size());
    write(plain, "theirs");
    write(base + "-2.zvr.recovered", "theirs too");

    std::string path, reason;
    ASSERT_TRUE(NewFile::write(folder.string(), "unsaved-rules", "-7", "zvr.recovered", sameSecond, "ours", path,
                               reason))
        << reason;
    // The plain name and "-2" are both taken, so the first free name is "-3".
    EXPECT_EQ(leaf(path), base + "-3.zvr.recovered");
    EXPECT_EQ(contents(plain), "theirs");
    EXPECT_EQ(contents(base + "-2.zvr.recovered"), "theirs too");
    EXPECT_EQ(contents(leaf(path)), "ours");
}

TEST_F(NewFileTest, AReservationIsAnEmptyFileThatTheNextReservationSkips)
{
    std::string first, second, reason;
    // Each reservation creates an empty file, so the second one finds the first name taken and
    // picks another.
    ASSERT_TRUE(NewFile::reserve(folder.string(), "zorvane2d", "", "mp4", sameSecond, first, reason)) << reason;
    ASSERT_TRUE(NewFile::reserve(folder.string(), "zorvane2d", "", "mp4", sameSecond, second, reason)) << reason;
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::file_size(first), 0u);
    EXPECT_EQ(std::filesystem::file_size(second), 0u);
}

TEST_F(NewFileTest, AFolderThatCannotBeWrittenGivesTheReasonAndLeavesNothing)
{
    // path starts out non-empty to show that a failed write leaves it alone. reason holds only the
    // system error text.
    std::string path = "unchanged", reason;
    EXPECT_FALSE(NewFile::write((folder / "missing").string(), "zorvane2d", "", "csv", sameSecond, "x", path, reason));
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_TRUE(entries().empty());
}
