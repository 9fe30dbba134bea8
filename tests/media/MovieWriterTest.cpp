/*
 * Tests MovieWriter end to end. Name checks need no process. Encoding runs through a real ffmpeg,
 * and ffprobe then inspects the result. Fake ffmpeg shell scripts, placed alone on PATH, make the
 * child fail, stay silent, write its input out or hang. Each fixture test gets its own scratch
 * folder named by process id and test name. PATH is saved in SetUp and put back in TearDown, so a
 * fake set by one test does not reach the next.
 */
#include "media/MovieWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder per test, and PATH put back as it was.
class MovieWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = fs::temp_directory_path() / ("movie_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(directory);
        // If PATH is unset, savedPath stays empty, and TearDown then sets PATH to an empty string.
        if (const char* path = std::getenv("PATH"))
            savedPath = path;
    }
    void TearDown() override
    {
        ::setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(directory);
    }

    // Puts a stand-in ffmpeg first on PATH: a shell script with the given body.
    void useFakeFfmpeg(const std::string& body)
    {
        // PATH holds only this folder afterwards, so the scripts must call other programs by
        // absolute path, as /bin/cat, /bin/sleep and /usr/bin/head below.
        const fs::path bin = directory / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n" << body << "\n";
        // owner_all gives the owner read, write and execute, which makes the script runnable.
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        ::setenv("PATH", bin.c_str(), 1);
    }

    // Only regular files are listed, so the bin folder of a fake ffmpeg never appears. The list is
    // sorted so it can be compared with a fixed vector.
    std::vector<std::string> filesInDirectory() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Only standard output is read. If popen fails, the result is an empty string.
    static std::string capture(const std::string& command)
    {
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            ::pclose(pipe);
        }
        return text;
    }

    fs::path directory;
    std::string savedPath;
};

// Our child processes (not yet reaped or still running) named `name`.
int childrenNamed(const std::string& name)
{
    // Reads the first four fields of each /proc entry's stat file: pid, command in parentheses,
    // state and parent pid. Entries that are not processes fail the read and are skipped. A zombie
    // still has its stat file until reaped, so it is counted too.
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, command, state;
        long parent = 0;
        if (stat >> pid >> command >> state >> parent && parent == ::getpid() && command == "(" + name + ")")
            ++found;
    }
    return found;
}

// Alpha keeps the 255 it was filled with. Red flips every four columns, offset by shift, so
// consecutive frames differ. For example, x=3 and shift=1 give (4/4)%2=1, so red is 200. Green
// rises with the row, reaching 32 on the last of 9 rows.
std::vector<std::uint8_t> stripes(int width, int height, int shift)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            pixel[0] = ((x + shift) / 4) % 2 ? 200 : 30;
            pixel[1] = static_cast<std::uint8_t>(y * 4);
            pixel[2] = 90;
        }
    return rgba;
}

} // namespace

// The extension is matched without regard to case and must end the name after a nonempty stem. So
// ".mp4", a bare "mp4" and a trailing ".txt" are all refused.
TEST(MovieWriterName, AcceptsMp4AndGifInAnyCase)
{
    const struct {
        const char* name;
        bool supported;
    } cases[] = {
        {"run.mp4", true}, {"dir/run.GIF", true}, {"Run.Mp4", true}, {"run.png", false},
        {"run.mp4.txt", false}, {".mp4", false}, {"mp4", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovieWriter::supportsFileName(c.name), c.supported) << c.name;
}

// 17 by 9 is odd in both directions. The probe expects 18 by 10, because 4:2:0 chroma halves each
// dimension, so h264 in yuv420p needs even sizes.
TEST_F(MovieWriterTest, WritesEveryFrameAtAnEvenSizeThatPlayersShow)
{
    if (!MovieWriter::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string target = (directory / "odd.mp4").string();
    MovieWriter writer;
    std::string message;
    ASSERT_TRUE(writer.open(target, 17, 9, 10, message)) << message;
    for (int frame = 0; frame < 12; ++frame)
        ASSERT_TRUE(writer.addFrame(stripes(17, 9, frame).data()));
    ASSERT_TRUE(writer.close(message)) << message;
    EXPECT_EQ(writer.framesWritten(), 12);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"odd.mp4"}) << "the temporary name is gone";

    const std::string probe = capture("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                      "stream=codec_name,pix_fmt,width,height,nb_read_frames -of compact=p=0 '" +
                                      target + "'");
    EXPECT_EQ(probe, "codec_name=h264|width=18|height=10|pix_fmt=yuv420p|nb_read_frames=12\n");
}

// Each case breaks one argument: a missing folder, an unsupported extension, zero width or a zero
// frame rate. The message must name the culprit on a single line. A writer that failed to open
// must also refuse frames.
TEST_F(MovieWriterTest, RefusesBadArgumentsWithoutStartingAnything)
{
    const struct {
        const char* name;
        int width, height, rate;
        const char* mentions;
    } cases[] = {
        {"missing/folder/run.mp4", 8, 8, 10, "missing/folder/run.mp4"},
        {"run.avi", 8, 8, 10, ".mp4"},
        {"run.mp4", 0, 8, 10, "pixels"},
        {"run.gif", 8, 8, 0, "frame rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter writer;
        std::string message;
        const std::string target = (directory / c.name).string();
        EXPECT_FALSE(writer.open(target, c.width, c.height, c.rate, message));
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_FALSE(writer.addFrame(stripes(8, 8, 0).data()));
    }
    EXPECT_TRUE(filesInDirectory().empty());
}

// Each 256 by 256 frame is 262144 bytes, so a refusal is expected within the 100 attempts once the
// fake has exited.
TEST_F(MovieWriterTest, FailingFfmpegGivesItsLastLinesAndLeavesNoFile)
{
    // Exits at once without reading: the frames meet a closed pipe, which
    // would end this test program if the write raised SIGPIPE.
    useFakeFfmpeg("echo 'reading the input' >&2\n"
                  "echo '[libx264] no such encoder' >&2\n"
                  "echo 'Conversion failed!' >&2\n"
                  "exit 1");
    ASSERT_TRUE(MovieWriter::ffmpegAvailable());
    const std::string target = (directory / "lost.mp4").string();
    MovieWriter writer;
    std::string message;
    ASSERT_TRUE(writer.open(target, 256, 256, 10, message)) << message;
    const std::vector<std::uint8_t> frame = stripes(256, 256, 0);
    bool refused = false;
    for (int i = 0; i < 100 && !refused; ++i)
        refused = !writer.addFrame(frame.data());
    EXPECT_TRUE(refused) << "frames kept being taken after ffmpeg ended";

    EXPECT_FALSE(writer.close(message));
    EXPECT_NE(message.find("exit status 1"), std::string::npos) << message;
    // Only the last two stderr lines are expected, joined by " | ", and the earlier "reading the
    // input" line is left out.
    EXPECT_NE(message.find("[libx264] no such encoder | Conversion failed!"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_TRUE(filesInDirectory().empty()) << "neither the movie nor its temporary name may stay";
}

// The fake drains its input and reports success, so only the writer's own frame count can reject
// the result.
TEST_F(MovieWriterTest, FfmpegThatSucceedsWithoutFramesOrIsMissingWritesNothing)
{
    // ffmpeg reports success but no frame was given: there is no movie to keep.
    useFakeFfmpeg("/bin/cat > /dev/null; exit 0");
    {
        MovieWriter writer;
        std::string message;
        ASSERT_TRUE(writer.open((directory / "empty.gif").string(), 4, 4, 10, message)) << message;
        // Nothing was added between open and close, so close fails with "no frames".
        EXPECT_FALSE(writer.close(message));
        EXPECT_NE(message.find("no frames"), std::string::npos) << message;
        EXPECT_FALSE(writer.close(message)) << "a second close has nothing to close";
    }
    // Removing bin leaves PATH pointing at a missing folder, so no ffmpeg can be found at all.
    fs::remove_all(directory / "bin");
    EXPECT_FALSE(MovieWriter::ffmpegAvailable());
    MovieWriter writer;
    std::string message;
    EXPECT_FALSE(writer.open((directory / "none.mp4").string(), 4, 4, 10, message));
    EXPECT_NE(message.find("ffmpeg"), std::string::npos) << message;
    EXPECT_TRUE(filesInDirectory().empty());
}

// This fake copies its input byte for byte, so the file shows exactly what was piped.
TEST_F(MovieWriterTest, DestructorFinishesAnOpenMovie)
{
    // The stand-in writes its input to the last argument, with "file:" in front: strip it.
    useFakeFfmpeg("last=''; for a in \"$@\"; do last=\"$a\"; done; /bin/cat > \"${last#file:}\"");
    {
        MovieWriter writer;
        std::string message;
        ASSERT_TRUE(writer.open((directory / "kept.mp4").string(), 2, 2, 10, message)) << message;
        const std::vector<std::uint8_t> frame(16, 7);
        ASSERT_TRUE(writer.addFrame(frame.data()));
        ASSERT_TRUE(writer.addFrame(frame.data()));
    }
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"kept.mp4"});
    std::ifstream kept(directory / "kept.mp4", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(kept)), {});
    // Two 2 by 2 RGBA frames make 2*2*4*2 = 32 bytes, each holding the value 7.
    EXPECT_EQ(bytes, std::string(32, '\7')) << "every queued frame reaches ffmpeg, in order";
}

// The three fakes hang at different points: before reading, after reading everything, and after
// reading part of the input.
TEST_F(MovieWriterTest, AnFfmpegThatHangsIsEndedAtTheLimitAndLeavesNoFile)
{
    // Each stand-in replaces its shell with the hanging program, so that
    // ending the child ends the hang itself and no grandchild is left.
    const struct {
        const char* name;
        const char* body;
        const char* says;
    } cases[] = {
        {"never reads", "exec /bin/sleep 600", "ffmpeg stopped reading frames for "},
        {"reads, never exits", "/bin/cat > /dev/null; exec /bin/sleep 600", "ffmpeg did not finish "},
        {"reads a little, then stops", "/usr/bin/head -c 100000 > /dev/null; exec /bin/sleep 600",
         "ffmpeg stopped reading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFakeFfmpeg(c.body);
        const std::string target = (directory / "hung.mp4").string();
        MovieWriter writer;
        // Both limits are a few seconds, far below the 600-second sleep, so each case ends on a
        // limit rather than on the fake finishing.
        writer.setTimeLimits(std::chrono::milliseconds(2000), std::chrono::milliseconds(3000));
        std::string message;
        ASSERT_TRUE(writer.open(target, 64, 64, 10, message)) << message;
        // Far more than the pipe and the queue hold: a writer without a
        // limit blocks here for good.
        const std::vector<std::uint8_t> frame = stripes(64, 64, 0);
        // A 64 by 64 frame is 16384 bytes, so 200 frames make 3276800 bytes. head takes 100000
        // bytes, a little over six frames. Only the fake that drains everything with cat accepts
        // them all.
        bool refused = false;
        for (int i = 0; i < 200 && !refused; ++i)
            refused = !writer.addFrame(frame.data());
        EXPECT_EQ(refused, std::string(c.name) != "reads, never exits");

        EXPECT_FALSE(writer.close(message));
        // rfind with position 0 succeeds only when the message starts with the expected prefix.
        EXPECT_EQ(message.rfind(c.says, 0), 0u) << message;
        EXPECT_NE(message.find(target), std::string::npos) << message;
        EXPECT_NE(message.find("ended"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(filesInDirectory(), std::vector<std::string>{}) << "neither the movie nor its temporary name";
    }
    // The ended stand-ins are gone, not left sleeping beside the test.
    EXPECT_EQ(childrenNamed("sleep"), 0);
}
