/*
 * Entry point of zvr. It registers the five subcommands on one CLI11 app and requires exactly one
 * of them. It then parses the arguments and returns exitStatus, which every add…Command call was
 * handed, or 2 on failure.
 */
#include "tools/zvr/Commands.h"
#include "tools/zvr/ShellWords.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    CLI::App app{"zvr: check rule files, run the ZORVANE2d world headless, benchmark it, sweep settings"};
    app.require_subcommand(1);

    int exitStatus = 0;
    const std::string commandLine = shellCommand(std::vector<std::string>(argv, argv + argc));
    addCheckCommand(app, exitStatus);
    addRunCommand(app, exitStatus, commandLine);
    addBenchCommand(app, exitStatus);
    addSweepCommand(app, exitStatus);
    addCollectCommand(app, exitStatus);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        // CLI11's own code from app.exit is kept only when it is 0, as after printing help. Every
        // other parse failure becomes 2, the same status as an exception thrown while a command
        // runs.
        return code == 0 ? 0 : 2;
    } catch (const std::exception& error) {
        std::cerr << "zvr: " << error.what() << "\n";
        return 2;
    }
    return exitStatus;
}
