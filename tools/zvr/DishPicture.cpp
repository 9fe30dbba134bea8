/*
 * Renders a Petri dish into an SFML image on the CPU and saves images through PictureFile. Each
 * site not owned by the medium becomes a scale-by-scale square in its owner's fill colour, or its
 * outline colour on the boundary, blended over the background. At scale 3 and above, the sides of
 * boundary squares that face another owner get a one-pixel border line.
 */
#include "tools/zvr/DishPicture.h"

#include "world/DishPalette.h"
#include "world/Petri.h"
#include "world/PictureFile.h"

namespace {

sf::Color toColour(Rgba c) { return sf::Color(c.r, c.g, c.b, c.a); }

const sf::Color background = toColour(DishPalette::background);
const sf::Color borderLine = toColour(DishPalette::sideLine);

// A colour with alpha drawn over the opaque background.
sf::Color over(Rgba colour)
{
    const auto mix = [&](int channel, int back) {
        // Rounded alpha blend: a channel of 200 at alpha 128 over a background of 100 gives (25600
        // + 12700 + 127) / 255 = 150.
        return static_cast<sf::Uint8>((channel * colour.a + back * (255 - colour.a) + 127) / 255);
    };
    return sf::Color(mix(colour.r, background.r), mix(colour.g, background.g), mix(colour.b, background.b), 255);
}

} // namespace

sf::Image dishPicture(const Petri& world, int scale)
{
    sf::Image picture;
    picture.create(static_cast<unsigned>(world.width() * scale), static_cast<unsigned>(world.height() * scale), background);
    for (const Site* site : world.sites()) {
        const Cell* owner = site->owner;
        // Medium sites keep the background the image was created with.
        if (owner == &world.medium())
            continue;
        const bool marked = world.onBoundary(*site);
        const sf::Color colour = over(marked ? owner->outlineColour() : owner->fillColour());
        const unsigned left = static_cast<unsigned>(site->col * scale);
        const unsigned top = static_cast<unsigned>(site->row * scale);
        const unsigned size = static_cast<unsigned>(scale);
        for (unsigned y = 0; y < size; ++y)
            for (unsigned x = 0; x < size; ++x)
                picture.setPixel(left + x, top + y, colour);
        // Border lines are drawn only from scale 3 up, so smaller squares stay a single colour.
        if (!marked || scale < 3)
            continue;
        const NeighbourLinks around = world.neighbours(*site);
        // Index 0 paints the top edge, 1 the right, 2 the bottom and 3 the left, so the neighbour
        // order has to match these sides.
        const bool differs[4] = {around[0]->owner != owner, around[1]->owner != owner, around[2]->owner != owner,
                                 around[3]->owner != owner};
        for (unsigned i = 0; i < size; ++i) {
            if (differs[0])
                picture.setPixel(left + i, top, borderLine);
            if (differs[1])
                picture.setPixel(left + size - 1, top + i, borderLine);
            if (differs[2])
                picture.setPixel(left + i, top + size - 1, borderLine);
            if (differs[3])
                picture.setPixel(left, top + i, borderLine);
        }
    }
    return picture;
}

bool savePicture(const sf::Image& picture, const std::string& path, std::string& message)
{
    std::string reason;
    if (!PictureFile::save(picture, path, reason)) {
        message = "cannot write " + path + ": " + reason;
        return false;
    }
    return true;
}
