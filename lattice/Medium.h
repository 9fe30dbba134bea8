#pragma once

#include "lattice/Cell.h"

// The substrate around the cells: owner of every free site, state 0, no
// shape and no energy.
class Medium : public Cell {
public:
    static constexpr int storeSize = 50;

    Medium(Lattice& lattice, Vec2 location, float orientation);

    void addSite(Site& site) override;
    void removeSite(Site& site) override;
    float areaEnergy(int delta) const override;
    void evaluateRules(std::ostream& debug) override;
    std::string report() override;
};
