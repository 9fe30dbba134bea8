#include "app/WindowHost.h"

#include "ui/ControlColumn.h"
#include "ui/UserInterface.h"

#include <SFML/Window/Mouse.hpp>

#include <iostream>

namespace {
// Title bar, resizable border and close button.
constexpr sf::Uint32 windowStyle = sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close;
const sf::Vector2i windowPosition{200, 20};
constexpr unsigned frameRateLimit = 60;
} // namespace

WindowHost::WindowHost()
{
    m_window.create(sf::VideoMode(initialWidth, initialHeight, 32), "ZORVANE2d", windowStyle,
                    sf::ContextSettings());
    if (m_window.isOpen()) {
        m_window.setFramerateLimit(frameRateLimit);
        m_window.setPosition(windowPosition);
        m_window.setKeyRepeatEnabled(true);
        m_window.setMouseCursorVisible(true);
    }
    const sf::Vector2u size = m_window.isOpen() ? m_window.getSize() : sf::Vector2u(initialWidth, initialHeight);
    m_dishViewSize = sf::Vector2f(static_cast<float>(size.x), static_cast<float>(size.y));
    resetViews(size.x, size.y);

    // Nothing is drawn with the font, so the program carries on without it.
    // It must not wait at a console for a key: it may have been started from
    // a desktop launcher with no console to answer.
    m_fontLoaded = m_font.loadFromFile("consola.ttf");
    if (!m_fontLoaded)
        std::cout << "Couldn't load font.\n" << std::flush;
}

void WindowHost::handleView(const UserInterface& ui)
{
    const sf::Vector2u size = m_window.getSize();
    const float width = static_cast<float>(size.x);
    const float height = static_cast<float>(size.y);
    m_windowResized = false;
    // A closed window has no size to zoom or pan against.
    if (size.x == 0 || size.y == 0)
        return;

    if (ui.resizedThisFrame) {
        m_windowResized = true;
        m_dishViewSize = sf::Vector2f(width, height);
        resetViews(size.x, size.y);
    }

    // One pointer sample serves the whole step (each is a round trip to the
    // display server).
    const sf::Vector2i pointer = pointerPosition();
    const bool blocked = ui.dishInputBlocked();
    // Pointer positions over the control column (or on its edge) never move the dish view.
    if (pointer.x > ControlColumn::width && !blocked)
        zoom(ui.wheelDelta, width, height);

    // Zooming out never shows more than the window.
    if (m_dishViewSize.x > width)
        m_dishViewSize = sf::Vector2f(width, height);
    m_dishView.setSize(m_dishViewSize);
    clampCentre(width, height);

    if (!ui.heldBits.test(RightMouse)) {
        m_pointerPrev = pointer;
        return;
    }
    if (pointer.x <= ControlColumn::width || blocked)
        return;
    pan(pointer, width, height);
}

sf::Vector2f WindowHost::dishCoordinates(sf::Vector2i pixel) const
{
    const sf::IntRect port = m_window.getViewport(m_dishView);
    const sf::Vector2f size = m_dishView.getSize();
    const sf::Vector2f centre = m_dishView.getCenter();
    const float portCentreX = static_cast<float>(port.left) + static_cast<float>(port.width) * 0.5f;
    const float portCentreY = static_cast<float>(port.top) + static_cast<float>(port.height) * 0.5f;
    return {centre.x + (static_cast<float>(pixel.x) - portCentreX) * size.x / static_cast<float>(port.width),
            centre.y + (static_cast<float>(pixel.y) - portCentreY) * size.y / static_cast<float>(port.height)};
}

sf::Vector2i WindowHost::pointerPosition() const
{
    if (m_pointerSource)
        return m_pointerSource();
    return sf::Mouse::getPosition(m_window);
}

void WindowHost::setPointerSource(std::function<sf::Vector2i()> source) { m_pointerSource = std::move(source); }

void WindowHost::resetViews(unsigned width, unsigned height)
{
    const sf::FloatRect whole(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    m_screenView.reset(whole);
    m_dishView.reset(whole);
}

void WindowHost::zoom(int wheelDelta, float width, float height)
{
    // One fixed step per frame whatever the wheel's delta: the delta only
    // says which way.
    const float heightStep = zoomStep * height / width;
    if (wheelDelta < 0) {
        m_dishViewSize.x += zoomStep;
        m_dishViewSize.y += heightStep;
    } else if (wheelDelta > 0) {
        m_dishViewSize.x -= zoomStep;
        m_dishViewSize.y -= heightStep;
        if (m_dishViewSize.x < minimumViewWidth)
            m_dishViewSize = sf::Vector2f(minimumViewWidth, minimumViewWidth * height / width);
    }
}

void WindowHost::clampCentre(float width, float height)
{
    const float z = m_dishView.getSize().x / width;
    sf::Vector2f centre = m_dishView.getCenter();
    if (centre.x < width * z * 0.5f)
        m_dishView.setCenter(width * z * 0.5f, centre.y);
    centre = m_dishView.getCenter();
    if (centre.x > width * 0.5f * (2.0f - z))
        m_dishView.setCenter(width * 0.5f * (2.0f - z), centre.y);
    centre = m_dishView.getCenter();
    if (centre.y < height * z * 0.5f)
        m_dishView.setCenter(centre.x, height * z * 0.5f);
    centre = m_dishView.getCenter();
    if (centre.y > height * 0.5f * (2.0f - z))
        m_dishView.setCenter(centre.x, height * 0.5f * (2.0f - z));
}

void WindowHost::pan(sf::Vector2i pointer, float width, float height)
{
    const float z = m_dishView.getSize().x / width;
    m_pointerNow = pointer;
    const sf::Vector2f step(static_cast<float>(m_pointerPrev.x - m_pointerNow.x) * z,
                            static_cast<float>(m_pointerPrev.y - m_pointerNow.y) * z);
    m_dishView.move(step);
    // A step that would show anything beyond the window's rectangle is
    // taken back whole, so the dish never slides partly past its bound.
    const sf::Vector2f centre = m_dishView.getCenter();
    const bool outside = centre.x > width * 0.5f * (2.0f - z) || centre.x < width * z * 0.5f ||
                         centre.y > height * 0.5f * (2.0f - z) || centre.y < height * z * 0.5f;
    if (outside)
        m_dishView.move(-step);
    m_pointerPrev = m_pointerNow;
}
