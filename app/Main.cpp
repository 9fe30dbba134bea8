// The program: start-up in its fixed order, then one pass of the frame
// loop per displayed frame until the window is closed or a signal ends it.
#include "app/DisplayCheck.h"
#include "app/EndingSignals.h"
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

// A signal ends the program whatever happens; the text is kept if it can
// be, and a text that could not be kept is reported where the terminal or
// the session's log shows it.
void keepForSignal(Lab& lab, int signal)
{
    const Lab::RuleTextRescue rescue = lab.rescueUnsavedRuleText();
    if (!rescue.needed)
        return;
    if (!rescue.path.empty())
        std::cout << "ZORVANE2d: " << rescue.message << std::endl;
    else
        std::cerr << "ZORVANE2d: " << rescue.message << "; ending on signal " << signal << std::endl;
}

// Everything from the window to the end of the frame loop. Returns the
// signal that ended the loop, 0 when the window was closed or the start
// failed (`status` then says how).
int runWindowProgram(int& status)
{
    // Every random draw of the run comes from this one generator, so the
    // same inputs give the same run.
    randomGenerator().seed(RandomGenerator::defaultSeed);
    UserInterface ui;
    WindowHost host;
    sf::RenderWindow& window = host.window();
    if (!window.isOpen()) {
        std::cout << "ZORVANE2d could not create its window on this display" << std::endl;
        status = noDisplayStatus;
        return 0;
    }
    if (!ui.attachWindow(window)) {
        std::cout << "ZORVANE2d could not load its widget form: " << ui.formError() << std::endl;
        status = startFailedStatus;
        return 0;
    }
    Lab lab(host, ui);
    FramePacer pacer;
    sf::Clock sinceDrawn;

    while (window.isOpen()) {
        ui.processFrame(window);
        if (const int signal = EndingSignals::received()) {
            keepForSignal(lab, signal);
            lab.finishRecording();
            window.close();
            return signal;
        }
        if (ui.takeCloseRequest() && lab.readyToClose()) {
            lab.finishRecording();
            window.close();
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

} // namespace

int main()
{
    std::string problem;
    if (!displayAvailable(problem)) {
        std::cout << problem << std::endl;
        return noDisplayStatus;
    }
    // From here on a signal is seen by the frame loop, which keeps the text.
    EndingSignals::install();
    int status = 0;
    // The window, the world and the recorder are gone before the program
    // ends by the signal.
    const int signal = runWindowProgram(status);
    if (signal != 0)
        EndingSignals::endBy(signal);
    return status;
}
