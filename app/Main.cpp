// The program: start-up in its fixed order, then one pass of the frame
// loop per displayed frame until the window is closed.
#include "app/DisplayCheck.h"
#include "app/FramePacer.h"
#include "app/Lab.h"
#include "app/WindowHost.h"
#include "lattice/RandomGenerator.h"
#include "ui/UserInterface.h"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <iostream>
#include <string>

namespace {
constexpr int noDisplayStatus = 2;
constexpr int startFailedStatus = 1;
} // namespace

int main()
{
    std::string problem;
    if (!displayAvailable(problem)) {
        std::cout << problem << std::endl;
        return noDisplayStatus;
    }

    // Every random draw of the run comes from this one generator, so the
    // same inputs give the same run.
    randomGenerator().seed(RandomGenerator::defaultSeed);
    UserInterface ui;
    WindowHost host;
    sf::RenderWindow& window = host.window();
    if (!window.isOpen()) {
        std::cout << "ZORVANE2d could not create its window on this display" << std::endl;
        return noDisplayStatus;
    }
    if (!ui.attachWindow(window)) {
        std::cout << "ZORVANE2d could not load its widget form: " << ui.formError() << std::endl;
        return startFailedStatus;
    }
    Lab lab(host, ui);
    FramePacer pacer;
    sf::Clock sinceDrawn;

    while (window.isOpen()) {
        ui.processFrame(window);
        // The close event closes the window inside the frame step; there
        // is nothing left to draw on after that, but rule text typed and
        // never saved is written somewhere before the program ends.
        if (!window.isOpen()) {
            lab.keepUnsavedRuleText();
            lab.finishRecording();
            break;
        }
        host.handleView(ui);
        if (host.windowResized())
            lab.layoutDish();
        lab.update();
        // An idle window rests instead of drawing the same frame again.
        if (!pacer.shouldDraw(ui.inputArrived, lab.frameChanged(), host.windowResized(),
                              sinceDrawn.getElapsedTime())) {
            sf::sleep(FramePacer::idlePause());
            continue;
        }
        sinceDrawn.restart();
        lab.draw();
        // The movie takes the frame as drawn, before it is shown.
        lab.recordFrame();
        window.display();
    }
    return 0;
}
