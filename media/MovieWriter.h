#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes a movie (.mp4 as H.264, .gif with a palette made for the movie) by
// piping raw RGBA frames into an ffmpeg child process. Frames are queued and
// a writer thread feeds ffmpeg, so the caller does not wait on the encoder
// or the disk. ffmpeg writes a temporary file beside the target, which is
// renamed to the target only when ffmpeg succeeded: a failed movie never
// leaves a half file under the target name. An MP4 of odd width or height
// gets one black column or row more, as yuv420p needs even sides.
class MovieWriter {
public:
    // Frames that may wait in the queue before addFrame blocks.
    static constexpr std::size_t maxQueuedFrames = 8;

    MovieWriter() = default;
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // True when an ffmpeg program is found on PATH.
    static bool ffmpegAvailable();
    // True for names ending in .mp4 or .gif (any case).
    static bool supportsFileName(const std::string& path);
    // Starts ffmpeg writing `path` from frames of width x height RGBA pixels (rows top to bottom) at
    // framesPerSecond. False with a one-line message.
    bool open(const std::string& path, int width, int height, int framesPerSecond, std::string& message);
    // Copies one frame (width*height*4 bytes) into a queue and returns; a writer thread feeds ffmpeg's
    // standard input, so the caller never waits on the disk. Blocks only while `maxQueuedFrames` frames
    // wait (encoding slower than frames come). False when ffmpeg has failed.
    bool addFrame(const std::uint8_t* rgba);
    // Flushes the queue, closes ffmpeg's input and waits for it; false with a one-line message
    // (including the last lines of ffmpeg's error output) when it failed.
    bool close(std::string& message);
    // Frames handed to ffmpeg so far.
    int framesWritten() const;
    ~MovieWriter(); // closes if open

private:
    void writeFrames();
    bool spawnEncoder(const std::string& format, std::string& message);
    std::string encoderErrorTail() const;
    void discardTemporary();

    std::string targetPath;
    std::string temporaryPath;
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    std::size_t frameBytes = 0;

    pid_t encoder = -1;
    int encoderInput = -1;  // write end of the pipe into ffmpeg's standard input
    int encoderErrors = -1; // unlinked temporary file that holds ffmpeg's standard error
    bool isOpen = false;

    std::thread writer;
    mutable std::mutex lock;
    std::condition_variable queueChanged;
    std::deque<std::vector<std::uint8_t>> queue;
    std::vector<std::vector<std::uint8_t>> spareFrames; // reused buffers, so a long movie does not allocate per frame
    bool closing = false;
    bool failed = false;
    int writeError = 0;
    int written = 0;
};
