/*
 * Pushes the slider values into the world: target areas into settings, adhesions into both halves
 * of the adhesion matrix, and temperature last. Column and row 0 of the matrix take the medium
 * values.
 */
#include "world/CellSorterSettings.h"

#include "world/Petri.h"
#include "world/WorldSettings.h"

void CellSorterSettings::applyTo(Petri& world, WorldSettings& settings) const
{
    settings.blueTargetArea = blueSize;
    settings.yellowTargetArea = yellowSize;
    const auto blue = static_cast<std::size_t>(world.blueState());
    const auto yellow = static_cast<std::size_t>(world.yellowState());
    auto& self = world.rules().selfAdhesion;
    auto& matrix = world.rules().adhesionMatrix;
    // Before the first compile there are no tables to write.
    if (blue >= self.size() || yellow >= self.size()) {
        world.setTemperature(flux);
        return;
    }
    self[blue] = blueSelf;
    self[yellow] = yellowSelf;
    // Each pair is written both ways so the matrix stays symmetric.
    matrix[blue][yellow] = blueYellow;
    matrix[yellow][blue] = blueYellow;
    matrix[blue][0] = blueMedium;
    matrix[0][blue] = blueMedium;
    matrix[yellow][0] = yellowMedium;
    matrix[0][yellow] = yellowMedium;
    matrix[blue][blue] = blueBlue;
    matrix[yellow][yellow] = yellowYellow;
    world.setTemperature(flux);
}
