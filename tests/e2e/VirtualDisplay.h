#pragma once

#include <string>
#include <sys/types.h>

// An Xvfb server of its own (1280 x 1024 at depth 24, no TCP, no reset when
// its last client leaves), on a display number the server picks itself, so
// that it cannot collide with another server on the machine.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Whether the server runs and accepts clients.
    bool ready() const { return m_ready; }
    // ":N", for DISPLAY.
    const std::string& name() const { return m_name; }
    // What went wrong when it is not ready.
    const std::string& problem() const { return m_problem; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
    std::string m_name;
    std::string m_problem;
};
