#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <vector>

// Measurements on screenshots of the program: where the grid lines are,
// which pixels belong to blue or yellow cells, how mixed the two colours
// are, how many cells show, and how much of a picture changed.
class ScreenPixels {
public:
    // The grid's line colour, drawn over the background (64, 64, 64).
    static bool isGridLine(sf::Color colour);
    static bool isBackground(sf::Color colour);
    // Any shade of a blue or a yellow cell (fill, outline or border).
    static bool isBluish(sf::Color colour);
    static bool isYellowish(sf::Color colour);

    // Centres of the vertical grid lines crossed by pixel row `y` between
    // x0 and x1 (runs of line-coloured pixels).
    static std::vector<float> verticalLinesOnRow(const sf::Image& image, unsigned y, unsigned x0, unsigned x1);
    // The same for horizontal lines crossed by pixel column `x`.
    static std::vector<float> horizontalLinesOnColumn(const sf::Image& image, unsigned x, unsigned y0, unsigned y1);
    // Mean distance between consecutive entries; 0 with fewer than two.
    static float meanSpacing(const std::vector<float>& positions);

    // Among pairs of cell pixels `offset` apart (horizontally and
    // vertically) in `area`, the share whose two colours differ (one blue,
    // one yellow). About a half for a random mix, falling as cells sort.
    static double mixedShare(const sf::Image& image, sf::IntRect area, unsigned offset);

    // Connected regions of cell-fill pixels (blue or yellow, lighter than
    // the outlines) in `area` with at least `minimumPixels` pixels: in plain
    // graphics, one per cell interior.
    static int countFillRegions(const sf::Image& image, sf::IntRect area, int minimumPixels);

    // Share of pixels in `area` that differ between two pictures.
    static double changedShare(const sf::Image& a, const sf::Image& b, sf::IntRect area);

    // Number of distinct colours in `area`.
    static int distinctColours(const sf::Image& image, sf::IntRect area);
};
