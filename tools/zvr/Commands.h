#pragma once

namespace CLI {
class App;
}

// Each subcommand registers itself on the application. Its callback stores
// the process exit status in exitStatus: 0 success, 1 a rule file did not
// compile, 2 bad arguments or unreadable input.
void addCheckCommand(CLI::App& app, int& exitStatus);
void addRunCommand(CLI::App& app, int& exitStatus);
void addBenchCommand(CLI::App& app, int& exitStatus);
