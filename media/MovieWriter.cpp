#include "media/MovieWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int largestSide = 16384;
constexpr int largestFrameRate = 1000;
// Enough of ffmpeg's complaint to say what went wrong, short enough for one line.
constexpr std::size_t errorTailBytes = 4096;
constexpr std::size_t errorLinesKept = 2;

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

// The ffmpeg program the way execvp would find it, resolved once so that
// the check and the start cannot disagree.
std::string findFfmpeg()
{
    const char* variable = std::getenv("PATH");
    std::string searchPath;
    if (variable) {
        searchPath = variable;
    } else {
        const std::size_t length = ::confstr(_CS_PATH, nullptr, 0);
        if (length > 0) {
            std::string defaults(length, '\0');
            ::confstr(_CS_PATH, defaults.data(), length);
            searchPath = defaults.c_str();
        }
    }
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos)
            end = searchPath.size();
        // An empty entry means the working directory, as for the shell.
        std::string folder = searchPath.substr(start, end - start);
        if (folder.empty())
            folder = ".";
        const std::string candidate = folder + "/ffmpeg";
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// The hidden name ffmpeg writes to, beside the target and with its
// extension, so ffmpeg's own format checks agree with ours.
std::string temporaryNameFor(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string name = "." + target.stem().string() + ".tmp-" + std::to_string(::getpid()) +
                             target.extension().string();
    const std::filesystem::path folder = target.parent_path();
    return ((folder.empty() ? std::filesystem::path(".") : folder) / name).string();
}

void addArguments(std::vector<std::string>& arguments, std::initializer_list<const char*> more)
{
    for (const char* argument : more)
        arguments.emplace_back(argument);
}

// A descriptor that is not one of the three standard ones. When the caller
// runs with a standard stream closed, a new descriptor can take its number,
// and handing it to ffmpeg as that same stream would leave it marked
// close-on-exec.
int aboveStandardStreams(int descriptor)
{
    if (descriptor < 0 || descriptor > STDERR_FILENO)
        return descriptor;
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(descriptor);
    return moved;
}

// Writes all of `size` bytes; false with errno set when the pipe refused them.
bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(descriptor, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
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

// An anonymous temporary file for ffmpeg's standard error; -1 with a message
// when none can be made.
int makeMessageFile(std::string& message)
{
    std::error_code noFolder;
    std::string folder = std::filesystem::temp_directory_path(noFolder).string();
    if (noFolder || folder.empty())
        folder = "/tmp";
    std::string path = folder + "/zorvane-ffmpeg-XXXXXX";
    const int made = ::mkostemp(path.data(), O_CLOEXEC);
    const int makeError = errno;
    // Unlinked at once: the file lives as long as the descriptor, and a crash leaves nothing behind.
    if (made >= 0)
        ::unlink(path.c_str());
    const int descriptor = aboveStandardStreams(made);
    if (descriptor < 0)
        message = std::string("cannot make a file for ffmpeg's messages: ") + std::strerror(made < 0 ? makeError : errno);
    return descriptor;
}

// A pipe whose ends close on exec and are not standard streams.
bool makePipe(int ends[2], std::string& message)
{
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        message = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    ends[0] = aboveStandardStreams(ends[0]);
    ends[1] = aboveStandardStreams(ends[1]);
    if (ends[0] >= 0 && ends[1] >= 0)
        return true;
    message = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
    if (ends[0] >= 0)
        ::close(ends[0]);
    if (ends[1] >= 0)
        ::close(ends[1]);
    return false;
}

// Starts `program` with `input` as its standard input, `errors` as its
// standard error and nothing else of ours; -1 with a message when it cannot.
pid_t startProcess(const std::string& program, std::vector<std::string> arguments, int input, int errors,
                   std::string& message)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    // ffmpeg holds no other descriptor of the caller (a window's socket, another movie's pipe).
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // The caller may block or ignore signals (SIGPIPE above all); ffmpeg starts with the defaults.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int status = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (status != 0) {
        message = "cannot start " + program + ": " + std::strerror(status);
        return -1;
    }
    return child;
}

} // namespace

bool MovieWriter::ffmpegAvailable()
{
    return !findFfmpeg().empty();
}

bool MovieWriter::supportsFileName(const std::string& path)
{
    const std::string lower = lowerCase(path);
    return endsWith(lower, ".mp4") || endsWith(lower, ".gif");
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
    temporaryPath = temporaryNameFor(path);
    width = frameWidth;
    height = frameHeight;
    framesPerSecond = frameRate;
    frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;

    // Claiming the temporary name first finds a missing or read-only folder
    // with a plain message, before ffmpeg is started at all.
    const int claim = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (claim < 0) {
        message = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(claim);

    const std::string format = endsWith(lowerCase(path), ".gif") ? "gif" : "mp4";
    if (!spawnEncoder(format, message)) {
        discardTemporary();
        return false;
    }

    {
        std::lock_guard<std::mutex> guard(lock);
        queue.clear();
        closing = false;
        failed = false;
        writeError = 0;
        written = 0;
    }
    isOpen = true;
    writer = std::thread(&MovieWriter::writeFrames, this);
    return true;
}

bool MovieWriter::spawnEncoder(const std::string& format, std::string& message)
{
    const std::string program = findFfmpeg();
    if (program.empty()) {
        message = "ffmpeg was not found on PATH (Debian package ffmpeg)";
        return false;
    }
    encoderErrors = makeMessageFile(message);
    if (encoderErrors < 0)
        return false;
    int pipeEnds[2];
    if (!makePipe(pipeEnds, message)) {
        ::close(encoderErrors);
        encoderErrors = -1;
        return false;
    }
    encoder = startProcess(program, encoderArguments(width, height, framesPerSecond, format, temporaryPath),
                           pipeEnds[0], encoderErrors, message);
    ::close(pipeEnds[0]);
    if (encoder < 0) {
        ::close(pipeEnds[1]);
        ::close(encoderErrors);
        encoderErrors = -1;
        return false;
    }
    encoderInput = pipeEnds[1];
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

    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        queueChanged.wait(guard, [this] { return closing || !queue.empty(); });
        if (queue.empty())
            return; // closing, and everything handed over
        std::vector<std::uint8_t> frame = std::move(queue.front());
        queue.pop_front();
        guard.unlock();
        const bool ok = writeAll(encoderInput, frame.data(), frame.size());
        const int error = errno;
        guard.lock();
        spareFrames.push_back(std::move(frame));
        if (!ok) {
            failed = true;
            writeError = error;
            queue.clear();
            queueChanged.notify_all();
            return;
        }
        ++written;
        queueChanged.notify_all();
    }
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
    }
    queueChanged.notify_all();
    writer.join();
    // End of input tells ffmpeg the movie is complete.
    ::close(encoderInput);
    encoderInput = -1;

    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(encoder, &status, 0);
    } while (waited < 0 && errno == EINTR);
    encoder = -1;
    isOpen = false;

    const bool exitedWell = waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string tail = encoderErrorTail();
    ::close(encoderErrors);
    encoderErrors = -1;
    spareFrames.clear();

    bool ok = false;
    if (!exitedWell) {
        std::string how = "ffmpeg failed";
        if (waited >= 0 && WIFEXITED(status))
            how += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        else if (waited >= 0 && WIFSIGNALED(status))
            how += " (signal " + std::to_string(WTERMSIG(status)) + ")";
        message = how + " writing " + targetPath + (tail.empty() ? std::string() : ": " + tail);
    } else if (failed) {
        message = "ffmpeg stopped reading frames for " + targetPath + ": " + std::strerror(writeError);
    } else if (written == 0) {
        message = "no frames were recorded, so " + targetPath + " was not written";
    } else if (::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        message = "cannot rename the finished movie to " + targetPath + ": " + std::strerror(errno);
    } else {
        ok = true;
    }
    if (!ok)
        discardTemporary();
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

std::string MovieWriter::encoderErrorTail() const
{
    if (encoderErrors < 0)
        return std::string();
    struct stat info {};
    if (::fstat(encoderErrors, &info) != 0 || info.st_size <= 0)
        return std::string();
    const off_t size = info.st_size;
    const off_t start = size > static_cast<off_t>(errorTailBytes) ? size - static_cast<off_t>(errorTailBytes) : 0;
    std::string text(static_cast<std::size_t>(size - start), '\0');
    const ssize_t got = ::pread(encoderErrors, text.data(), text.size(), start);
    if (got <= 0)
        return std::string();
    text.resize(static_cast<std::size_t>(got));

    // The last few non-empty lines, joined so the message stays one line.
    std::vector<std::string> lines;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos)
            lines.push_back(line.substr(first));
        lineStart = lineEnd + 1;
    }
    std::string joined;
    const std::size_t from = lines.size() > errorLinesKept ? lines.size() - errorLinesKept : 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        joined += (joined.empty() ? "" : " | ") + lines[i];
    return joined;
}

void MovieWriter::discardTemporary()
{
    if (!temporaryPath.empty())
        ::unlink(temporaryPath.c_str());
}
