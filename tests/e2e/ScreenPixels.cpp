/*
 * Measures screenshots by sorting pixels into grid line, background, bluish and yellowish colours,
 * then building measures on those classes. Grid line positions come from scanning one pixel row or
 * column for runs of the exact line colour and taking each run's midpoint; meanSpacing turns those
 * midpoints into a cell pitch. mixedShare compares the colour classes of pixel pairs,
 * countFillRegions flood-fills same-class fill pixels, and changedShare and distinctColours
 * compare raw pixel values. Every area-based function reads each pixel of its rectangle through
 * sf::Image::getPixel, so the rectangle has to lie inside the image.
 */
#include "ScreenPixels.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

// A pixel is fill only if it is in a colour class and lighter than that class's outline: red above
// 90 separates blue fill 117 from outline 51, and blue above 60 separates yellow fill 91 from
// outline 18.
bool isFill(sf::Color c)
{
    // The outlines are the darker shades: blue (51, 116, 162), yellow
    // (147, 146, 18); the fills (117, 168, 204) and (192, 191, 91).
    return (ScreenPixels::isBluish(c) && c.r > 90) || (ScreenPixels::isYellowish(c) && c.b > 60);
}

// Returns 0 for pixels of neither class; callers use 0 to skip grid, background and other pixels.
int colourClass(sf::Color c)
{
    if (ScreenPixels::isBluish(c))
        return 1;
    if (ScreenPixels::isYellowish(c))
        return 2;
    return 0;
}

// Returns the midpoint of each maximal run of indices in [from, to) where `hit` holds; an empty or
// reversed range gives no centres.
template <typename Hit>
std::vector<float> runCentres(unsigned from, unsigned to, Hit hit)
{
    std::vector<float> centres;
    unsigned runStart = 0;
    bool inRun = false;
    for (unsigned i = from; i <= to; ++i) {
        // The loop goes one step past the range with `on` forced false, so a run that reaches `to`
        // is still closed and recorded, and `hit` is never called at `to`.
        const bool on = i < to && hit(i);
        if (on && !inRun) {
            runStart = i;
            inRun = true;
        } else if (!on && inRun) {
            // The midpoint of the first and last index: a run over 10, 11, 12 ends when i is 13
            // and gives 11; a run over 10, 11 gives 10.5.
            centres.push_back(0.5f * static_cast<float>(runStart + i - 1));
            inRun = false;
        }
    }
    return centres;
}

} // namespace

// Only the exact grey counts; a pixel off by one in any channel is not part of a line.
bool ScreenPixels::isGridLine(sf::Color c) { return c.r == 96 && c.g == 96 && c.b == 96; }

bool ScreenPixels::isBackground(sf::Color c) { return c.r == 64 && c.g == 64 && c.b == 64; }

// Green is not checked. The fill (117, 168, 204) passes because 204 is more than 117 + 40.
bool ScreenPixels::isBluish(sf::Color c) { return c.b > c.r + 40 && c.b > 40; }

// Red and green must both exceed blue by more than 40, and red may not exceed green by 30 or more,
// so an orange such as (230, 150, 30) fails; the outline (147, 146, 18) passes.
bool ScreenPixels::isYellowish(sf::Color c) { return c.r > c.b + 40 && c.g > c.b + 40 && c.r < c.g + 30; }

// x1 is exclusive.
std::vector<float> ScreenPixels::verticalLinesOnRow(const sf::Image& image, unsigned y, unsigned x0, unsigned x1)
{
    return runCentres(x0, x1, [&](unsigned x) { return isGridLine(image.getPixel(x, y)); });
}

std::vector<float> ScreenPixels::horizontalLinesOnColumn(const sf::Image& image, unsigned x, unsigned y0,
                                                         unsigned y1)
{
    return runCentres(y0, y1, [&](unsigned y) { return isGridLine(image.getPixel(x, y)); });
}

float ScreenPixels::meanSpacing(const std::vector<float>& positions)
{
    if (positions.size() < 2)
        return 0.0f;
    // Uses only the first and last entries, so it relies on ascending order as runCentres gives
    // it: {10.5, 30.5, 50.5} gives 40 / 2 = 20.
    return (positions.back() - positions.front()) / static_cast<float>(positions.size() - 1);
}

double ScreenPixels::mixedShare(const sf::Image& image, sf::IntRect area, unsigned offset)
{
    long same = 0;
    long mixed = 0;
    const auto pair = [&](unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
        const int a = colourClass(image.getPixel(x0, y0));
        const int b = colourClass(image.getPixel(x1, y1));
        // Pairs with a pixel in neither class are counted neither way.
        if (a == 0 || b == 0)
            return;
        (a == b ? same : mixed) += 1;
    };
    // The bounds keep x + offset and y + offset inside the area; each pixel is paired with the one
    // `offset` to its right and the one `offset` below. With a width of 10 and an offset of 3, x
    // runs from left to left + 6.
    for (int y = area.top; y + static_cast<int>(offset) < area.top + area.height; ++y)
        for (int x = area.left; x + static_cast<int>(offset) < area.left + area.width; ++x) {
            const auto ux = static_cast<unsigned>(x);
            const auto uy = static_cast<unsigned>(y);
            pair(ux, uy, ux + offset, uy);
            pair(ux, uy, ux, uy + offset);
        }
    // An area with no classed pairs gives 0 rather than dividing by zero.
    return same + mixed == 0 ? 0.0 : static_cast<double>(mixed) / static_cast<double>(same + mixed);
}

int ScreenPixels::countFillRegions(const sf::Image& image, sf::IntRect area, int minimumPixels)
{
    const int w = area.width;
    const int h = area.height;
    // One flag per area pixel, indexed y * w + x relative to the area's corner.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(w * h), 0);
    const auto at = [&](int x, int y) { return image.getPixel(static_cast<unsigned>(area.left + x),
                                                              static_cast<unsigned>(area.top + y)); };
    int regions = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[static_cast<std::size_t>(y * w + x)] || !isFill(at(x, y)))
                continue;
            // The seed fixes the class, so a blue and a yellow fill that touch count as two
            // regions.
            const int kind = colourClass(at(x, y));
            int size = 0;
            stack.assign(1, {x, y});
            // Pixels are marked when pushed, not when popped, so none enters the stack twice and
            // `size` counts each pixel once.
            seen[static_cast<std::size_t>(y * w + x)] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++size;
                const int nx[] = {cx + 1, cx - 1, cx, cx};
                const int ny[] = {cy, cy, cy + 1, cy - 1};
                for (int k = 0; k < 4; ++k) {
                    // Neighbours outside the area are ignored, so a cell cut by the area's edge
                    // counts only its inside part.
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                        continue;
                    auto& mark = seen[static_cast<std::size_t>(ny[k] * w + nx[k])];
                    const sf::Color c = at(nx[k], ny[k]);
                    if (mark || !isFill(c) || colourClass(c) != kind)
                        continue;
                    mark = 1;
                    stack.push_back({nx[k], ny[k]});
                }
            }
            // Smaller regions are dropped: with minimumPixels 50, a 12-pixel fragment adds
            // nothing.
            if (size >= minimumPixels)
                ++regions;
        }
    return regions;
}

double ScreenPixels::changedShare(const sf::Image& a, const sf::Image& b, sf::IntRect area)
{
    long changed = 0;
    long total = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            ++total;
            // The comparison is of full RGBA values, and the bool adds 0 or 1.
            changed += a.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) !=
                       b.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
        }
    return total == 0 ? 0.0 : static_cast<double>(changed) / static_cast<double>(total);
}

int ScreenPixels::distinctColours(const sf::Image& image, sf::IntRect area)
{
    std::set<std::uint32_t> colours;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            colours.insert(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).toInteger());
    return static_cast<int>(colours.size());
}
