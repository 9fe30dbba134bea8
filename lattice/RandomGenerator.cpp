/*
 * Turns next() into floats; a draw of 32767 maps to 1 in both.
 */
#include "lattice/RandomGenerator.h"

float RandomGenerator::unit() { return static_cast<float>(next()) / 32767.0f; }

float RandomGenerator::signedUnit() { return static_cast<float>(next()) / 16383.5f - 1.0f; }
