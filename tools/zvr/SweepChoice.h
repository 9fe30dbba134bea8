#pragma once

#include <string>

namespace CLI {
class App;
}

class Petri;

// `--sweep serial|strips` and `--threads N` of zvr run and zvr bench: which
// copy sweep iterates the dish (the serial one unless asked; the strip
// sweep, StripSweep, for big dishes) and on how many threads.
struct SweepChoice {
    // "serial" or "strips".
    std::string sweep = "serial";
    int threads = 1;

    // Registers both options on `command`; CLI11 refuses a value outside
    // the accepted ones when it parses.
    void addTo(CLI::App& command);

    // The strip count the world is to use: 0 for the serial sweep. With
    // --sweep on the command line, what it asks for (the strips for the
    // lattice's width); otherwise `loadedStrips`, the sweep of a dish the
    // run continues (0 for a fresh dish). Call after parsing.
    int stripsFor(int width, int loadedStrips) const;

    // Empty when the choice works on a lattice `width` sites wide continuing
    // a dish made with `loadedStrips` strips; otherwise one line saying why
    // not. Call after parsing.
    std::string refusal(int width, int loadedStrips) const;

    // Sets the world's sweep as stripsFor says; refusal must be empty.
    void applyTo(Petri& world, int loadedStrips) const;

    // Set after parsing: whether each option was on the command line.
    bool sweepGiven = false;
    bool threadsGiven = false;
    // Takes sweepGiven and threadsGiven from `command` after parsing.
    void noteGiven(const CLI::App& command);
};
