#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The grid of settings a sweep runs: for each swept option of zvr run its
// values, and the seeds. Every combination of one value per option and one
// seed is a run; runs are numbered from 1 with the first option varying
// slowest and the seed fastest.
class SweepPlan {
public:
    // More runs than this is taken for a typing mistake in a range.
    static constexpr std::size_t maxRuns = 100000;

    // The options of zvr run that take a number and may be swept, without
    // their dashes. The seed is swept through setSeeds instead.
    static const std::vector<std::string>& sweepableNames();

    // Reads one `NAME=LIST`: LIST is `a,b,c` or a range `from:to:step`
    // (step above zero, `to` included when the steps land on it). False with
    // a one-line message for an unknown or repeated name, a value that is not
    // a finite number, an empty list, a repeated value, or too many values.
    bool addSetting(const std::string& text, std::string& message);

    // Reads the seeds: `1-10`, `3,5,8` or a mix such as `1-3,7`. False with a
    // one-line message when empty, not a number, a range backwards, a seed
    // repeated or too many seeds.
    bool setSeeds(const std::string& text, std::string& message);

    // False with a one-line message when the runs would be more than maxRuns.
    bool checkSize(std::string& message) const;

    // The number of runs (valid after checkSize).
    std::size_t runCount() const;

    // The swept option names, in the order they were given.
    std::vector<std::string> names() const;

    // The values of run `index` (0 for run 1), one per swept option in the
    // order of names(), as text that reads back as the same float.
    std::vector<std::string> valuesOf(std::size_t index) const;

    // The seed of run `index` (0 for run 1), as text.
    std::string seedOf(std::size_t index) const;

private:
    struct Setting {
        std::string name;
        std::vector<std::string> values;
    };

    std::vector<Setting> settings;
    std::vector<std::uint32_t> seeds;
};
