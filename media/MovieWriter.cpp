#include "media/MovieWriter.h"

#include "platform/InterruptCleanup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int largestSide = 16384;
constexpr int largestFrameRate = 1000;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void addArguments(std::vector<std::string>& arguments, std::initializer_list<const char*> more)
{
    for (const char* argument : more)
        arguments.emplace_back(argument);
}

// ffmpeg's command line: raw RGBA frames on standard input, the movie in
// `output`, and only errors on its standard error.
std::vector<std::string> encoderArguments(int width, int height, int framesPerSecond, const std::string& format,
                                          const std::string& output)
{
    std::vector<std::string> arguments{"ffmpeg"};
    addArguments(arguments, {"-hide_banner", "-nostats", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgba"});
    arguments.push_back("-video_size");
    arguments.push_back(std::to_string(width) + "x" + std::to_string(height));
    arguments.push_back("-framerate");
    arguments.push_back(std::to_string(framesPerSecond));
    addArguments(arguments, {"-i", "pipe:0"});
    if (format == "gif") {
        // A palette per frame keeps a GIF exact for the few colours of a dish
        // and never holds the whole movie in memory, as one shared palette
        // computed in the same pass would.
        addArguments(arguments,
                     {"-filter_complex",
                      "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];[b][p]paletteuse=new=1",
                      "-loop", "0", "-f", "gif"});
    } else {
        // yuv420p is what every player shows; it needs even sides.
        addArguments(arguments, {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "veryfast",
                                 "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4"});
    }
    // "file:" keeps a name from being read as an option or another protocol.
    arguments.push_back("-y");
    arguments.push_back("file:" + output);
    return arguments;
}

// "30 seconds", "0.3 seconds".
std::string secondsText(std::chrono::milliseconds limit)
{
    const long long ms = limit.count();
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f seconds", static_cast<double>(ms) / 1000.0);
    return text;
}

} // namespace

bool MovieWriter::ffmpegAvailable()
{
    return !ChildProcess::findOnPath("ffmpeg").empty();
}

bool MovieWriter::supportsFileName(const std::string& path)
{
    const std::string lower = lowerCase(path);
    return endsWith(lower, ".mp4") || endsWith(lower, ".gif");
}

void MovieWriter::setTimeLimits(std::chrono::milliseconds stall, std::chrono::milliseconds finish)
{
    stallLimit = stall;
    finishLimit = finish;
}

bool MovieWriter::open(const std::string& path, int frameWidth, int frameHeight, int frameRate,
                       std::string& message)
{
    if (isOpen) {
        message = "a movie is already being written to " + targetPath;
        return false;
    }
    if (!supportsFileName(path)) {
        message = "a movie file name must end in .mp4 or .gif: " + path;
        return false;
    }
    if (frameWidth < 1 || frameHeight < 1 || frameWidth > largestSide || frameHeight > largestSide) {
        message = "a movie frame must be between 1 and " + std::to_string(largestSide) + " pixels on each side";
        return false;
    }
    if (frameRate < 1 || frameRate > largestFrameRate) {
        message = "the frame rate must lie between 1 and " + std::to_string(largestFrameRate);
        return false;
    }

    targetPath = path;
    width = frameWidth;
    height = frameHeight;
    framesPerSecond = frameRate;
    frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;

    // Claiming the temporary name first finds a missing or read-only folder
    // with a plain message, before ffmpeg is started at all. It keeps the
    // target's extension, so that ffmpeg's own format checks agree with ours.
    std::string reason;
    if (!movieFile.open(path, reason, AtomicFile::Extension::kept)) {
        message = "cannot write " + path + ": " + reason;
        return false;
    }

    const std::string format = endsWith(lowerCase(path), ".gif") ? "gif" : "mp4";
    if (!spawnEncoder(format, message)) {
        movieFile.discard();
        return false;
    }

    {
        std::lock_guard<std::mutex> guard(lock);
        queue.clear();
        closing = false;
        failed = false;
        stalled = false;
        overran = false;
        writeError = 0;
        written = 0;
    }
    isOpen = true;
    writer = std::thread(&MovieWriter::writeFrames, this);
    return true;
}

bool MovieWriter::spawnEncoder(const std::string& format, std::string& message)
{
    const std::string program = ChildProcess::findOnPath("ffmpeg");
    if (program.empty()) {
        message = "ffmpeg was not found on PATH (Debian package ffmpeg)";
        return false;
    }
    // Started by the path found above, so that the check and the start
    // cannot disagree.
    std::vector<std::string> arguments =
        encoderArguments(width, height, framesPerSecond, format, movieFile.temporaryPath());
    arguments.front() = program;
    encoder.emplace(std::move(arguments));
    encoder->discardOutput();
    // ffmpeg writes the temporary file, which an interrupted program removes.
    encoder->endOnInterrupt();
    if (!encoderPipe.start(*encoder, "ffmpeg", message)) {
        encoder.reset();
        return false;
    }
    return true;
}

bool MovieWriter::addFrame(const std::uint8_t* rgba)
{
    std::vector<std::uint8_t> frame;
    {
        std::unique_lock<std::mutex> guard(lock);
        if (!isOpen || failed || closing)
            return false;
        queueChanged.wait(guard, [this] { return failed || queue.size() < maxQueuedFrames; });
        if (failed)
            return false;
        if (!spareFrames.empty()) {
            frame = std::move(spareFrames.back());
            spareFrames.pop_back();
        }
    }
    // The copy runs outside the lock so the writer thread keeps feeding ffmpeg meanwhile.
    frame.assign(rgba, rgba + frameBytes);
    {
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(std::move(frame));
    }
    queueChanged.notify_all();
    return true;
}

void MovieWriter::writeFrames()
{
    // A write into the pipe of an ffmpeg that has died raises SIGPIPE, which
    // would end the whole program. Blocked in this thread alone, the write
    // returns EPIPE instead and the caller's own signal handling is untouched;
    // a pending SIGPIPE of this thread disappears with the thread.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    // Interrupts go to the program's main thread, which may hold them back
    // for a moment while it registers a file for removal.
    InterruptCleanup::blockInThisThread();

    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        queueChanged.wait(guard, [this] { return closing || !queue.empty(); });
        if (queue.empty())
            return; // closing, and everything handed over
        std::vector<std::uint8_t> frame = std::move(queue.front());
        queue.pop_front();
        guard.unlock();
        int error = 0;
        const Handover result = handOver(frame, error);
        guard.lock();
        spareFrames.push_back(std::move(frame));
        if (result != Handover::done) {
            failed = true;
            writeError = error;
            stalled = result == Handover::stalled;
            overran = result == Handover::overran;
            queue.clear();
            queueChanged.notify_all();
            return;
        }
        ++written;
        queueChanged.notify_all();
    }
}

MovieWriter::Handover MovieWriter::handOver(const std::vector<std::uint8_t>& frame, int& error)
{
    using Clock = std::chrono::steady_clock;
    const std::uint8_t* next = frame.data();
    std::size_t left = frame.size();
    Clock::time_point stallBy = Clock::now() + stallLimit;
    while (left > 0) {
        const ssize_t taken = ::write(encoderPipe.input(), next, left);
        if (taken > 0) {
            next += taken;
            left -= static_cast<std::size_t>(taken);
            stallBy = Clock::now() + stallLimit;
            continue;
        }
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            return Handover::refused;
        }
        // The pipe is full. Waited on a slice at a time, so that a close()
        // that begins meanwhile brings its own, possibly earlier, limit.
        Clock::time_point closeBy = Clock::time_point::max();
        {
            std::lock_guard<std::mutex> guard(lock);
            if (closing)
                closeBy = finishBy;
        }
        const Clock::time_point now = Clock::now();
        if (now >= closeBy)
            return Handover::overran;
        if (now >= stallBy)
            return Handover::stalled;
        const Clock::time_point until = std::min({stallBy, closeBy, now + std::chrono::milliseconds(100)});
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        pollfd writable{encoderPipe.input(), POLLOUT, 0};
        ::poll(&writable, 1, static_cast<int>(wait.count()));
    }
    return Handover::done;
}

int MovieWriter::waitForEncoder(bool& late)
{
    using Clock = std::chrono::steady_clock;
    late = false;
    Clock::time_point deadline;
    {
        std::lock_guard<std::mutex> guard(lock);
        deadline = finishBy;
    }
    int status = -1;
    while (!encoder->ended(status)) {
        if (Clock::now() >= deadline) {
            late = true;
            encoder->kill();
            std::string lost;
            return encoder->wait(lost);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

bool MovieWriter::close(std::string& message)
{
    message.clear();
    if (!isOpen) {
        message = "no movie is being written";
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
        finishBy = std::chrono::steady_clock::now() + finishLimit;
    }
    queueChanged.notify_all();
    writer.join();
    // End of input tells ffmpeg the movie is complete.
    encoderPipe.closeInput();

    // An ffmpeg that stopped reading is not waited for: it is ended at once.
    bool late = false;
    int status = -1;
    if (stalled || overran) {
        encoder->kill();
        std::string lost;
        status = encoder->wait(lost);
    } else {
        status = waitForEncoder(late);
    }
    const int endingSignal = encoder->endingSignal();
    encoder.reset();
    isOpen = false;

    const bool exitedWell = status == 0;
    const std::string tail = encoderPipe.errorTail();
    encoderPipe.close();
    spareFrames.clear();

    bool ok = false;
    if (stalled) {
        message = "ffmpeg stopped reading frames for " + targetPath + ": it took nothing for " +
                  secondsText(stallLimit) + ", so it was ended";
    } else if (overran || late) {
        message = "ffmpeg did not finish " + targetPath + " within " + secondsText(finishLimit) +
                  ", so it was ended";
    } else if (!exitedWell) {
        std::string how = "ffmpeg failed";
        if (status >= 0 && endingSignal == 0)
            how += " (exit status " + std::to_string(status) + ")";
        else if (status >= 0)
            how += " (signal " + std::to_string(endingSignal) + ")";
        message = how + " writing " + targetPath + (tail.empty() ? std::string() : ": " + tail);
    } else if (failed) {
        message = "ffmpeg stopped reading frames for " + targetPath + ": " + std::strerror(writeError);
    } else if (written == 0) {
        message = "no frames were recorded, so " + targetPath + " was not written";
    } else if (std::string reason; !movieFile.commit(reason)) {
        message = "cannot rename the finished movie to " + targetPath + ": " + reason;
    } else {
        ok = true;
    }
    if (!ok)
        movieFile.discard();
    return ok;
}

int MovieWriter::framesWritten() const
{
    std::lock_guard<std::mutex> guard(lock);
    return written;
}

MovieWriter::~MovieWriter()
{
    if (isOpen) {
        std::string ignored;
        close(ignored);
    }
}
