#pragma once

#include <string>

// Whether a window can be opened on the X display named by DISPLAY. The
// windowing library aborts the process when it cannot reach the display, so
// the program asks first. False with a one-line explanation (what is wrong
// and how to run the program under a virtual display) in `problem`.
[[nodiscard]] bool displayAvailable(std::string& problem);
