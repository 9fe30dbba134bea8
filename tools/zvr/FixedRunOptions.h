#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The options of a sweep that are the same for every run, read with zvr
// run's own option set, so that a sweep accepts exactly what zvr run
// accepts and refuses a mistyped option before anything runs.
class FixedRunOptions {
public:
    FixedRunOptions();
    ~FixedRunOptions();

    // Reads the words as `zvr run` would. False with zvr run's one-line
    // complaint when it would refuse them.
    bool parse(const std::vector<std::string>& words, std::string& message);

    // True when the option (such as "--seed") was given.
    bool given(const std::string& name) const;

    // The options again as words for zvr run, in the order zvr run declares
    // them, each option once with its values; the rule file and the field
    // picture as absolute paths, so that the words mean the same from any
    // working directory. Options named in `leaveOut` are left out.
    std::vector<std::string> words(const std::set<std::string>& leaveOut) const;

private:
    // The record zvr run's options write into, declared before the parser so
    // that it outlives it: replacing the command's callback would otherwise
    // free it while the options still point at it.
    std::shared_ptr<void> runOptions;
    std::unique_ptr<CLI::App> app;
    CLI::App* run = nullptr;
    int unusedStatus = 0;
    const std::string unusedCommandLine;
};
