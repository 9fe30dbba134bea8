#pragma once

class Petri;
struct WorldSettings;

// The Blue/Yellow page's sliders, with their defaults: membrane flux, the
// two target sizes and the adhesions among blue, yellow and the medium.
struct CellSorterSettings {
    float flux = 10.0f;
    float blueSize = 64.0f;
    float yellowSize = 64.0f;
    float blueSelf = -20.0f;
    float yellowSelf = -20.0f;
    float blueBlue = -6.0f;
    float yellowYellow = -6.0f;
    float blueYellow = 4.0f;
    float blueMedium = 3.0f;
    float yellowMedium = 3.0f;

    // Writes the values where the world reads them, as the controller does
    // every frame: the temperature, the adhesion tables of the two built-in
    // states and the target areas in `settings`.
    void applyTo(Petri& world, WorldSettings& settings) const;
};
