#include "platform/ChildInputPipe.h"

#include "platform/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An anonymous temporary file; nothing held with a message when none can be made.
FileDescriptor makeMessageFile(const std::string& name, std::string& message)
{
    std::error_code noFolder;
    std::string folder = std::filesystem::temp_directory_path(noFolder).string();
    if (noFolder || folder.empty())
        folder = "/tmp";
    std::string path = folder + "/zorvane-" + name + "-XXXXXX";
    FileDescriptor made(::mkostemp(path.data(), O_CLOEXEC));
    const int makeError = errno;
    // Unlinked at once: the file lives as long as the descriptor.
    if (made.isOpen())
        ::unlink(path.c_str());
    const bool opened = made.isOpen();
    if (!made.moveAboveStandardStreams())
        message = "cannot make a file for " + name + "'s messages: " + std::strerror(opened ? errno : makeError);
    return made;
}

// The message for a pipe that could not be made, errno read before anything else can change it.
bool pipeRefused(const std::string& name, std::string& message)
{
    message = "cannot make a pipe to " + name + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool ChildInputPipe::start(ChildProcess& child, const std::string& name, std::string& message)
{
    close();
    FileDescriptor errorFile = makeMessageFile(name, message);
    if (!errorFile.isOpen())
        return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return pipeRefused(name, message);
    FileDescriptor readEnd(ends[0]);
    FileDescriptor ourEnd(ends[1]);
    if (!readEnd.moveAboveStandardStreams() || !ourEnd.moveAboveStandardStreams())
        return pipeRefused(name, message);

    child.setInput(readEnd.get());
    child.setErrors(errorFile.get());
    const bool started = child.start(message);
    // The child holds its own copies now; ours would keep the pipe open for
    // writing and the program would never read end of input.
    readEnd.reset();
    child.setInput(-1);
    child.setErrors(-1);
    if (!started)
        return false;
    // Our end only: the caller waits for room with a limit instead of
    // blocking in write() on a program that stopped reading.
    ::fcntl(ourEnd.get(), F_SETFL, ::fcntl(ourEnd.get(), F_GETFL) | O_NONBLOCK);
    writeEnd = std::move(ourEnd);
    errors = std::move(errorFile);
    return true;
}

void ChildInputPipe::close()
{
    writeEnd.reset();
    errors.reset();
}

std::string ChildInputPipe::errorTail() const
{
    if (!errors.isOpen())
        return std::string();
    struct stat info {};
    if (::fstat(errors.get(), &info) != 0 || info.st_size <= 0)
        return std::string();
    const off_t size = info.st_size;
    const off_t start = size > static_cast<off_t>(errorTailBytes) ? size - static_cast<off_t>(errorTailBytes) : 0;
    std::string text(static_cast<std::size_t>(size - start), '\0');
    const ssize_t got = ::pread(errors.get(), text.data(), text.size(), start);
    if (got <= 0)
        return std::string();
    text.resize(static_cast<std::size_t>(got));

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
