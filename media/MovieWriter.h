#pragma once

#include "platform/AtomicFile.h"
#include "platform/ChildInputPipe.h"
#include "platform/ChildProcess.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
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
//
// No wait on ffmpeg is without end: an ffmpeg that takes no byte of a frame
// for the stall limit, or has not finished the movie the finish limit after
// close() began, is ended (killed) and the movie fails, so a hung encoder
// never hangs the program that records.
class MovieWriter {
public:
    // Frames that may wait in the queue before addFrame blocks.
    static constexpr std::size_t maxQueuedFrames = 8;
    // The default limits: generous for the largest frames an encoder takes
    // in one piece, short against an encoder that stopped.
    static constexpr std::chrono::milliseconds defaultStallLimit{30000};
    static constexpr std::chrono::milliseconds defaultFinishLimit{120000};

    MovieWriter() = default;
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // True when an ffmpeg program is found on PATH.
    static bool ffmpegAvailable();
    // True for names ending in .mp4 or .gif (any case).
    static bool supportsFileName(const std::string& path);
    // How long ffmpeg may take no byte of the frame being handed over
    // ("ffmpeg stopped reading"), and how long close() may take in all
    // ("ffmpeg did not finish"). Set before open().
    void setTimeLimits(std::chrono::milliseconds stall, std::chrono::milliseconds finish);
    // Starts ffmpeg writing `path` from frames of width x height RGBA pixels (rows top to bottom) at
    // framesPerSecond. False with a one-line message.
    bool open(const std::string& path, int width, int height, int framesPerSecond, std::string& message);
    // Copies one frame (width*height*4 bytes) into a queue and returns; a writer thread feeds ffmpeg's
    // standard input, so the caller never waits on the disk. Blocks only while `maxQueuedFrames` frames
    // wait (encoding slower than frames come), and then no longer than the writer thread takes to hand a
    // frame over or give up after the stall limit. False when ffmpeg has failed or stopped reading.
    bool addFrame(const std::uint8_t* rgba);
    // Flushes the queue, closes ffmpeg's input and waits for it, at most the finish limit in all; false
    // with a one-line message (including the last lines of ffmpeg's error output) when it failed or was
    // ended for taking too long.
    bool close(std::string& message);
    // Frames handed to ffmpeg so far.
    int framesWritten() const;
    ~MovieWriter(); // closes if open

private:
    enum class Handover { done, refused, stalled, overran };

    void writeFrames();
    Handover handOver(const std::vector<std::uint8_t>& frame, int& error);
    int waitForEncoder(bool& overran);
    bool spawnEncoder(const std::string& format, std::string& message);

    std::string targetPath;
    AtomicFile movieFile; // the temporary file ffmpeg writes, renamed to targetPath when it succeeded
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    std::size_t frameBytes = 0;
    std::chrono::milliseconds stallLimit = defaultStallLimit;
    std::chrono::milliseconds finishLimit = defaultFinishLimit;

    std::optional<ChildProcess> encoder;
    ChildInputPipe encoderPipe; // ffmpeg's standard input, and its standard error kept for the message
    bool isOpen = false;

    std::thread writer;
    mutable std::mutex lock;
    std::condition_variable queueChanged;
    std::deque<std::vector<std::uint8_t>> queue;
    std::vector<std::vector<std::uint8_t>> spareFrames; // reused buffers, so a long movie does not allocate per frame
    bool closing = false;
    std::chrono::steady_clock::time_point finishBy; // set when closing begins
    bool failed = false;
    bool stalled = false; // ffmpeg took no byte for the stall limit
    bool overran = false; // the finish limit passed while frames were still handed over
    int writeError = 0;
    int written = 0;
};
