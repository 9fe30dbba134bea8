#pragma once

#include <SFML/Graphics/Image.hpp>

class Petri;

// The dish as the program's plain graphics show it, computed on the CPU:
// inner sites in their cell's fill colour, boundary sites in its outline
// colour, the medium in the window's background grey; `scale` pixels per
// site. From a scale of 3 on, the sides of boundary sites that face another
// owner are drawn as dark red lines, as on screen.
sf::Image dishPicture(const Petri& world, int scale);
