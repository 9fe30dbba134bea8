/*
 * Drives the real program as a child process on a given X display and gives tests a user's means
 * of working it. start forks and execs the program in its working directory, with standard output
 * and error sent to files there. It then finds the window with xdotool and waits until a
 * screenshot shows the control column's grey. Each input runs an xdotool line through command,
 * which prefixes DISPLAY, and then pauses so a frame can take the input in. requestClose sends the
 * close message over Xlib, waitForExit polls the child, and the destructor kills and reaps a child
 * still running.
 */
#include "ProgramRun.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Time for the program's next frame to take in an input (a frame lasts
// about 17 ms at 60 frames per second, several times that while iterating
// under a software renderer).
constexpr double settle = 0.25;

// A window that is already gone is no reason to end the test process,
// which is what Xlib's default error handler does.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

} // namespace

ProgramRun::ProgramRun(std::string program, std::string display, std::string workDir)
    : m_program(std::move(program)), m_display(std::move(display)), m_workDir(std::move(workDir))
{
}

ProgramRun::~ProgramRun()
{
    // m_pid is -1 after a failed fork or once waitForExit has reaped the child, so only an
    // unreaped child is killed here; the loop retries waitpid when a signal interrupts it.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool ProgramRun::start(std::string& problem)
{
    m_pid = fork();
    if (m_pid == 0) {
        // In the child, _exit keeps the parent's copied state from running exit handlers; 126
        // marks a failed setup, 127 a failed exec.
        if (chdir(m_workDir.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", m_display.c_str(), 1);
        // Relative names: after the chdir the files land in the working directory, where output()
        // and errors() read them.
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0)
            _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        execl(m_program.c_str(), m_program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_pid < 0) {
        problem = "cannot fork";
        return false;
    }
    // --sync waits for a visible window titled exactly ZORVANE2d, timeout caps that at 20 s, and
    // head keeps the first id; the trailing newline is trimmed below because the id is pasted into
    // later command lines.
    m_windowId = commandOutput("timeout 20 xdotool search --sync --onlyvisible --name '^ZORVANE2d$' | head -1");
    while (!m_windowId.empty() && (m_windowId.back() == '\n' || m_windowId.back() == ' '))
        m_windowId.pop_back();
    if (m_windowId.empty()) {
        problem = "the window did not appear; program output: " + output();
        return false;
    }
    // The window shows before the world and the widgets exist; the control
    // column's grey appears with the first composed frame.
    const std::string probe = m_workDir + "/first-frame.png";
    // Each attempt waits 0.1 s here plus 0.1 s inside screenshot, so the program gets about 20 s
    // and more to draw its first frame.
    for (int attempt = 0; attempt < 100; ++attempt) {
        sf::Image image;
        if (screenshot(probe, image) && image.getSize().x > 150 && image.getSize().y > 400 &&
            image.getPixel(150, 400) == sf::Color(96, 96, 96))
            return true;
        pause(0.1);
    }
    problem = "the window shows no frame of the program; program output: " + output();
    return false;
}

void ProgramRun::moveTo(int x, int y)
{
    // With --window the coordinates are relative to the window, so tests give window pixels.
    command("xdotool mousemove --window " + m_windowId + " " + std::to_string(x) + " " + std::to_string(y));
    pause(settle);
}

void ProgramRun::click(int x, int y, int button)
{
    command("xdotool mousemove --window " + m_windowId + " " + std::to_string(x) + " " + std::to_string(y) +
            " click " + std::to_string(button));
    pause(settle);
}

void ProgramRun::buttonDown(int button)
{
    // No position is given: the press happens wherever the last moveTo or click left the pointer.
    command("xdotool mousedown " + std::to_string(button));
    pause(settle);
}

void ProgramRun::buttonUp(int button)
{
    command("xdotool mouseup " + std::to_string(button));
    pause(settle);
}

void ProgramRun::clickWithKey(const std::string& key, int x, int y)
{
    // The key goes down 0.3 s before the click and comes up 0.3 s after it, so frames on both
    // sides see it held.
    command("xdotool keydown " + key + " sleep 0.3");
    click(x, y);
    command("xdotool sleep 0.3 keyup " + key);
    pause(settle);
}

void ProgramRun::holdKey(const std::string& key)
{
    // A press and release within one frame can be missed by a per-frame
    // poll; held this long, at least one frame sees the key down.
    command("xdotool keydown " + key + " sleep 0.3 keyup " + key);
    pause(settle);
}

void ProgramRun::pressKeys(const std::string& keys)
{
    command("xdotool key --window " + m_windowId + " " + keys);
    pause(settle);
}

void ProgramRun::resizeWindow(int width, int height)
{
    command("xdotool windowsize " + m_windowId + " " + std::to_string(width) + " " + std::to_string(height));
    // Longer than settle, leaving the program time to lay the new size out.
    pause(0.5);
}

void ProgramRun::pause(double seconds) const
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool ProgramRun::screenshot(const std::string& file, sf::Image& image) const
{
    // Let the frame that shows the last input reach the screen first.
    pause(0.1);
    if (command("import -window " + m_windowId + " '" + file + "'") != 0)
        return false;
    return image.loadFromFile(file);
}

std::string ProgramRun::clipboardText() const
{
    return commandOutput("timeout 5 xclip -o -selection clipboard");
}

bool ProgramRun::requestClose() const
{
    if (m_pid <= 0)
        return false;
    // The handler is set for the whole process and stays set after this returns.
    XSetErrorHandler(ignoreXError);
    Display* display = XOpenDisplay(m_display.c_str());
    if (display == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // Parsed as decimal because xdotool search prints window ids that way.
    event.xclient.window = std::strtoul(m_windowId.c_str(), nullptr, 10);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, the program
    // itself.
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

int ProgramRun::waitForExit(double seconds)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG lets the loop check the deadline, polling every 0.05 s; once reaped, m_pid
        // becomes -1, so later calls return -1 and the destructor kills nothing.
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_pid = -1;
            m_endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        pause(0.05);
    }
    return -1;
}

bool ProgramRun::sendSignal(int signal) const
{
    return m_pid > 0 && ::kill(m_pid, signal) == 0;
}

std::string ProgramRun::errors() const
{
    std::ifstream file(m_workDir + "/stderr.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ProgramRun::output() const
{
    std::ifstream file(m_workDir + "/stdout.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int ProgramRun::command(const std::string& line) const
{
    // -1 when the shell ends by a signal or system itself fails, since WIFEXITED is then false.
    const int status = std::system(("DISPLAY=" + m_display + " " + line).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramRun::commandOutput(const std::string& line) const
{
    std::string text;
    FILE* pipe = popen(("DISPLAY=" + m_display + " " + line).c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[256];
    // Output is read in 256-byte pieces and appended, so longer lines are kept whole.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    pclose(pipe);
    return text;
}
