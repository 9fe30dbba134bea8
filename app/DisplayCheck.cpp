/*
 * Asks the X server, before any window exists, whether one can be opened: DISPLAY must be set and
 * non-empty, the named display must accept a connection, and its default screen must be at least
 * 24 bits deep. Each failure returns false with its own message.
 */
#include "app/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace {
const char* const virtualDisplayHint =
    "; to run without a screen use a virtual display, e.g. xvfb-run -a -s \"-screen 0 1280x1024x24\" ./zorvane2d";
// The window needs true colour: at lower depths the display server refuses it.
constexpr int minimumDepth = 24;
} // namespace

bool displayAvailable(std::string& problem)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        problem = std::string("ZORVANE2d needs a display to open its window, but DISPLAY is not set") +
                  virtualDisplayHint;
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        problem = std::string("ZORVANE2d cannot open its window: the display \"") + name + "\" cannot be reached" +
                  virtualDisplayHint;
        return false;
    }
    const int depth = DefaultDepth(display, DefaultScreen(display));
    // The connection is needed only to read the depth, so it is closed before the depth is judged.
    XCloseDisplay(display);
    if (depth < minimumDepth) {
        problem = std::string("ZORVANE2d cannot open its window: the display \"") + name + "\" has a colour depth of " +
                  std::to_string(depth) + " bits, at least 24 are needed" + virtualDisplayHint;
        return false;
    }
    return true;
}
