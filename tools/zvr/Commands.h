#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
}

// Each subcommand registers itself on the application. Its callback stores
// the process exit status in exitStatus: 0 success; 1 part of the work
// failed (check: a rule file did not compile; sweep: runs failed; collect:
// runs missing or failed); 2 bad arguments or unreadable input, and then
// nothing was done.
void addCheckCommand(CLI::App& app, int& exitStatus);
// commandLine: the whole command as typed, which a --json run states in its
// first line; it must outlive the parse. Returns the record the options are
// read into: the command's callback owns it too, and whoever replaces that
// callback (zvr sweep reads run options without running) keeps it alive.
std::shared_ptr<void> addRunCommand(CLI::App& app, int& exitStatus, const std::string& commandLine);
void addBenchCommand(CLI::App& app, int& exitStatus);
void addSweepCommand(CLI::App& app, int& exitStatus);
void addCollectCommand(CLI::App& app, int& exitStatus);
