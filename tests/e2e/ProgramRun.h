#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>
#include <sys/types.h>

// The real program started in a working directory of its own on a given
// display, driven as a user drives it (xdotool: pointer, buttons, wheel,
// keys held long enough for a once-per-frame poll) and looked at through
// screenshots of its window.
class ProgramRun {
public:
    // Nothing starts yet. `workDir` must exist and hold what the program reads.
    ProgramRun(std::string program, std::string display, std::string workDir);
    // Ends the program by its process id if it still runs.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the program and waits for its window. False with a reason.
    bool start(std::string& problem);

    // Pointer moves and clicks in window pixels (1 left, 3 right, 4 wheel
    // up, 5 wheel down), each followed by a short pause for the frame loop.
    void moveTo(int x, int y);
    void click(int x, int y, int button = 1);
    void buttonDown(int button);
    void buttonUp(int button);
    // Holds a key down long enough for a frame to see it.
    void holdKey(const std::string& key);
    // A left click at (x, y) with `key` held down around it (Shift + click).
    void clickWithKey(const std::string& key, int x, int y);
    // Presses a key combination as events (e.g. "ctrl+a").
    void pressKeys(const std::string& keys);
    void resizeWindow(int width, int height);
    void pause(double seconds) const;

    // A picture of the window's content; false if it could not be taken.
    bool screenshot(const std::string& file, sf::Image& image) const;

    // The clipboard's text as any X client reads it.
    std::string clipboardText() const;

    // Asks the window to close as a window manager's close button does
    // (the WM_DELETE_WINDOW client message).
    bool requestClose() const;

    // Waits up to `seconds` for the program to end. Its exit status, or -1
    // if it did not end in time (the destructor then ends it) or ended by a
    // signal.
    int waitForExit(double seconds);

    // Sends `signal` to the program; false when it does not run.
    bool sendSignal(int signal) const;
    // The signal that ended the program waitForExit saw end; 0 when it exited.
    int endingSignal() const { return m_endingSignal; }
    // What the program wrote to its standard error so far.
    std::string errors() const;
    // What the program wrote to its standard output so far.
    std::string output() const;

private:
    // Runs a command on the program's display; its exit status.
    int command(const std::string& line) const;
    // The same, returning its standard output.
    std::string commandOutput(const std::string& line) const;

    std::string m_program;
    std::string m_display;
    std::string m_workDir;
    std::string m_windowId;
    pid_t m_pid = -1;
    int m_endingSignal = 0;
};
