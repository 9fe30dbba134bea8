#pragma once

#include <string>

namespace CLI {
class App;
}

// `zvr run --load-state FILE` and `--save-state FILE`: the two options and
// the rule that a run resumed from a snapshot takes its rules, field,
// sliders, cells and random generator from the snapshot alone.
struct SnapshotOptions {
    // The snapshot to start from; empty to place cells as usual.
    std::string loadFile;
    // Where to write a snapshot after the last iteration; empty for none.
    std::string saveFile;

    // Registers both options on the run command.
    void addTo(CLI::App& command);

    // Empty, or one line naming an option given on `command` that would
    // contradict --load-state. Call after parsing.
    std::string refusal(const CLI::App& command) const;
};
