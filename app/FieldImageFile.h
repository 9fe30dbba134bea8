#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

// Reads a picture for the field from `name` into `picture`. False, with
// `picture` untouched, when the file is not a picture the image codec reads
// or when it is larger than the field can use: wider or taller than
// `maxSide` (the caller passes the largest texture the graphics allow, as
// the field is drawn as one texture) or more than maxFieldPixels pixels.
bool readFieldImage(const std::string& name, unsigned maxSide, sf::Image& picture);

// The field keeps a picture about six times over (canvas, its copy, the
// overlay, the zone grid and the two textures of the drawing), some 24
// bytes a pixel; 4096 x 4096 pixels make about 400 MB, the most a desktop
// program should take for a substrate painting.
constexpr unsigned long long maxFieldPixels = 4096ULL * 4096ULL;
