/*
 * Builds a dish's field, then the world on it, and runs each iteration as sliders applied, world
 * iterated, then gradients smoothed.
 */
#include "world/Dish.h"

#include "world/Gradients.h"

Dish::Dish(int width, int height, std::ostream* diagnostics)
    : dishField(width, height), dishWorld(width, height, dishField)
{
    dishWorld.setDiagnostics(diagnostics);
    dishWorld.setTemperature(1.0f);
    dishWorld.setLab(&worldSettings);
    dishWorld.loadDefaultRules();
}

void Dish::step(std::ostream& log)
{
    sliderSettings.applyTo(dishWorld, worldSettings);
    dishWorld.iterate(log);
    smoothGradients(dishWorld);
}
