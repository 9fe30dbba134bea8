// The recorder reads the frame back from the window: the rectangle must come
// out where it was drawn, the right way up, and a rectangle that does not
// fit the window must be refused. Needs a display (e.g. under xvfb-run).

#include "app/WindowGrabber.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

sf::Color pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

} // namespace

TEST(WindowGrabber, ReadsTheDrawnRectangleTopRowFirst)
{
    sf::RenderWindow window(sf::VideoMode(320, 240), "grab");
    ASSERT_TRUE(window.isOpen());
    window.clear(sf::Color(64, 64, 64));
    // Red over the top-left corner of the area, blue over its bottom-right
    // corner, green just outside its left edge.
    sf::RectangleShape mark({10.f, 6.f});
    mark.setFillColor(sf::Color::Red);
    mark.setPosition(100.f, 50.f);
    window.draw(mark);
    mark.setFillColor(sf::Color::Blue);
    mark.setPosition(170.f, 144.f);
    window.draw(mark);
    mark.setFillColor(sf::Color::Green);
    mark.setPosition(90.f, 50.f);
    window.draw(mark);

    WindowGrabber grabber;
    const sf::IntRect area(100, 50, 80, 100);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(grabber.grab(window, area, rgba));
    ASSERT_EQ(rgba.size(), 80u * 100u * 4u);
    EXPECT_EQ(pixelAt(rgba, 80, 0, 0), sf::Color::Red);
    EXPECT_EQ(pixelAt(rgba, 80, 9, 5), sf::Color::Red);
    EXPECT_EQ(pixelAt(rgba, 80, 10, 0), sf::Color(64, 64, 64));
    EXPECT_EQ(pixelAt(rgba, 80, 79, 99), sf::Color::Blue);
    EXPECT_EQ(pixelAt(rgba, 80, 70, 94), sf::Color::Blue);
    EXPECT_EQ(pixelAt(rgba, 80, 69, 99), sf::Color(64, 64, 64));

    // The same grabber again, after the frame changed: no stale picture.
    window.display();
    window.clear(sf::Color::White);
    ASSERT_TRUE(grabber.grab(window, area, rgba));
    EXPECT_EQ(pixelAt(rgba, 80, 0, 0), sf::Color::White);
    EXPECT_EQ(pixelAt(rgba, 80, 79, 99), sf::Color::White);
}

TEST(WindowGrabber, RefusesAreasOutsideTheWindowAndLeavesTheBuffer)
{
    sf::RenderWindow window(sf::VideoMode(320, 240), "grab");
    ASSERT_TRUE(window.isOpen());
    window.clear();
    WindowGrabber grabber;
    const std::vector<std::uint8_t> untouched(16, 7);
    for (const sf::IntRect& area : {sf::IntRect(-1, 0, 10, 10), sf::IntRect(0, -1, 10, 10),
                                    sf::IntRect(311, 0, 10, 10), sf::IntRect(0, 231, 10, 10),
                                    sf::IntRect(0, 0, 0, 10), sf::IntRect(0, 0, 10, 0)}) {
        std::vector<std::uint8_t> rgba = untouched;
        EXPECT_FALSE(grabber.grab(window, area, rgba)) << area.left << ", " << area.top;
        EXPECT_EQ(rgba, untouched);
    }
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(grabber.grab(window, sf::IntRect(0, 0, 320, 240), rgba));
}
