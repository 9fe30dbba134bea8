// Temporary do-nothing definitions of the world steps that are still being
// written (mitosis, presumed frames and migration, gradients). Each one
// moves to its own file as it is built, and is deleted here at that time.

#include "world/Petri.h"

void Petri::divide(Cell&) {}

void Petri::updateFieldFrame(Cell&) {}
int Petri::zoneInFrame(const Cell&, const Site&) const { return 0; }
void Petri::applyScaleAdjust() {}
void Petri::relaxScale() {}
void Petri::applyLocationMove() {}
void Petri::computeDesiredVectors() {}
void Petri::alignPresumedPositions() {}
Vec2 Petri::directionToState(const Cell&, int) const { return {}; }
Vec2 Petri::directionByGapJunction(const Cell&, int) const { return {}; }
Vec2 Petri::directionToZone(const Cell&, int) const { return {}; }
int Petri::countEdgeSitesInZone(const Cell&, int) const { return 0; }

void Petri::applyEmissions() {}
float Petri::gradientAtCentroid(const Cell&, int) const { return 0.0f; }
Vec2 Petri::gradientDirection(const Cell&, int) const { return {}; }
