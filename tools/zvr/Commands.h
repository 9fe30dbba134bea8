#pragma once

#include <memory>

namespace CLI {
class App;
}

// Each subcommand registers itself on the application. Its callback stores
// the process exit status in exitStatus: 0 success; 1 part of the work
// failed (check: a rule file did not compile; sweep: runs failed; collect:
// runs missing or failed); 2 bad arguments or unreadable input, and then
// nothing was done.
void addCheckCommand(CLI::App& app, int& exitStatus);
// zvr run's options are written by the parser into an object that only its
// callback holds; the returned pointer shares it, for a caller that replaces
// the callback (a sweep reads zvr run's options without running) and must
// keep it alive while the parser can still write into it.
std::shared_ptr<void> addRunCommand(CLI::App& app, int& exitStatus);
void addBenchCommand(CLI::App& app, int& exitStatus);
void addSweepCommand(CLI::App& app, int& exitStatus);
void addCollectCommand(CLI::App& app, int& exitStatus);
