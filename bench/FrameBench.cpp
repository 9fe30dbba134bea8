// Whole frames of the program on the Blue/Yellow demo (20 x 20 grid, 500
// iterations in): the user interface's frame step, the view step, the
// Lab's update with its iterations, the frame's composition and its display,
// at speed 1 and 12, in plain and fancy graphics. Needs a display (under
// Xvfb: software rendering). The 60 frames per second limit is lifted, so
// the figure is the work of one frame; with the limit a frame lasts at
// least 16.7 ms.
//
// The recording cases measure what "Record" adds: reading the dish area
// back from the drawn frame alone (grabDishArea), and whole frames with the
// movie being written by ffmpeg (wholeFrame with record=1). The movie goes
// to the working directory and is removed afterwards.

#include "app/DisplayCheck.h"
#include "app/WindowGrabber.h"
#include "app/Lab.h"
#include "app/WindowHost.h"
#include "gui/CheckBox.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "gui/Tabs.h"
#include "lattice/RandomGenerator.h"
#include "tests/support/FormProbe.h"
#include "ui/UserInterface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

sf::Event mouseButton(sf::Event::EventType type, sf::Vector2f at)
{
    sf::Event event;
    event.type = type;
    event.mouseButton.button = sf::Mouse::Left;
    event.mouseButton.x = static_cast<int>(at.x);
    event.mouseButton.y = static_cast<int>(at.y);
    return event;
}

// The program as start-up builds it, with the pointer resting in the
// control column and no mouse button down.
class Program {
public:
    Program()
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        m_host = std::make_unique<WindowHost>();
        m_host->setPointerSource([] { return sf::Vector2i(150, 840); });
        m_host->window().setFramerateLimit(0);
        m_ui.mouseButtonDown = [](sf::Mouse::Button) { return false; };
        m_attached = m_ui.attachWindow(m_host->window());
        if (m_attached)
            m_lab = std::make_unique<Lab>(*m_host, m_ui);
    }

    bool ready() const { return m_host->window().isOpen() && m_attached; }

    void frame(const std::vector<sf::Event>& events = {})
    {
        sf::RenderWindow& window = m_host->window();
        if (events.empty())
            m_ui.processFrame(window);
        else
            m_ui.processFrame(window, events);
        m_host->handleView(m_ui);
        if (m_host->windowResized())
            m_lab->layoutDish();
        m_lab->update();
        m_lab->draw();
        m_lab->recordFrame();
        window.display();
    }

    void click(const std::string& widget)
    {
        const sf::Vector2f at = formOf(m_ui).get(widget)->getAbsolutePosition() + sf::Vector2f(5.0f, 5.0f);
        frame({mouseButton(sf::Event::MouseButtonPressed, at), mouseButton(sf::Event::MouseButtonReleased, at)});
    }

    // The Blue/Yellow page, the grid placed, iterating in Toggle mode at
    // `speed` until 500 iterations have run.
    void prepareDemo(int speed, bool fancy)
    {
        formOf(m_ui).get<gui::Tabs>("top_tab")->select(0);
        frame();
        frame();
        click("cs_clear_Button");
        formOf(m_ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
        formOf(m_ui).get<gui::Slider>("_it_speed_Slider")->setValue(static_cast<float>(speed));
        formOf(m_ui).get<gui::CheckBox>("IT_fancy_checkbox")->setChecked(fancy);
        click("_it_iterateButton");
        while (m_lab->iterationCount() < 500)
            frame();
    }

    // Checks or unchecks "Record" and runs the frame that follows it.
    void record(bool on)
    {
        formOf(m_ui).get<gui::CheckBox>("_it_record")->setChecked(on);
        frame();
    }

    int iterationCount() const { return m_lab->iterationCount(); }
    Lab& lab() { return *m_lab; }
    sf::RenderWindow& window() { return m_host->window(); }
    std::size_t cellCount() const { return m_lab->world().cells().size(); }

private:
    UserInterface m_ui;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<Lab> m_lab;
    bool m_attached = false;
};

// The program in its window, or null with the benchmark skipped and the
// reason given when there is no display or no widget form.
std::unique_ptr<Program> startProgram(benchmark::State& state)
{
    std::string problem;
    if (!displayAvailable(problem)) {
        state.SkipWithError(problem.c_str());
        return nullptr;
    }
    auto program = std::make_unique<Program>();
    if (!program->ready()) {
        state.SkipWithError("the window or the widget form (icons.png in the working directory) is missing");
        return nullptr;
    }
    return program;
}

void wholeFrame(benchmark::State& state)
{
    const std::unique_ptr<Program> started = startProgram(state);
    if (!started)
        return;
    Program& program = *started;
    const int speed = static_cast<int>(state.range(0));
    program.prepareDemo(speed, state.range(1) != 0);
    const bool recording = state.range(2) != 0;
    if (recording) {
        program.record(true);
        if (!program.lab().recording()) {
            state.SkipWithError("recording did not start (is ffmpeg installed?)");
            return;
        }
    }
    const int before = program.iterationCount();
    for (auto _ : state)
        program.frame();
    state.counters["iterations_per_frame"] =
        static_cast<double>(program.iterationCount() - before) / static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(program.cellCount());
    if (recording) {
        const std::string movie = program.lab().moviePath();
        program.record(false);
        std::remove(movie.c_str());
    }
}

// Reading the 600 x 600 dish area of a 1000 x 850 window back into memory,
// as the recorder does after each iterating frame.
void grabDishArea(benchmark::State& state)
{
    const std::unique_ptr<Program> started = startProgram(state);
    if (!started)
        return;
    Program& program = *started;
    program.prepareDemo(1, true);
    program.lab().draw();
    WindowGrabber grabber;
    std::vector<std::uint8_t> rgba;
    const sf::IntRect area = program.lab().recordedArea();
    for (auto _ : state) {
        if (!grabber.grab(program.window(), area, rgba)) {
            state.SkipWithError("the dish area does not fit the window");
            return;
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["width"] = area.width;
    state.counters["height"] = area.height;
}

} // namespace

BENCHMARK(wholeFrame)
    ->ArgNames({"speed", "fancy", "record"})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({12, 0, 0})
    ->Args({12, 1, 0})
    ->Args({1, 1, 1})
    ->Args({12, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

BENCHMARK(grabDishArea)->Unit(benchmark::kMillisecond)->MinTime(2.0);
