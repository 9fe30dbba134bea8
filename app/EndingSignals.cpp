#include "app/EndingSignals.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t noted = 0;

const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void note(int signal)
{
    // The first one counts; a second (a logout sends more than one) must
    // not cut short the writing of the recovery file.
    if (noted == 0)
        noted = signal;
}

} // namespace

void EndingSignals::install()
{
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // Restarted calls: the windowing library's waits are not ours to see fail.
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int EndingSignals::received()
{
    return noted;
}

void EndingSignals::endBy(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    // Not reached for the signals above; for anything else, a plain end.
    std::_Exit(128 + signal);
}
