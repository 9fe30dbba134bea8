#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

class Petri;

// The dish as the program's plain graphics show it, computed on the CPU:
// inner sites in their cell's fill colour, boundary sites in its outline
// colour, the medium in the window's background grey; `scale` pixels per
// site. From a scale of 3 on, the sides of boundary sites that face another
// owner are drawn as dark red lines, as on screen.
sf::Image dishPicture(const Petri& world, int scale);

// Writes `picture` as a PNG file under `path`, whole or not at all: it is
// written beside the target under a temporary name and renamed over it only
// when it reads back whole (the codec ignores a full disk), so a failed or interrupted run never leaves
// a truncated picture. False with a one-line message.
bool savePicture(const sf::Image& picture, const std::string& path, std::string& message);
