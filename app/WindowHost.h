#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

#include <functional>

class UserInterface;

// The application window with its two views and the font. The screen view
// always covers the window one to one (the control column and the widgets);
// the dish view is zoomed with the wheel and panned with the right button.
class WindowHost {
public:
    static constexpr unsigned initialWidth = 1000;
    static constexpr unsigned initialHeight = 850;
    // One wheel notch changes the dish view's width by this many pixels.
    static constexpr float zoomStep = 80.0f;
    // The dish view is never narrower than this.
    static constexpr float minimumViewWidth = 50.0f;

    // Opens the window at (200, 20) and loads "consola.ttf" from the working
    // directory. Needs a reachable display (see DisplayCheck); whether the
    // window really opened is told by window().isOpen().
    WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Once per frame, after the user interface has polled the events:
    // resize reset, wheel zoom, centre clamp and right-button panning.
    void handleView(const UserInterface& ui);

    sf::RenderWindow& window() { return m_window; }
    const sf::RenderWindow& window() const { return m_window; }
    const sf::View& screenView() const { return m_screenView; }
    const sf::View& dishView() const { return m_dishView; }
    // The size last asked of the dish view by zoom or resize.
    sf::Vector2f dishViewSize() const { return m_dishViewSize; }
    const sf::Font& font() const { return m_font; }
    bool fontLoaded() const { return m_fontLoaded; }
    // A resize arrived in this frame (set by handleView).
    bool windowResized() const { return m_windowResized; }

    // A window pixel mapped through the dish view into dish coordinates.
    // Computed from the view's centre and scale rather than through its
    // inverse matrix, whose rounding puts an unzoomed pixel 650 at 649.9999
    // and so on the wrong site.
    sf::Vector2f dishCoordinates(sf::Vector2i pixel) const;

    // The pointer in window pixels, as the frame's input sees it.
    sf::Vector2i pointerPosition() const;
    // Replaces where the pointer position comes from, so that the view
    // handling and the controller can be driven without a real pointer.
    void setPointerSource(std::function<sf::Vector2i()> source);

private:
    void resetViews(unsigned width, unsigned height);
    void zoom(int wheelDelta, float width, float height);
    void clampCentre(float width, float height);
    void pan(sf::Vector2i pointer, float width, float height);

    sf::RenderWindow m_window;
    sf::View m_screenView;
    sf::View m_dishView;
    sf::Vector2f m_dishViewSize;
    sf::Vector2i m_pointerNow;
    sf::Vector2i m_pointerPrev;
    sf::Font m_font;
    bool m_fontLoaded = false;
    bool m_windowResized = false;
    std::function<sf::Vector2i()> m_pointerSource;
};
