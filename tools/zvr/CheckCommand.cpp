#include "tools/zvr/Commands.h"

#include <CLI/CLI.hpp>

#include <iostream>

// Placeholder until the check command lands: registers the name so that the
// command line stays stable, and refuses to run.
void addCheckCommand(CLI::App& app, int& exitStatus)
{
    auto* command = app.add_subcommand("check", "(not available in this build)");
    command->allow_extras();
    command->callback([&exitStatus] {
        std::cerr << "zvr check: not available in this build\n";
        exitStatus = 2;
    });
}
