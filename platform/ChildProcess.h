#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// Starts a program from an argument vector (never through a shell, so that
// no path or value can change what runs) and waits for it. The program
// holds none of our descriptors besides the three standard streams (and one
// the caller shares on purpose), and
// starts with no signal blocked and SIGPIPE at its default, whatever the
// caller blocks or ignores: a program that writes into a closed pipe should
// end, as it would from a shell.
class ChildProcess {
public:
    // arguments[0] is the program, looked up on PATH when it holds no slash.
    explicit ChildProcess(std::vector<std::string> arguments);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Waits for a program that was started and not waited for, so that none
    // is left behind unreaped.
    ~ChildProcess();

    // The folder the program starts in (default: ours).
    void setWorkingDirectory(const std::string& folder) { workingDirectory = folder; }

    // An environment variable set for the program only.
    void setEnvironment(const std::string& name, const std::string& value)
    {
        environment.emplace_back(name, value);
    }

    // The program reads its standard input from `descriptor` (default: ours).
    void setInput(int descriptor) { input = descriptor; }

    // Sends the program's standard output to /dev/null.
    void discardOutput() { quiet = true; }

    // The program writes its standard error into `descriptor` (default: ours).
    void setErrors(int descriptor) { errors = descriptor; }

    // The program gets `descriptor` as its descriptor 3 (sharedDescriptor),
    // open across its own exec and its children's unless they close it: a
    // lock held on it then lasts as long as any of them runs. At most one.
    void shareDescriptor(int descriptor) { shared = descriptor; }
    static constexpr int sharedDescriptor = 3;

    // The program is registered with InterruptCleanup while it runs: an
    // interrupted program ends it before removing its temporary files (the
    // program may be writing one of them).
    void endOnInterrupt() { endedOnInterrupt = true; }

    // Starts the program, which then runs beside us until wait(). False with
    // a one-line message when it could not start.
    bool start(std::string& message);

    // Waits for the started program to end. Its exit status; 128 + the
    // signal when a signal ended it; -1 with a one-line message when there
    // is nothing to wait for.
    int wait(std::string& message);

    // Whether the started program has ended, without waiting for it: true
    // with `status` as wait() gives it (the program is then reaped), false
    // while it runs or when nothing was started.
    bool ended(int& status);

    // Ends the started program at once (SIGKILL), for one that will not end
    // by itself; wait() then reaps it.
    void kill();

    // The process id of the started program; -1 when none runs.
    pid_t processId() const { return child; }

    // The signal that ended the program wait() or ended() saw; 0 when it exited.
    int endingSignal() const { return signal; }

    // Starts the program and waits for it, as system() does: while it runs,
    // an interrupt or quit from the terminal is the program's to handle (GNU
    // parallel ends its jobs and exits), and this process waits for it
    // instead of leaving it behind. Returns as wait(), and -1 with a message
    // when the program could not start.
    int run(std::string& message);

    // The file a program of this name is started from: the name itself when
    // it holds a slash and is executable, else the first executable regular
    // file of that name in the folders of PATH (the system's default folders
    // when PATH is not set), the way the start looks it up. "" when none.
    static std::string findOnPath(const std::string& name);

private:
    int statusOf(int waitStatus);
    bool reap(bool block, int& status, std::string& message);

    bool spawn(bool interruptsToDefault, std::string& message);

    std::vector<std::string> arguments;
    std::string workingDirectory;
    std::vector<std::pair<std::string, std::string>> environment;
    int input = -1;
    int errors = -1;
    int shared = -1;
    bool quiet = false;
    pid_t child = -1;
    int signal = 0;
    bool endedOnInterrupt = false;
    int cleanupSlot = -1;
};
