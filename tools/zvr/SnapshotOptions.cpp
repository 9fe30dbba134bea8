/*
 * Registers the snapshot load and save options on a command and, after parsing, refuses any option
 * a loaded snapshot would contradict. refusal builds its list from the fixed names plus one --name
 * per slider and reports the first one given.
 */
#include "tools/zvr/SnapshotOptions.h"

#include "world/CellSorterSettings.h"
#include "world/WorldSnapshot.h"

#include <CLI/CLI.hpp>

#include <array>
#include <vector>

namespace {

// The options whose subject a snapshot already holds: the rules, the cells,
// the field and the generator's state; after them the sliders.
constexpr std::array<const char*, 7> contradicting = {
    "rules", "--grid", "--grid-state", "--place", "--field", "--use-field", "--seed",
};

} // namespace

void SnapshotOptions::addTo(CLI::App& command)
{
    command.add_option("--load-state", loadFile,
                       std::string("Start from a dish snapshot (") + WorldSnapshot::extension +
                           ") instead of placing cells; it brings its rules, field, sliders and random state, so a "
                           "rule file, --grid, --grid-state, --place, --field, --use-field, --seed and the slider "
                           "options are refused with it");
    command.add_option("--save-state", saveFile,
                       std::string("Write a dish snapshot (") + WorldSnapshot::extension +
                           ") after the last iteration, to continue the run with --load-state");
}

std::string SnapshotOptions::refusal(const CLI::App& command) const
{
    if (loadFile.empty())
        return "";
    // The list order decides which clash is reported when several are given: the rule file first,
    // sliders last.
    std::vector<std::string> names(contradicting.begin(), contradicting.end());
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
        names.push_back(std::string("--") + slider.name);
    for (const std::string& name : names) {
        // The no-throw lookup returns null for a name the command never registered, so such a name
        // is skipped.
        const CLI::Option* option = command.get_option_no_throw(name);
        if (option != nullptr && option->count() > 0) {
            // The rule file's option name has no dashes, so it is shown as "a rule file".
            const std::string shown = name == "rules" ? "a rule file" : name;
            return "--load-state cannot be combined with " + shown + ": the snapshot brings its own";
        }
    }
    return "";
}
