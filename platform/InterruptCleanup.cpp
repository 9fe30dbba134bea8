#include "platform/InterruptCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A slot is free, being filled (the handler must not read it yet), or live.
enum SlotState : int { freeSlot, fillingSlot, liveSlot };

struct FileSlot {
    std::atomic<int> state{freeSlot};
    char path[PATH_MAX];
};

FileSlot files[InterruptCleanup::fileSlots];
std::atomic<pid_t> programs[InterruptCleanup::programSlots];

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the signal handler reads the slots without a lock");

const int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onInterrupt(int signal)
{
    InterruptCleanup::cleanUp();
    // SA_RESETHAND has put the default action back; raised again, the signal
    // ends the program as it would have without us.
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
}

sigset_t interruptingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : handledSignals)
        sigaddset(&signals, signal);
    return signals;
}

} // namespace

InterruptCleanup::Hold::Hold()
{
    const sigset_t signals = interruptingSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, &previous);
}

InterruptCleanup::Hold::~Hold()
{
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void InterruptCleanup::blockInThisThread()
{
    const sigset_t signals = interruptingSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

int InterruptCleanup::addFile(const std::string& path)
{
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();
    if (error || absolute.size() >= PATH_MAX)
        return -1;
    for (int slot = 0; slot < fileSlots; ++slot) {
        int expected = freeSlot;
        if (!files[slot].state.compare_exchange_strong(expected, fillingSlot))
            continue;
        std::memcpy(files[slot].path, absolute.c_str(), absolute.size() + 1);
        files[slot].state.store(liveSlot);
        return slot;
    }
    return -1;
}

void InterruptCleanup::removeFile(int slot)
{
    if (slot >= 0 && slot < fileSlots)
        files[slot].state.store(freeSlot);
}

int InterruptCleanup::addProgram(pid_t child)
{
    if (child <= 0)
        return -1;
    for (int slot = 0; slot < programSlots; ++slot) {
        pid_t expected = 0;
        if (programs[slot].compare_exchange_strong(expected, child))
            return slot;
    }
    return -1;
}

void InterruptCleanup::removeProgram(int slot)
{
    if (slot >= 0 && slot < programSlots)
        programs[slot].store(0);
}

void InterruptCleanup::install()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // The other two wait while one is handled, so the cleanup never runs
    // over itself.
    action.sa_mask = interruptingSignals();
    action.sa_flags = SA_RESETHAND;
    for (const int signal : handledSignals) {
        // A signal ignored by whoever started us (nohup) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void InterruptCleanup::cleanUp()
{
    const int savedError = errno;
    for (std::atomic<pid_t>& program : programs) {
        const pid_t child = program.load();
        if (child > 0)
            ::kill(child, SIGKILL);
    }
    // A killed program may still be finishing the call it was in (creating
    // the very file about to be removed): it is gone only once reaped.
    for (std::atomic<pid_t>& program : programs) {
        const pid_t child = program.load();
        if (child > 0)
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    for (FileSlot& file : files)
        if (file.state.load() == liveSlot)
            ::unlink(file.path);
    errno = savedError;
}
