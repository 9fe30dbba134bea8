#include "world/Field.h"

#include "world/PictureFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const std::array<sf::Color, Field::zoneCount> zonePalette = {
    sf::Color(255, 255, 255, 255), // 0 white
    sf::Color(255, 0, 0, 255),     // 1 red
    sf::Color(0, 255, 0, 255),     // 2 green
    sf::Color(0, 0, 255, 255),     // 3 blue
    sf::Color(255, 255, 0, 255),   // 4 yellow
};

// One channel of a colour drawn with ordinary alpha blending over an 8-bit
// target, rounded the way the display's blending rounds.
sf::Uint8 blendChannel(sf::Uint8 source, sf::Uint8 target, sf::Uint8 alpha)
{
    const int value = source * alpha + target * (255 - alpha);
    return static_cast<sf::Uint8>((value + 127) / 255);
}

// A field file marks the default location by turning 255 into 1 and every
// other value into 0; a channel that reads 1 is such a marker.
bool isMarker(sf::Color colour)
{
    return colour.r == 1 || colour.g == 1 || colour.b == 1;
}

// The inverse of the marker: the negation modulo 256 turns 1 back into 255.
sf::Color restoredMarker(sf::Color colour)
{
    return sf::Color(static_cast<sf::Uint8>(256 - colour.r),
                     static_cast<sf::Uint8>(256 - colour.g),
                     static_cast<sf::Uint8>(256 - colour.b),
                     colour.a);
}

} // namespace

Field::Field(int columns, int rows)
{
    lastRow = rows - 1;
    lastColumn = columns - 1;
    zones.assign(static_cast<std::size_t>(std::max(rows, 0)), std::vector<int>(std::max(columns, 0), 0));
    resetCanvas(static_cast<unsigned>(std::max(columns, 0)), static_cast<unsigned>(std::max(rows, 0)));
    rebuildZones();
    defaultLocation = Vec2(static_cast<float>((columns - 1) / 2), static_cast<float>(lastRow / 2));
}

int Field::fieldZoneAt(float x, float y) const
{
    // Written as "inside" tests so that a NaN position falls outside too.
    if (!(x >= 0.0f && x <= static_cast<float>(lastColumn) && y >= 0.0f && y <= static_cast<float>(lastRow)))
        return 0;
    return zones[static_cast<int>(y)][static_cast<int>(x)];
}

void Field::rebuildZones()
{
    image = canvas;
    const sf::Vector2u size = image.getSize();
    zones.assign(size.y, std::vector<int>(size.x, 0));
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            zones[y][x] = zoneOfColour(image.getPixel(x, y));
    zonesCurrent = true;

    overlay = canvas;
    overlay.createMaskFromColor(sf::Color::White, 0);
    ++changeCount;
}

void Field::loadImage(const sf::Image& picture, const std::string& name)
{
    const sf::Vector2u size = picture.getSize();
    fileName = name;
    lastRow = static_cast<int>(size.y) - 1;
    lastColumn = static_cast<int>(size.x) - 1;
    zones.assign(size.y, std::vector<int>(size.x, 0));

    resetCanvas(size.x, size.y);
    for (unsigned x = 0; x < size.x; ++x) {
        for (unsigned y = 0; y < size.y; ++y) {
            sf::Color colour = picture.getPixel(x, y);
            if (isMarker(colour)) {
                colour = restoredMarker(colour);
                defaultLocation = Vec2(static_cast<float>(x), static_cast<float>(y));
            }
            // The pixel is drawn over the white canvas, so a translucent
            // pixel mixes with the white beneath and ends up opaque.
            const sf::Color below = canvas.getPixel(x, y);
            canvas.setPixel(x, y, sf::Color(blendChannel(colour.r, below.r, colour.a),
                                            blendChannel(colour.g, below.g, colour.a),
                                            blendChannel(colour.b, below.b, colour.a),
                                            blendChannel(255, below.a, colour.a)));
        }
    }
    rebuildZones();
}

void Field::clearCanvas()
{
    const sf::Vector2u size = canvas.getSize();
    resetCanvas(size.x, size.y);
    rebuildZones();
}

std::vector<Vec2> Field::discPolygon(Vec2 centre, float radius)
{
    constexpr float pi = 3.141592654f;
    std::vector<Vec2> corners;
    corners.reserve(discPointCount);
    for (int i = 0; i < discPointCount; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * pi / discPointCount - pi / 2.0f;
        corners.emplace_back(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius);
    }
    return corners;
}

void Field::paintDisc(Vec2 centre, float radius, int zone)
{
    // A zone outside 0 to 4 has no colour to paint with.
    if (zone < 0 || zone >= zoneCount)
        return;
    zonesCurrent = false;
    if (!(radius > 0.0f))
        return;

    const std::vector<Vec2> corners = discPolygon(centre, radius);
    const sf::Color colour = zoneColour(zone);
    const sf::Vector2u size = canvas.getSize();

    const auto clampTo = [](float value, unsigned limit) {
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(limit)));
    };
    const int left = clampTo(std::floor(centre.x - radius), size.x);
    const int right = clampTo(std::ceil(centre.x + radius) + 1.0f, size.x);
    const int top = clampTo(std::floor(centre.y - radius), size.y);
    const int bottom = clampTo(std::ceil(centre.y + radius) + 1.0f, size.y);

    // A pixel is painted when its centre lies inside the polygon, the
    // sampling rule of the display's rasteriser. The corners run with
    // growing angle, so the inside is where every edge's cross product is
    // not negative.
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            bool inside = true;
            for (int i = 0; i < discPointCount && inside; ++i) {
                const Vec2 a = corners[i];
                const Vec2 b = corners[(i + 1) % discPointCount];
                inside = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x) >= 0.0f;
            }
            if (inside)
                canvas.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
        }
    }
    ++changeCount;
}

Vec2 Field::brushDiscCentre(int column, int row, float radius)
{
    return Vec2(static_cast<float>(column) + radius * 0.5f, static_cast<float>(row) + radius * 0.5f);
}

void Field::setDefaultLocation(Vec2 location)
{
    defaultLocation = location;
    zonesCurrent = false;
}

void Field::setDefaultOrientation(float degrees)
{
    defaultOrientation = degrees;
    zonesCurrent = false;
}

sf::Image Field::imageForSaving() const
{
    sf::Image picture = canvas;
    const sf::Vector2u size = picture.getSize();
    // A location off the picture (one set on a larger lattice, say) has no
    // pixel to carry it; the file then simply holds no marker.
    const float x = defaultLocation.x;
    const float y = defaultLocation.y;
    if (x >= 0.0f && y >= 0.0f && x < static_cast<float>(size.x) && y < static_cast<float>(size.y)) {
        const unsigned column = static_cast<unsigned>(x);
        const unsigned row = static_cast<unsigned>(y);
        const sf::Color colour = picture.getPixel(column, row);
        picture.setPixel(column, row, sf::Color(colour.r / 255, colour.g / 255, colour.b / 255, colour.a));
    }
    return picture;
}

bool Field::saveToFile(const std::string& name, std::string& message)
{
    rebuildZones();
    const sf::Image picture = imageForSaving();
    return PictureFile::save(picture, name, message);
}

bool Field::saveToFile(const std::string& name)
{
    std::string message;
    return saveToFile(name, message);
}

sf::Color Field::zoneColour(int zone)
{
    if (zone < 0 || zone >= zoneCount)
        return zonePalette[0];
    return zonePalette[zone];
}

int Field::zoneOfColour(sf::Color colour)
{
    for (int zone = 1; zone < zoneCount; ++zone)
        if (colour == zonePalette[zone])
            return zone;
    return 0;
}

void Field::resetCanvas(unsigned width, unsigned height)
{
    canvas.create(width, height, sf::Color::White);
    ++changeCount;
}
