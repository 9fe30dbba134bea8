#pragma once

#include "platform/FileDescriptor.h"

#include <cstddef>
#include <string>

class ChildProcess;

// The plumbing of a program we feed: a pipe into its standard input, whose
// write end we keep, and its standard error caught in an anonymous temporary
// file, so that when it fails its last words can go into our one-line message.
// A file rather than a second pipe: a program that writes much on standard
// error never blocks on a reader we do not run, and the file is unlinked at
// once, so a crash leaves nothing behind.
//
// Our end does not block: write() takes what fits, and poll() on input()
// waits for room, so that the caller can give up on a program that stopped
// reading instead of hanging in write(). A write after the program ended
// raises SIGPIPE unless the writing thread blocks or ignores it.
class ChildInputPipe {
public:
    // The part of the error output errorTail() reads from: enough of a
    // complaint to say what went wrong, short enough for one line.
    static constexpr std::size_t errorTailBytes = 4096;
    static constexpr std::size_t errorLinesKept = 2;

    ChildInputPipe() = default;
    ChildInputPipe(const ChildInputPipe&) = delete;
    ChildInputPipe& operator=(const ChildInputPipe&) = delete;

    // Makes the pipe and the error file, gives their ends to `child` as its
    // standard input and standard error, and starts it (with whatever else
    // the caller set on it). `name` names the program in messages ("cannot
    // make a pipe to <name>: ..."). False with a one-line message; nothing
    // stays open then.
    bool start(ChildProcess& child, const std::string& name, std::string& message);

    // The write end of the pipe (non-blocking); -1 before start() and after closeInput().
    int input() const { return writeEnd.get(); }

    // Closes our end: the program reads end of input.
    void closeInput() { writeEnd.reset(); }

    // The last `errorLinesKept` non-empty lines the program wrote on its
    // standard error (of its last `errorTailBytes` bytes), without their
    // leading blanks and joined by " | ". "" when it wrote nothing.
    std::string errorTail() const;

    // Closes the pipe and drops the error output, ready for another start().
    void close();

private:
    FileDescriptor writeEnd;
    FileDescriptor errors;
};
