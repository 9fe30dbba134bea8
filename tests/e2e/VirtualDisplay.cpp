/*
 * Starts a private Xvfb process in the constructor and stops it in the destructor. The child gets
 * the write end of a pipe through -displayfd; the parent blocks reading the display number from
 * the pipe, then polls XOpenDisplay until the server accepts a connection. Each failure path
 * returns early with ready() false and a reason in m_problem.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads the display number Xvfb writes to the pipe once it listens.
std::string readDisplayNumber(int fd)
{
    std::string number;
    char c = 0;
    // Stops at a newline or when read fails or hits end of file, which happens if the child exits
    // without writing.
    while (read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return number;
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        m_problem = "cannot create a pipe";
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit leaves the parent's copied stdio buffers and exit
        // handlers alone.
        _exit(127);
    }
    // The parent drops its copy of the write end first, otherwise the read below would never see
    // end of file if Xvfb died.
    close(pipeEnds[1]);
    if (m_pid < 0) {
        close(pipeEnds[0]);
        m_problem = "cannot fork";
        return;
    }
    const std::string number = readDisplayNumber(pipeEnds[0]);
    close(pipeEnds[0]);
    if (number.empty()) {
        m_problem = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    m_name = ":" + number;
    // Up to 100 tries 50 ms apart, about five seconds in all.
    for (int attempt = 0; attempt < 100 && !m_ready; ++attempt) {
        if (Display* display = XOpenDisplay(m_name.c_str())) {
            XCloseDisplay(display);
            m_ready = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!m_ready)
        m_problem = "Xvfb on " + m_name + " accepts no clients";
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Retries a wait cut short by a signal so the child is always reaped.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}
