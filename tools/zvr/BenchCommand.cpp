#include "tools/zvr/Commands.h"

#include <CLI/CLI.hpp>

#include <iostream>

// Placeholder until the bench command lands: registers the name so that the
// command line stays stable, and refuses to run.
void addBenchCommand(CLI::App& app, int& exitStatus)
{
    auto* command = app.add_subcommand("bench", "(not available in this build)");
    command->allow_extras();
    command->callback([&exitStatus] {
        std::cerr << "zvr bench: not available in this build\n";
        exitStatus = 2;
    });
}
