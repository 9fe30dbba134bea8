/*
 * Holds the --sweep and --threads choices, records after parsing which were given, and turns them
 * into a strip count for the world. An explicit --sweep wins; otherwise the loaded dish's strips
 * carry on. refusal checks that count against StripSweep before applyTo sets it.
 */
#include "tools/zvr/SweepChoice.h"

#include "world/Petri.h"
#include "world/StripSweep.h"

#include <CLI/CLI.hpp>

void SweepChoice::addTo(CLI::App& command)
{
    command.add_option("--sweep", sweep,
                       "Copy sweep: serial (default, the window program's) or strips (vertical strips swept in two "
                       "phases, several threads at once; for big dishes; not the same results, the same model)")
        ->check(CLI::IsMember({"serial", "strips"}));
    command.add_option("--threads", threads, "Threads of the strip sweep (default 1); never changes its results")
        ->check(CLI::Range(1, StripSweep::maxThreads));
}

void SweepChoice::noteGiven(const CLI::App& command)
{
    sweepGiven = command.count("--sweep") > 0;
    threadsGiven = command.count("--threads") > 0;
}

int SweepChoice::stripsFor(int width, int loadedStrips) const
{
    if (!sweepGiven)
        return loadedStrips;
    return sweep == "strips" ? StripSweep::stripCountFor(width) : 0;
}

std::string SweepChoice::refusal(int width, int loadedStrips) const
{
    const int strips = stripsFor(width, loadedStrips);
    // Strips were asked for but stripCountFor gave 0 for this width, so StripSweep is asked why,
    // using its minimum strip count.
    if (strips == 0 && sweepGiven && sweep == "strips")
        return "--sweep strips: " + StripSweep::refusal(width, StripSweep::minStrips, threads);
    // Threads only matter to the strip sweep; 1, the default, is let through even when given.
    if (strips == 0 && threadsGiven && threads != 1)
        return "--threads goes with --sweep strips";
    return strips == 0 ? "" : StripSweep::refusal(width, strips, threads);
}

void SweepChoice::applyTo(Petri& world, int loadedStrips) const
{
    world.useStripSweep(stripsFor(world.width(), loadedStrips), threads);
}
