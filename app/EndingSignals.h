#pragma once

// SIGINT, SIGTERM and SIGHUP (Ctrl-C in the terminal, a kill, a logout)
// end the window program as its close button does: unsaved rule text is
// kept and a recording finished first. The handler only notes the signal;
// the frame loop sees it at its next pass and does the work, where writing
// files is safe.
class EndingSignals {
public:
    EndingSignals() = delete;

    // Notes those signals from now on instead of ending at once. A signal
    // that whoever started the program ignores (nohup) stays ignored.
    static void install();

    // The signal noted, 0 while none came.
    static int received();

    // Ends the program by `signal` with its default action, so that whoever
    // started it sees how it ended.
    [[noreturn]] static void endBy(int signal);
};
