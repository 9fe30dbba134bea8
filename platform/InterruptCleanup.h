#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// What a program that is interrupted (SIGINT, SIGTERM, SIGHUP) must not
// leave behind: the hidden temporary files of its unfinished writes and the
// helper programs that write into them. Writers register them while they
// live; once install() has run, those signals remove every registered file,
// end every registered program and then end this program by the same
// signal, so that whoever started it sees how it ended.
//
// The handler only calls kill(), waitpid(), unlink() and signal functions,
// all safe in a signal handler; registration writes fixed slots that the handler reads
// without a lock. A registry that is full takes no more (the write then
// simply is not cleaned up on a signal), so registering never fails a write.
class InterruptCleanup {
public:
    // Temporary files and programs that may be registered at one time.
    static constexpr int fileSlots = 64;
    static constexpr int programSlots = 16;

    InterruptCleanup() = delete;

    // While it lives, the three signals wait in the calling thread, so that
    // a file or program and its registration come into being together: a
    // signal in between would leave a file no one removes, or a program that
    // creates one after the cleanup ran. Other threads that might take the
    // signal meanwhile should block them for good (see blockInThisThread).
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        sigset_t previous;
    };

    // Blocks the three signals in the calling thread for its whole life: a
    // helper thread of ours never takes them, so they always reach a thread
    // that may be holding them back for a moment.
    static void blockInThisThread();

    // Registers the file at `path` (made absolute, so that a change of the
    // working folder does not matter) for removal. The slot to hand to
    // removeFile(), or -1 when the registry is full or the path too long.
    static int addFile(const std::string& path);
    // Forgets the file of `slot` (the file itself is left as it is); -1 is ignored.
    static void removeFile(int slot);

    // Registers the running program `child` to be ended (SIGKILL) before
    // the files are removed, so that it cannot write one of them again.
    // The slot for removeProgram(), or -1 when the registry is full.
    static int addProgram(pid_t child);
    // Forgets the program of `slot`; -1 is ignored.
    static void removeProgram(int slot);

    // Handles SIGINT, SIGTERM and SIGHUP from now on as described above.
    static void install();

    // What the handler does before it ends the program: ends the registered
    // programs, reaps them, and removes the registered files.
    static void cleanUp();
};
