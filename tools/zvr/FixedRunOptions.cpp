#include "tools/zvr/FixedRunOptions.h"

#include "tools/zvr/Commands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>

namespace {

// The options of zvr run whose values name files to read.
bool namesInputFile(const CLI::Option& option)
{
    return option.get_name() == "rules" || option.get_name() == "--field" || option.get_name() == "--load-state";
}

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

} // namespace

FixedRunOptions::FixedRunOptions() : app(std::make_unique<CLI::App>())
{
    // Only the reading is wanted here, not the run: the callback goes, and
    // with it the callback's hold on the options the parser writes into.
    runOptions = addRunCommand(*app, unusedStatus, unusedCommandLine);
    run = app->get_subcommand("run");
    run->callback([] {});
}

FixedRunOptions::~FixedRunOptions() = default;

bool FixedRunOptions::parse(const std::vector<std::string>& words, std::string& message)
{
    std::vector<std::string> reversed{"run"};
    reversed.insert(reversed.end(), words.begin(), words.end());
    // CLI11 reads a vector of words from its back.
    std::reverse(reversed.begin(), reversed.end());
    try {
        app->parse(reversed);
    } catch (const CLI::ParseError& error) {
        message = error.get_name() == "CallForHelp" ? "--help: see zvr sweep --help and zvr run --help"
                                                    : std::string(error.what());
        return false;
    }
    return true;
}

bool FixedRunOptions::given(const std::string& name) const
{
    const CLI::Option* option = run->get_option_no_throw(name);
    return option != nullptr && option->count() > 0;
}

std::vector<std::string> FixedRunOptions::words(const std::set<std::string>& leaveOut) const
{
    std::vector<std::string> list;
    for (const CLI::Option* option : run->get_options()) {
        const std::string name = option->get_name();
        if (option->count() == 0 || leaveOut.count(name) > 0)
            continue;
        std::vector<std::string> values = option->results();
        if (namesInputFile(*option))
            for (std::string& value : values)
                value = absolutePath(value);

        if (option->get_positional()) {
            list.insert(list.end(), values.begin(), values.end());
        } else if (option->get_expected_max() == 0) {
            // A flag: given once is the same as given twice.
            if (option->as<bool>())
                list.push_back(name);
        } else if (option->get_inject_separator()) {
            // A repeatable option with several values per use (--place):
            // CLI11 keeps an empty word between the uses.
            bool open = false;
            for (const std::string& value : values) {
                if (value.empty()) {
                    open = false;
                    continue;
                }
                if (!open)
                    list.push_back(name);
                open = true;
                list.push_back(value);
            }
        } else {
            // A single option keeps the last of its uses, as zvr run would.
            const int count = std::max(1, option->get_items_expected_min());
            list.push_back(name);
            const std::size_t start = values.size() >= static_cast<std::size_t>(count) ? values.size() - count : 0;
            list.insert(list.end(), values.begin() + static_cast<std::ptrdiff_t>(start), values.end());
        }
    }
    return list;
}
