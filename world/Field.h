#pragma once

#include "lattice/Vec2.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The painted substrate: a picture whose pixels carry one of five zone
// colours, read back as a grid of zone numbers 0 to 4. The canvas lives in
// CPU memory, so the world, the tools and the tests need no display; the
// program's drawing turns `canvas` and `overlay` into textures itself.
class Field {
public:
    static constexpr int zoneCount = 5;
    // Rows of every field built from scratch; loaded images bring their own.
    static constexpr int defaultRows = 320;
    // Corners of the polygon that stands for the brush disc.
    static constexpr int discPointCount = 30;

    int lastRow = 0;
    int lastColumn = 0;
    Vec2 defaultLocation;
    float defaultOrientation = 0.0f; // degrees
    std::string fileName = "*.png";
    std::vector<std::vector<int>> zones; // [row][column]
    bool zonesCurrent = false;
    sf::Image image;   // copy of the canvas taken by the last rebuildZones
    sf::Image overlay; // that copy with white made transparent, for drawing over the dish
    sf::Image canvas;  // the painted field itself

    // A blank field of `columns` x defaultRows pixels, or columns x rows.
    explicit Field(int columns) : Field(columns, defaultRows) {}
    Field(int columns, int rows);

    // Zone under a position in field pixels; 0 outside the field. The
    // bounds are compared before truncation, so 319.5 is outside a field
    // whose last column is 319.
    int fieldZoneAt(float x, float y) const;
    int fieldZoneAt(Vec2 position) const { return fieldZoneAt(position.x, position.y); }

    // Takes the canvas as the new truth: copies it into `image`, recomputes
    // the zone grid and the overlay.
    void rebuildZones();

    // Replaces the canvas by a picture read from a field file, restoring the
    // marker pixel and taking its position as the default location.
    void loadImage(const sf::Image& picture, const std::string& name);

    void clearCanvas();

    // A filled disc in the zone's colour, rasterised as the 30-corner
    // polygon the display draws for a circle. `centre` is the true centre.
    // A zone outside 0 to 4 paints nothing.
    void paintDisc(Vec2 centre, float radius, int zone);

    // The brush places the disc by the corner of its bounding square with an
    // origin of half a radius, so its centre lies r / 2 right of and below
    // the pointed pixel.
    static Vec2 brushDiscCentre(int column, int row, float radius);

    void setDefaultLocation(Vec2 location);
    void setDefaultOrientation(float degrees);

    // The picture a field file holds: the canvas with the marker pixel of
    // `defaultLocation` written in (each colour channel divided by 255).
    sf::Image imageForSaving() const;

    // Rebuilds the zones and writes imageForSaving() under `name`, in the
    // format its extension selects. The picture goes to a temporary file
    // beside the target first and is renamed over it, so a failed or
    // interrupted save never leaves a truncated file. False, with the reason
    // in `message`, when the image could not be written.
    [[nodiscard]] bool saveToFile(const std::string& name, std::string& message);
    // The same, for callers that have no use for the reason.
    [[nodiscard]] bool saveToFile(const std::string& name);

    static sf::Color zoneColour(int zone);
    // The zone of an exact zone colour; 0 for any other colour.
    static int zoneOfColour(sf::Color colour);

    // The 30 corners of the disc polygon, in the order the display uses.
    static std::vector<Vec2> discPolygon(Vec2 centre, float radius);

    // Grows whenever `canvas` or `overlay` changes through this class, so
    // that a display can refresh its textures only when there is news.
    std::uint64_t revision() const { return changeCount; }

private:
    void resetCanvas(unsigned width, unsigned height);

    std::uint64_t changeCount = 0;
};
