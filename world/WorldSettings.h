#pragma once

class Site;

// The controller's settings that the world reads while it iterates. The
// program's controller keeps them up to date every frame (it may simply
// derive from this record); the command-line tools fill one themselves.
struct WorldSettings {
    // Goal areas of "Default_Blue" and "Default_Yellow" cells.
    float blueTargetArea = 64.0f;
    float yellowTargetArea = 64.0f;
    // Where a dragged cell is pulled to: the site under the pointer, or none.
    Site* hoverSite = nullptr;
    // "Use Field": field-active cells align their presumed frames.
    bool useField = false;
    // The monitored cell's rule trace is running.
    bool debugStarted = false;
};
