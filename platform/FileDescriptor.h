#pragma once

// An open file descriptor with one owner, closed exactly once: when the owner
// lets it go (destruction, reset, assignment of another), never by hand on
// each early return. Moved, not copied, so that two owners can never both
// close the same number (the second close could end a descriptor another
// thread has opened under it meanwhile).
class FileDescriptor {
public:
    // Holds nothing.
    FileDescriptor() = default;
    // Takes ownership of `descriptor`; a negative one means nothing is held.
    explicit FileDescriptor(int descriptor) : held(descriptor < 0 ? -1 : descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // `other` then holds nothing.
    FileDescriptor(FileDescriptor&& other) noexcept;
    // Closes the descriptor held so far and takes `other`'s; `other` then holds nothing.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    // Closes the descriptor held.
    ~FileDescriptor();

    // The descriptor held; -1 when none.
    int get() const { return held; }
    // True when a descriptor is held.
    bool isOpen() const { return held >= 0; }
    // Closes the descriptor held (if any) and takes `descriptor` instead.
    void reset(int descriptor = -1);
    // Gives up ownership without closing: the caller now closes it. -1 when none was held.
    int release();

    // Makes sure the descriptor held is none of the three standard streams,
    // moving it to a free number above them (marked close-on-exec) when it
    // is one. When the caller runs with a standard stream closed, a new
    // descriptor can take its number, and handing it to a child as that
    // same stream would leave it marked close-on-exec. False when nothing
    // is held, or with errno set when no number was free (nothing is held
    // then either).
    bool moveAboveStandardStreams();

private:
    int held = -1;
};
