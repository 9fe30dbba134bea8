#pragma once

#include <string>
#include <utility>
#include <vector>

// Starts a program from an argument vector (never through a shell), so
// that no path or value can change what runs, and waits for it.
class ChildProcess {
public:
    // The program is looked up on PATH when its name has no slash.
    explicit ChildProcess(std::vector<std::string> arguments);

    // The folder the program starts in (default: ours).
    void setWorkingDirectory(const std::string& folder) { workingDirectory = folder; }

    // An environment variable set for the program only.
    void setEnvironment(const std::string& name, const std::string& value)
    {
        environment.emplace_back(name, value);
    }

    // Sends the program's standard output to /dev/null.
    void discardOutput() { quiet = true; }

    // Runs the program to its end. Its exit status; 128 + the signal when a
    // signal ended it; -1 with a one-line message when it could not start.
    int run(std::string& message);

    // True when a program of this name can be found on PATH.
    static bool onPath(const std::string& name);

private:
    std::vector<std::string> arguments;
    std::string workingDirectory;
    std::vector<std::pair<std::string, std::string>> environment;
    bool quiet = false;
};
