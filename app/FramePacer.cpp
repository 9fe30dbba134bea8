/*
 * Decides each pass whether to draw: any change restarts a short countdown of drawn frames, and
 * otherwise only the periodic refresh draws.
 */
#include "app/FramePacer.h"

bool FramePacer::shouldDraw(bool inputArrived, bool dishChanged, bool viewChanged, sf::Time sinceDrawn)
{
    if (inputArrived || dishChanged || viewChanged)
        m_framesToDraw = settleFrames;
    // With settleFrames at 3, the pass that brought a change and the two passes after it all draw.
    if (m_framesToDraw > 0) {
        --m_framesToDraw;
        return true;
    }
    return sinceDrawn >= refreshInterval();
}
