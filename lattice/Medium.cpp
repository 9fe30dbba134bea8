/*
 * Gives the medium empty site hooks, no rules and a fixed report.
 */
#include "lattice/Medium.h"

Medium::Medium(Lattice& lattice, Vec2 location, float orientation)
    : Cell(lattice, storeSize, storeSize, location, orientation)
{
}

void Medium::addSite(Site&) {}
void Medium::removeSite(Site&) {}
// Zero for any delta, so medium area never changes energy.
float Medium::areaEnergy(int) const { return 0.0f; }
void Medium::evaluateRules(std::ostream&) {}
std::string Medium::report() { return "[Substrate Medium]\n"; }
