/*
 * Tests AtomicFile, which writes to a hidden temporary file beside the target and renames it over
 * the target on commit. It covers writeWhole and the open, write, commit sequence. The target
 * keeps its old contents until commit. A writer dropped without commit removes its temporary file.
 * Failures leave both the old target and the folder unchanged, and reasons are given as system
 * error texts. Temporary names are checked for their folder, leading dot, stem, extension,
 * uniqueness per writer and the folder's name-length limit.
 */
#include "platform/AtomicFile.h"

#include "tests/support/TemporaryFolder.h"
#include "support/FileSizeLimit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string>

using AtomicFileTest = TemporaryFolder;

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    std::string reason;
    const std::string text(100000, 'x');
    ASSERT_TRUE(AtomicFile::writeWhole(path("a.txt"), text.data(), text.size(), reason)) << reason;
    EXPECT_EQ(contents("a.txt"), text);

    // The old text is longer than the new one, so an in-place overwrite would leave a tail. The
    // result must be exactly "new".
    write("b.txt", "old and longer than the new text");
    ASSERT_EQ(::chmod(path("b.txt").c_str(), 0640), 0);
    ASSERT_TRUE(AtomicFile::writeWhole(path("b.txt"), "new", 3, reason)) << reason;
    EXPECT_EQ(contents("b.txt"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path("b.txt").c_str(), &info), 0);
    // The mask keeps only the permission bits, which must still be the 0640 set before the
    // replace.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "b.txt"})) << "no temporary file is left";
}

TEST_F(AtomicFileTest, UntilCommittedTheTargetIsUntouchedAndAnUncommittedFileVanishes)
{
    write("c.txt", "old");
    {
        AtomicFile file;
        std::string reason;
        ASSERT_TRUE(file.open(path("c.txt"), reason)) << reason;
        ASSERT_TRUE(file.write("new", 3, reason)) << reason;
        EXPECT_EQ(contents("c.txt"), "old");
        // The second entry is the temporary file, which stays until commit or destruction.
        EXPECT_EQ(entries().size(), 2u) << "the temporary file lies beside the target";
    }
    EXPECT_EQ(contents("c.txt"), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"c.txt"});
}

TEST_F(AtomicFileTest, AFailedWriteOrRenameLeavesTheOldTargetAndNoTemporary)
{
    write("d.txt", "old");
    const std::string text(10000, 'y');
    std::string reason;
    {
        // The limit is scoped so that it ends before the checks below. The 10000-byte write
        // exceeds 4096 and fails with the EFBIG text.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(AtomicFile::writeWhole(path("d.txt"), text.data(), text.size(), reason));
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(contents("d.txt"), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"d.txt"});

    // A folder that appears under the name while the file is written makes
    // the rename fail.
    AtomicFile file;
    ASSERT_TRUE(file.open(path("e.txt"), reason)) << reason;
    ASSERT_TRUE(file.write("new", 3, reason)) << reason;
    std::filesystem::create_directory(path("e.txt"));
    // Renaming a file onto an existing directory fails with EISDIR. The directory stays, and the
    // temporary file is removed.
    EXPECT_FALSE(file.commit(reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(path("e.txt")));
    EXPECT_EQ(entries(), (std::set<std::string>{"d.txt", "e.txt"}));
}

TEST_F(AtomicFileTest, RefusesTargetsThatAreNoRegularFileOrCannotBeMade)
{
    std::filesystem::create_directory(path("folder.txt"));
    ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
    const struct {
        std::string target;
        const char* reason;
    } cases[] = {
        {path("folder.txt"), "Is a directory"},
        {path("pipe.txt"), "not a regular file"},
        {path("missing/f.txt"), "No such file or directory"},
        {path("") + "/", "not a file name"},
        {"", "not a file name"},
    };
    // On every failed open the writer holds no temporary path. The final entry check shows nothing
    // was left on disk.
    for (const auto& c : cases) {
        AtomicFile file;
        std::string reason;
        EXPECT_FALSE(file.open(c.target, reason)) << c.target;
        EXPECT_EQ(reason, c.reason) << c.target;
        EXPECT_EQ(file.temporaryPath(), "") << c.target;
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"folder.txt", "pipe.txt"})) << "nothing was created";
}

// For ".hidden", std::filesystem treats the whole name as the stem with no extension, so only the
// name checks apply. "movie.tar.gz" keeps only its last extension, ".gz".
TEST_F(AtomicFileTest, TemporaryNamesAreHiddenBesideTheTargetAndNeverItsName)
{
    const struct {
        const char* target;
        AtomicFile::Extension extension;
        const char* endsWith;
    } cases[] = {
        {"run-3.jsonl", AtomicFile::Extension::hidden, nullptr},
        {"dish.png", AtomicFile::Extension::kept, ".png"},
        {"movie.tar.gz", AtomicFile::Extension::kept, ".gz"},
        {"plain", AtomicFile::Extension::kept, nullptr},
        {".hidden", AtomicFile::Extension::hidden, nullptr},
    };
    for (const auto& c : cases) {
        AtomicFile first;
        AtomicFile second;
        std::string reason;
        ASSERT_TRUE(first.open(path(c.target), reason, c.extension)) << reason;
        ASSERT_TRUE(second.open(path(c.target), reason, c.extension)) << reason;
        const std::filesystem::path temporary(first.temporaryPath());
        const std::string name = temporary.filename().string();
        EXPECT_EQ(temporary.parent_path(), folder) << name;
        EXPECT_EQ(name[0], '.') << name;
        EXPECT_NE(name, c.target);
        EXPECT_NE(name.find(std::filesystem::path(c.target).stem().string()), std::string::npos) << name;
        EXPECT_NE(first.temporaryPath(), second.temporaryPath()) << "two writers of one target";
        const std::string extension = std::filesystem::path(c.target).extension().string();
        if (c.endsWith != nullptr) {
            EXPECT_EQ(temporary.extension().string(), c.endsWith) << name;
        } else if (!extension.empty()) {
            // With a hidden extension, the temporary name must not end in the target's extension.
            // For example, ".jsonl" must not end the temporary name of run-3.jsonl.
            EXPECT_NE(temporary.extension().string(), extension) << name;
        }
    }
    // Both writers of each case were destroyed uncommitted, so nothing may remain.
    EXPECT_EQ(entries(), std::set<std::string>{}) << "uncommitted files are removed";
}

TEST_F(AtomicFileTest, TargetsWithNamesUpToTheFolderLimitCanBeWrittenAndKeepTheirExtensionWhileWritten)
{
    // The folder's longest file name is asked at run time. The cases are then built to that exact
    // length, so the temporary name must be shortened to fit.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    const std::size_t longest = static_cast<std::size_t>(limit);
    // Two-byte characters across the cut: the shortened name stays whole UTF-8.
    std::string accented;
    // The loop stops before one more é plus ".png" would pass the limit. With a limit of 255 that
    // gives 250 bytes of é, and the target is 254 bytes.
    while (accented.size() + 2 + 4 <= longest)
        accented += "\xC3\xA9";
    const struct {
        std::string target;
        AtomicFile::Extension extension;
        std::string endsWith;
    } cases[] = {
        {std::string(longest, 'a'), AtomicFile::Extension::hidden, ""},
        {std::string(longest - 4, 'b') + ".png", AtomicFile::Extension::kept, ".png"},
        {std::string(232 - 4, 'c') + ".gif", AtomicFile::Extension::kept, ".gif"},
        {std::string(longest - 6, 'd') + ".jsonl", AtomicFile::Extension::hidden, ""},
        {accented + ".png", AtomicFile::Extension::kept, ".png"},
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.target.size(), longest);
        AtomicFile first;
        AtomicFile second;
        std::string reason;
        ASSERT_TRUE(first.open(path(c.target), reason, c.extension)) << c.target.size() << " bytes: " << reason;
        ASSERT_TRUE(second.open(path(c.target), reason, c.extension)) << reason;
        const std::string name = std::filesystem::path(first.temporaryPath()).filename().string();
        EXPECT_LE(name.size(), longest);
        EXPECT_EQ(name[0], '.');
        EXPECT_NE(name.find(".writing-" + std::to_string(::getpid()) + "-"), std::string::npos) << name;
        EXPECT_NE(first.temporaryPath(), second.temporaryPath()) << "two writers of one target";
        if (!c.endsWith.empty())
            EXPECT_EQ(name.substr(name.size() - c.endsWith.size()), c.endsWith) << name;
        else
            EXPECT_NE(name.substr(name.size() - 4), c.target.substr(c.target.size() - 4)) << name;
        // Every é whole: its lead byte followed by its trail byte, and no trail byte alone.
        for (std::size_t i = 0; i < name.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(name[i]);
            const bool lead = byte == 0xC3;
            const bool trail = byte == 0xA9;
            // A byte counts as whole if it is an é lead byte followed by its trail byte, a trail
            // byte preceded by its lead, or neither. A shortening that cuts between the two bytes
            // fails here.
            const bool whole = (lead && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) == 0xA9) ||
                               (trail && i > 0 && static_cast<unsigned char>(name[i - 1]) == 0xC3) ||
                               (!lead && !trail);
            EXPECT_TRUE(whole) << "a character cut in two at byte " << i << " of " << name;
        }
        // Commit must still succeed at full length, which shows that the shortened temporary name
        // can be renamed to the longest target.
        ASSERT_TRUE(first.write("whole", 5, reason)) << reason;
        ASSERT_TRUE(first.commit(reason)) << reason;
        EXPECT_EQ(contents(c.target), "whole");
    }
    // Each case committed its first writer and dropped its second, so exactly one entry per case
    // remains.
    EXPECT_EQ(entries().size(), std::size(cases)) << "the targets and no temporary file";
}
