#pragma once

#include "lattice/Rgba.h"

// The colours of the dish's plain picture besides the cells' own: the
// window's plain graphics and zvr's pictures (`run --image`, the movies)
// both draw with these, so that a dish looks the same in either.
struct DishPalette {
    // Behind the dish, where the medium is (and behind the whole window).
    static constexpr Rgba background{64, 64, 64, 255};
    // A boundary site's side that faces another owner.
    static constexpr Rgba sideLine{50, 20, 20, 255};
};
