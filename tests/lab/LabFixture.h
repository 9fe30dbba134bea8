#pragma once

#include "app/Lab.h"
#include "app/WindowHost.h"
#include "gui/Button.h"
#include "gui/Tabs.h"
#include "lattice/RandomGenerator.h"
#include "support/FormProbe.h"
#include "ui/UserInterface.h"

#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Window events as the windowing library delivers them.
namespace labEvents {

inline sf::Event mouseButton(sf::Event::EventType type, sf::Vector2i at)
{
    sf::Event event;
    event.type = type;
    event.mouseButton.button = sf::Mouse::Left;
    event.mouseButton.x = at.x;
    event.mouseButton.y = at.y;
    return event;
}

inline sf::Event moved(sf::Vector2i at)
{
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = at.x;
    event.mouseMove.y = at.y;
    return event;
}

inline sf::Event key(sf::Event::EventType type, int code)
{
    sf::Event event;
    event.type = type;
    event.key.code = static_cast<sf::Keyboard::Key>(code);
    event.key.alt = event.key.control = event.key.shift = event.key.system = false;
    return event;
}

inline sf::Event wheel(float delta, sf::Vector2i at)
{
    sf::Event event;
    event.type = sf::Event::MouseWheelScrolled;
    event.mouseWheelScroll.wheel = sf::Mouse::VerticalWheel;
    event.mouseWheelScroll.delta = delta;
    event.mouseWheelScroll.x = at.x;
    event.mouseWheelScroll.y = at.y;
    return event;
}

inline sf::Event resized(unsigned width, unsigned height)
{
    sf::Event event;
    event.type = sf::Event::Resized;
    event.size.width = width;
    event.size.height = height;
    return event;
}

} // namespace labEvents

// The program as the start-up builds it (generator seeded, user interface,
// window host, form attached, Lab), with the pointer and the mouse buttons
// taken from members the test sets, and frames run as the main loop runs
// them, without drawing.
class LabTest : public ::testing::Test {
protected:
    static constexpr int spaceKey = 57;

    void SetUp() override
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        host = std::make_unique<WindowHost>();
        ASSERT_TRUE(host->window().isOpen());
        host->setPointerSource([this] { return pointer; });
        ui.mouseButtonDown = [this](sf::Mouse::Button button) {
            return button == sf::Mouse::Left ? leftDown : button == sf::Mouse::Right ? rightDown : false;
        };
        ASSERT_TRUE(ui.attachWindow(host->window())) << ui.formError();
        lab = std::make_unique<Lab>(*host, ui);
    }

    // One pass of the main loop without drawing. `afterInput` runs between
    // the user interface's frame step and the Lab's update.
    void frame(const std::vector<sf::Event>& events = {}, const std::function<void()>& afterInput = {})
    {
        ui.processFrame(host->window(), events);
        if (afterInput)
            afterInput();
        host->handleView(ui);
        if (host->windowResized())
            lab->layoutDish();
        lab->update();
    }

    // Absolute window position of a point inside a widget.
    sf::Vector2i inside(const std::string& name, float dx = 5.0f, float dy = 5.0f)
    {
        gui::Widget::Ptr widget = formOf(ui).get(name);
        EXPECT_TRUE(widget) << name;
        const sf::Vector2f corner = widget ? widget->getAbsolutePosition() : sf::Vector2f();
        return {static_cast<int>(corner.x + dx), static_cast<int>(corner.y + dy)};
    }

    // A click on a widget within one frame.
    void clickOn(const std::string& name)
    {
        const sf::Vector2i at = inside(name);
        frame({labEvents::moved(at), labEvents::mouseButton(sf::Event::MouseButtonPressed, at),
               labEvents::mouseButton(sf::Event::MouseButtonReleased, at)});
    }

    // Selects a tab and runs two frames: the switch, then the page's entry.
    void openTab(const std::string& strip, std::size_t index)
    {
        formOf(ui).get<gui::Tabs>(strip)->select(index);
        frame();
        frame();
    }

    // Window pixel of the centre of site (col, row) on the unzoomed dish.
    sf::Vector2i pixelOfSite(int col, int row) const
    {
        const sf::FloatRect dish = lab->dishRect();
        const float s = lab->cellSize();
        return {static_cast<int>(dish.left + (static_cast<float>(col) + 0.5f) * s),
                static_cast<int>(dish.top + (static_cast<float>(row) + 0.5f) * s)};
    }

    // The Blue/Yellow page with the default 20 x 20 grid placed.
    void placeDemoGrid()
    {
        openTab("top_tab", 0);
        clickOn("cs_clear_Button");
    }

    UserInterface ui;
    std::unique_ptr<WindowHost> host;
    std::unique_ptr<Lab> lab;
    sf::Vector2i pointer{0, 0};
    bool leftDown = false;
    bool rightDown = false;
};
