/*
 * Tests zvr's recording options end to end. A --movie is checked with ffprobe and decoded with
 * ffmpeg; --frames writes numbered PNGs. Both are compared pixel by pixel with the --image of a
 * run stopped at the same iteration. Other tests check that bad arguments are refused before
 * anything runs, and what happens when ffmpeg is missing or fails. The last one writes under a
 * file-size cap and checks that no truncated picture or hidden temporary is left behind.
 */
#include "tests/tools/zvr/ZvrFixture.h"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool ffmpegInstalled()
{
    // std::system returns 0 only if both command -v lookups succeed, i.e. both tools are on PATH.
    return std::system("command -v ffmpeg > /dev/null && command -v ffprobe > /dev/null") == 0;
}

// Counts newlines, so a one-line error ending in "\n" counts as 1.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::vector<std::uint8_t> pixelsOf(const sf::Image& picture)
{
    // Four bytes per RGBA pixel. Width is widened to size_t before multiplying, so a 640 by 640
    // picture gives 1,638,400 bytes.
    const std::size_t bytes = static_cast<std::size_t>(picture.getSize().x) * picture.getSize().y * 4;
    return std::vector<std::uint8_t>(picture.getPixelsPtr(), picture.getPixelsPtr() + bytes);
}

} // namespace

// Runs zvr and ffmpeg's own tools on what zvr wrote.
class ZvrMovie : public ZvrFixture {
protected:
    // Runs a shell command in the scratch folder and returns its standard output.
    std::string shell(const std::string& command)
    {
        const fs::path out = directory / "shell.out";
        // Standard output goes to shell.out in the scratch folder and is read back; each call
        // overwrites it.
        const std::string line = "cd '" + directory.string() + "' && " + command + " > '" + out.string() + "'";
        // A non-zero exit fails the expectation, but whatever output was written is still
        // returned.
        EXPECT_EQ(std::system(line.c_str()), 0) << command;
        return readAll(out);
    }

    // Frame `index` of a movie decoded to RGBA bytes, rows top to bottom.
    std::vector<std::uint8_t> decodedFrame(const std::string& movie, int index)
    {
        // select=eq(n\,index) keeps only frame number index, counting from 0. The comma is escaped
        // because commas separate filters. rawvideo rgba on "-" sends bare bytes to stdout, in the
        // same layout pixelsOf gives.
        const std::string bytes = shell("ffmpeg -v error -i '" + movie + "' -vf 'select=eq(n\\," +
                                        std::to_string(index) + ")' -frames:v 1 -f rawvideo -pix_fmt rgba -");
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }

    // The picture --image writes for the same run stopped after `iterations`.
    sf::Image imageAfter(const std::string& runArguments, int iterations, int scale)
    {
        // The file name carries the iteration count, so pictures for different stopping points do
        // not overwrite one another.
        const std::string name = "image-" + std::to_string(iterations) + ".png";
        const RunResult result = run("run " + runArguments + " --iterations " + std::to_string(iterations) +
                                     " --scale " + std::to_string(scale) + " --image " + name);
        EXPECT_EQ(result.status, 0) << result.err;
        sf::Image picture;
        EXPECT_TRUE(picture.loadFromFile((directory / name).string()));
        return picture;
    }
};

using RunResult = ZvrFixture::RunResult;

TEST_F(ZvrMovie, MovieHasAFramePerIntervalAndShowsWhatImageShows)
{
    if (!ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string dish = "--grid 6 6 --seed 11";
    const struct {
        const char* file;
        int scale;
        const char* codec;
    } cases[] = {{"run.mp4", 2, "h264"}, {"run.GIF", 1, "gif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Frames at iterations 0, 10, 20, 30, 40; none for the last 5.
        const RunResult result = run("run " + dish + " --iterations 45 --every 10 --scale " +
                                     std::to_string(c.scale) + " --movie " + c.file);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string probe = shell(std::string("ffprobe -v error -count_frames -select_streams v:0 ") +
                                        "-show_entries stream=codec_name,width,height,nb_read_frames -of compact=p=0 " +
                                        c.file);
        // Frames must be 320 pixels per side times the scale: 640 for the mp4 at scale 2, 320 for
        // the GIF at scale 1.
        const std::string side = std::to_string(320 * c.scale);
        EXPECT_EQ(probe, "codec_name=" + std::string(c.codec) + "|width=" + side + "|height=" + side +
                             "|nb_read_frames=5\n");

        // Frame 3 is the one at iteration 30, so it is compared with --image after 30 iterations.
        const std::vector<std::uint8_t> frame = decodedFrame(c.file, 3);
        const std::vector<std::uint8_t> image = pixelsOf(imageAfter(dish, 30, c.scale));
        // Equal byte counts mean equal width and height, since both are 4 bytes a pixel.
        ASSERT_EQ(frame.size(), image.size());
        if (std::string(c.codec) == "gif") {
            // A dish has far fewer than 256 colours, so its palette holds them exactly.
            EXPECT_TRUE(frame == image) << "the GIF frame differs from --image";
            continue;
        }
        // H.264 is lossy: colours shift a little, and only next to edges by much.
        // The dish one interval earlier or later differs by more than a thousand such pixels.
        long total = 0;
        // farOff counts pixels whose worst colour channel is off by more than 48.
        int farOff = 0;
        for (std::size_t i = 0; i < frame.size(); i += 4) {
            int worst = 0;
            for (int channel = 0; channel < 3; ++channel) {
                // Channels 0 to 2 skip alpha at i + 3. The bytes are promoted to int, so the
                // difference can be negative before abs.
                const int difference = std::abs(frame[i + channel] - image[i + channel]);
                total += difference;
                worst = std::max(worst, difference);
            }
            farOff += worst > 48 ? 1 : 0;
        }
        // Mean absolute error per colour value must stay below 1. For a 640 by 640 frame that is
        // 409,600 pixels times 3, so total below 1,228,800.
        EXPECT_LT(static_cast<double>(total) / (frame.size() / 4 * 3), 1.0);
        EXPECT_LT(farOff, 100);
    }
}

TEST_F(ZvrMovie, FramesFolderHoldsExactlyTheImagesOfTheRecordedIterations)
{
    const std::string dish = "--place Default_Blue 64 100 100 --place Default_Yellow 64 100 110 --seed 3";
    // 25 iterations every 10 record iterations 0, 10 and 20, so three frames; nothing is recorded
    // at 25.
    const RunResult result = run("run " + dish + " --iterations 25 --every 10 --scale 3 --frames out/frames");
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory / "out/frames"))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so names are sorted; the zero-padded six-digit numbers sort
    // in frame order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000000.png", "frame-000001.png", "frame-000002.png"}));

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        sf::Image written;
        ASSERT_TRUE(written.loadFromFile((directory / "out/frames" / names[frame]).string()));
        // Frame k holds iteration k times 10 and must match that --image byte for byte.
        EXPECT_TRUE(pixelsOf(written) == pixelsOf(imageAfter(dish, frame * 10, 3)));
    }
}

TEST_F(ZvrMovie, RefusesBadRecordingArgumentsWithOneLineBeforeRunning)
{
    // "taken" is a regular file, so --frames taken must be refused, and its contents must stay as
    // written.
    write("taken", "a file, not a folder");
    const struct {
        const char* arguments;
        const char* mentions;
    } cases[] = {
        {"--movie run.avi --every 5", ".mp4"},
        {"--movie run.mp4", "--every"},
        {"--frames pictures --every 0", "--every"},
        {"--movie run.mp4 --frames pictures --every 5", "--frames"},
        {"--movie missing/run.mp4 --every 5", "missing"},
        {"--frames taken --every 5", "taken"},
        {"--movie run.gif --every 5 --fps 0", "--fps"},
    };
    // Every case must end with status 2, empty stdout and exactly one error line naming the
    // offending option or path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = run(std::string("run --grid 2 2 --iterations 10 ") + c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "") << "nothing may be half-run";
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    }
    // After all refusals, no movie file or frames folder may exist.
    EXPECT_FALSE(fs::exists(directory / "run.mp4"));
    EXPECT_FALSE(fs::exists(directory / "pictures"));
    EXPECT_EQ(readAll(directory / "taken"), "a file, not a folder");
}

TEST_F(ZvrMovie, WithoutFfmpegAMovieIsRefusedButFramesStillWork)
{
    const fs::path emptyBin = directory / "empty-bin";
    fs::create_directories(emptyBin);
    const char* path = std::getenv("PATH");
    // getenv can return null, hence the empty fallback; PATH is restored after both runs.
    const std::string savedPath = path ? path : "";
    ::setenv("PATH", emptyBin.c_str(), 1);
    const RunResult movie = run("run --grid 2 2 --iterations 10 --every 5 --movie run.mp4");
    const RunResult frames = run("run --grid 2 2 --iterations 10 --every 5 --frames pictures");
    ::setenv("PATH", savedPath.c_str(), 1);

    EXPECT_EQ(movie.status, 2);
    EXPECT_EQ(movie.out, "");
    EXPECT_EQ(lineCount(movie.err), 1) << movie.err;
    EXPECT_NE(movie.err.find("ffmpeg"), std::string::npos) << movie.err;
    EXPECT_FALSE(fs::exists(directory / "run.mp4"));

    EXPECT_EQ(frames.status, 0) << frames.err;
    // Every 5 over 10 iterations records 0, 5 and 10, so frame-000002.png is the third frame.
    EXPECT_TRUE(fs::exists(directory / "pictures/frame-000002.png"));
}

TEST_F(ZvrMovie, FfmpegFailingDuringTheRunEndsItWithFfmpegsWordsAndNoMovie)
{
    const fs::path bin = directory / "bin";
    fs::create_directories(bin);
    // This ffmpeg prints one error to stderr and exits 1, whatever its arguments.
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\necho 'Disk quota exceeded' >&2\nexit 1\n";
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    ::setenv("PATH", bin.c_str(), 1);
    const RunResult result = run("run --grid 2 2 --iterations 40 --every 1 --movie run.mp4");
    ::setenv("PATH", savedPath.c_str(), 1);

    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(lineCount(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("Disk quota exceeded"), std::string::npos) << result.err;
    // Only zvr's two captured streams: neither the movie nor its hidden temporary name.
    std::vector<std::string> files;
    // Only regular files are listed, so the bin folder itself is not counted.
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"stderr.txt", "stdout.txt"}));
}

TEST_F(ZvrMovie, OnAFullDiskImageAndFramesFailWithoutATruncatedPictureOrReplacingAGoodOne)
{
    const std::string dish = "--place Default_Blue 64 100 100 --place Default_Yellow 64 100 110 --seed 3";
    const RunResult good = run("run " + dish + " --iterations 5 --scale 3 --image good.png");
    ASSERT_EQ(good.status, 0) << good.err;
    const std::string goodBytes = readAll(directory / "good.png");
    // The good picture must be large enough that half of it is a real cap on the next writes.
    ASSERT_GT(goodBytes.size(), 2000u);
    write("kept.png", goodBytes);

    // Files may not grow past half a picture, as on a disk that fills up
    // during the write (the signal that would end zvr is ignored, so the
    // writes fail as they would with ENOSPC).
    const std::string limit = "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(goodBytes.size() / 2) + " ";
    const struct {
        const char* arguments;
        const char* mentions;
    } cases[] = {
        {"--iterations 20 --scale 3 --image kept.png", "kept.png"},
        {"--iterations 20 --every 10 --scale 3 --frames frames", "frame-000000.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The parentheses keep trap, exec and the cap inside a subshell. out.txt and err.txt are
        // opened outside it, so only zvr's own writes are limited.
        const std::string command = "cd '" + directory.string() + "' && (" + limit + "'" ZVR_PATH "' run " + dish +
                                    " " + c.arguments + ") > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        // zvr must exit normally, not be killed by SIGXFSZ.
        ASSERT_TRUE(WIFEXITED(raw));
        const std::string err = readAll(directory / "err.txt");
        EXPECT_NE(WEXITSTATUS(raw), 0) << "a truncated picture is no success";
        EXPECT_EQ(lineCount(err), 1) << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
    // The failed --image kept.png run must leave the earlier good copy unchanged byte for byte.
    EXPECT_EQ(readAll(directory / "kept.png"), goodBytes) << "the good picture is untouched";
    // The frames folder must exist and hold nothing.
    EXPECT_TRUE(fs::is_empty(directory / "frames")) << "neither a truncated frame nor a temporary file";
    // No dot-named entry may remain anywhere in the scratch folder's top level.
    for (const auto& entry : fs::directory_iterator(directory))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}
