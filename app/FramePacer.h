#pragma once

#include <SFML/System/Time.hpp>

// Decides, once per pass of the frame loop, whether the window is drawn
// again. A frame is drawn when something changed: input arrived (a key, a
// click, a move of the pointer, a resize), the dish iterated, or the
// controller changed what it shows without input (a page that opens in the
// frame after its tab was chosen). A few frames follow every change, since
// some of what it causes shows a frame later. Otherwise the loop rests for
// about a frame's time instead of drawing, so an idle window costs next to
// nothing; an iterating dish is drawn every pass, at the window's frame
// limit, as before.
class FramePacer {
public:
    // Frames drawn after the last change.
    static constexpr int settleFrames = 3;
    // The rest of an idle pass: input is still read 25 times a second
    // (each pass asks the display for the pointer and the buttons), and the
    // first frame after it answers within that time.
    static sf::Time idlePause() { return sf::milliseconds(40); }
    // Even when nothing changed, a frame now and then puts back a window
    // content that the display lost (uncovered by another window).
    static sf::Time refreshInterval() { return sf::seconds(5.0f); }

    // What this pass brought; whether to draw it. `sinceDrawn` is the time
    // since the last frame drawn.
    bool shouldDraw(bool inputArrived, bool dishChanged, bool viewChanged, sf::Time sinceDrawn);

private:
    // The first frames after start are drawn.
    int m_framesToDraw = settleFrames;
};
