/*
 * Checks recording options and drives one output, either a FrameFolder of PNG pictures or a
 * MovieWriter, with pictures of the dish. refusal is called before anything else; start opens the
 * output and writes frame 0, record adds each later frame, and finish closes a movie. Once a movie
 * fails it is closed and dropped, so later record and finish calls do nothing and return true.
 */
#include "tools/zvr/DishRecorder.h"

#include "tools/zvr/DishPicture.h"
#include "world/Petri.h"

#include <filesystem>
#include <unistd.h>

namespace {

// GIF delays count hundredths of a second and players slow anything faster
// than 50 frames a second; MP4 has no use for more either.
constexpr int largestFrameRate = 50;

// Empty when the folder that will hold the movie exists and is writable by this process; a bare
// file name is checked against the current folder.
std::string folderRefusal(const std::string& file)
{
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return "--movie: no folder " + folder + " for " + file;
    if (::access(folder.c_str(), W_OK) != 0)
        return "--movie: cannot write in folder " + folder;
    return std::string();
}

} // namespace

std::string DishRecorder::refusal(const RecordingOptions& options, int every)
{
    const bool wantsMovie = !options.movieFile.empty();
    const bool wantsFrames = !options.framesFolder.empty();
    // Checks run in this order and only the first problem is reported.
    if (!wantsMovie && !wantsFrames)
        return std::string();
    if (wantsMovie && wantsFrames)
        return "--movie and --frames cannot be combined; choose one";
    if (every <= 0)
        return std::string(wantsMovie ? "--movie" : "--frames") + " needs --every K with K > 0 (a frame every K iterations)";
    if (options.framesPerSecond < 1 || options.framesPerSecond > largestFrameRate)
        return "--fps must lie between 1 and " + std::to_string(largestFrameRate);
    // For frames, preparing the folder is the last check, and the movie checks below do not apply.
    if (wantsFrames)
        return FrameFolder::prepare(options.framesFolder);
    if (!MovieWriter::supportsFileName(options.movieFile))
        return "--movie must name a .mp4 or .gif file";
    if (!MovieWriter::ffmpegAvailable())
        return "--movie needs the ffmpeg program, which is not on PATH (install Debian's ffmpeg package, or use --frames DIR)";
    return folderRefusal(options.movieFile);
}

DishRecorder::DishRecorder(const RecordingOptions& options, int scale) : options(options), scale(scale) {}

bool DishRecorder::active() const
{
    return !options.movieFile.empty() || !options.framesFolder.empty();
}

bool DishRecorder::start(const Petri& world, std::string& message)
{
    // Frames win if both names are set, which refusal rules out beforehand.
    if (!options.framesFolder.empty()) {
        frames = std::make_unique<FrameFolder>(options.framesFolder);
    } else if (!options.movieFile.empty()) {
        movie = std::make_unique<MovieWriter>();
        if (!movie->open(options.movieFile, world.width() * scale, world.height() * scale, options.framesPerSecond,
                         message)) {
            // Dropping the writer turns later record and finish calls into no-ops.
            movie.reset();
            return false;
        }
    }
    return record(world, message);
}

bool DishRecorder::record(const Petri& world, std::string& message)
{
    if (frames)
        return frames->addFrame(dishPicture(world, scale), message);
    if (!movie)
        return true;
    // Hands over the raw RGBA bytes of a width*scale by height*scale picture, the size the movie
    // was opened with.
    if (movie->addFrame(dishPicture(world, scale).getPixelsPtr()))
        return true;
    // ffmpeg has stopped: its own words say why, and closing removes the half movie.
    movie->close(message);
    movie.reset();
    return false;
}

bool DishRecorder::finish(std::string& message)
{
    if (!movie)
        return true;
    // The writer is released whether or not closing succeeded, so a second finish returns true.
    const bool closed = movie->close(message);
    movie.reset();
    return closed;
}
