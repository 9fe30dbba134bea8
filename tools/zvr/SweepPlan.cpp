/*
 * Parses the --set and --seeds text into the sweep's grid, and maps a run index back to its option
 * values and seed. addSetting appends one Setting only when all of its checks pass. setSeeds
 * replaces any earlier seeds. checkSize must succeed before runCount, valuesOf and seedOf are
 * used: they assume at least one seed and no overflow. A run index is read as a mixed-radix number
 * whose lowest digit is the seed. Each value is stored as float text, so duplicates and the run
 * table match what the run reads.
 */
#include "tools/zvr/SweepPlan.h"

#include "world/CellSorterSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace {

// The options are floats: a value is kept as the shortest decimal that
// reads back as the same float, so that the table shows what the run used
// and 0.1 steps do not turn into 0.30000000000000004.
std::string floatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Takes the whole text only, and refuses NaN, infinity and values that are finite as double but
// overflow float, such as 1e39.
bool readNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars refuses a leading '+'; a user writing +5 means 5.
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value) &&
           std::isfinite(static_cast<float>(value));
}

// from_chars into uint32_t refuses a '-' sign and anything above 4294967295.
bool readSeed(const std::string& text, std::uint32_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Empty parts are kept: "a,,b" gives three parts and "" gives one empty part, which the readers
// then refuse.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

const std::vector<std::string>& SweepPlan::sweepableNames()
{
    // The list is built once, on the first call, from CellSorterSettings::sliders.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
            list.emplace_back(slider.name);
        return list;
    }();
    return names;
}

bool SweepPlan::addSetting(const std::string& text, std::string& message)
{
    // The text is split at the first '=', so any later '=' stays in the list and fails as a
    // number.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        message = "--set needs NAME=LIST, such as flux=5,10 or blue-yellow=0:8:2 (got '" + text + "')";
        return false;
    }
    Setting setting;
    setting.name = text.substr(0, equals);
    const std::string list = text.substr(equals + 1);
    const std::vector<std::string>& known = sweepableNames();
    if (std::find(known.begin(), known.end(), setting.name) == known.end()) {
        std::string all;
        for (const std::string& name : known)
            all += (all.empty() ? "" : ", ") + name;
        message = "--set: '" + setting.name + "' cannot be swept; the options that can: " + all +
                  " (the seed goes with --seeds)";
        return false;
    }
    for (const Setting& other : settings) {
        if (other.name == setting.name) {
            message = "--set: " + setting.name + " is set twice; give all its values in one list";
            return false;
        }
    }
    if (list.empty()) {
        message = "--set " + setting.name + ": the list of values is empty";
        return false;
    }

    const std::vector<std::string> range = split(list, ':');
    // "1:2" and "1:2:3:4" split into other than one or three parts and reach the last branch.
    if (range.size() == 3) {
        double from = 0, to = 0, step = 0;
        if (!readNumber(range[0], from) || !readNumber(range[1], to) || !readNumber(range[2], step)) {
            message = "--set " + setting.name + ": the range " + list + " needs three numbers FROM:TO:STEP";
            return false;
        }
        if (step <= 0) {
            message = "--set " + setting.name + ": the step of " + list + " must be above zero";
            return false;
        }
        if (to < from) {
            message = "--set " + setting.name + ": the range " + list + " is empty (FROM is above TO)";
            return false;
        }
        // The small allowance keeps TO in the range when decimal steps miss
        // it by a rounding error (0:1:0.1).
        const double steps = std::floor((to - from) / step + 1e-9);
        // steps + 1 is the number of values, checked before any are made: 0:100000:1 gives 100001
        // and is refused.
        if (steps + 1 > static_cast<double>(maxRuns)) {
            message = "--set " + setting.name + ": the range " + list + " has more than " +
                      std::to_string(maxRuns) + " values";
            return false;
        }
        // Each value is from + i * step rather than a running sum, so rounding errors do not build
        // up. For 0:0.3:0.1, the ratio 2.9999999999999996 plus the allowance floors to 3, giving
        // 0, 0.1, 0.2 and 0.3.
        for (double i = 0; i <= steps; ++i)
            setting.values.push_back(floatText(static_cast<float>(from + i * step)));
    } else if (range.size() == 1) {
        for (const std::string& item : split(list, ',')) {
            double value = 0;
            if (!readNumber(item, value)) {
                message = "--set " + setting.name + ": '" + item + "' is not a finite number";
                return false;
            }
            setting.values.push_back(floatText(static_cast<float>(value)));
        }
    } else {
        message = "--set " + setting.name + ": " + list + " is neither a list a,b,c nor a range FROM:TO:STEP";
        return false;
    }

    // Values are compared after float rounding, so 0.1 and 0.10000000001 count as the same value.
    // So do range steps finer than float resolution.
    std::set<std::string> seen;
    for (const std::string& value : setting.values) {
        if (!seen.insert(value).second) {
            message = "--set " + setting.name + ": the value " + value +
                      " comes twice (as the run reads it, a float)";
            return false;
        }
    }
    settings.push_back(setting);
    return true;
}

bool SweepPlan::setSeeds(const std::string& text, std::string& message)
{
    seeds.clear();
    if (text.empty()) {
        message = "--seeds: the list of seeds is empty";
        return false;
    }
    std::set<std::uint32_t> seen;
    for (const std::string& item : split(text, ',')) {
        const std::size_t dash = item.find('-');
        std::uint32_t first = 0, last = 0;
        // An item without a dash is read as both ends, so a single seed is a range of one. "-3"
        // and "5-" fail because one side is empty.
        const bool read = dash == std::string::npos
                              ? readSeed(item, first) && readSeed(item, last)
                              : readSeed(item.substr(0, dash), first) && readSeed(item.substr(dash + 1), last);
        if (!read) {
            message = "--seeds: '" + item + "' is neither a seed (0 to 4294967295) nor a range FIRST-LAST";
            return false;
        }
        if (last < first) {
            message = "--seeds: the range " + item + " runs backwards";
            return false;
        }
        // The 64-bit arithmetic keeps 0-4294967295 from wrapping: it counts 4294967296 seeds, plus
        // those already read, and is refused.
        if (static_cast<std::uint64_t>(last) - first + 1 + seeds.size() > maxRuns) {
            message = "--seeds: more than " + std::to_string(maxRuns) + " seeds";
            return false;
        }
        // A 64-bit counter lets a range ending at 4294967295 stop instead of wrapping to 0.
        for (std::uint64_t seed = first; seed <= last; ++seed) {
            if (!seen.insert(static_cast<std::uint32_t>(seed)).second) {
                message = "--seeds: the seed " + std::to_string(seed) + " comes twice";
                return false;
            }
            seeds.push_back(static_cast<std::uint32_t>(seed));
        }
    }
    return true;
}

bool SweepPlan::checkSize(std::string& message) const
{
    // The count starts from the seeds, so a plan with no seeds has zero runs. Every setting has at
    // least one value, so that is the only way to reach zero.
    std::size_t runs = seeds.size();
    for (const Setting& setting : settings) {
        // Each factor is at most maxRuns, so the product cannot overflow
        // before it is seen to pass the limit.
        runs *= setting.values.size();
        if (runs > maxRuns)
            break;
    }
    if (runs > maxRuns) {
        message = "the sweep would make more than " + std::to_string(maxRuns) +
                  " runs; split it into smaller sweeps";
        return false;
    }
    if (runs == 0) {
        message = "the sweep has no runs: give the seeds with --seeds";
        return false;
    }
    return true;
}

std::size_t SweepPlan::runCount() const
{
    // The same product as checkSize, without its limit.
    std::size_t runs = seeds.size();
    for (const Setting& setting : settings)
        runs *= setting.values.size();
    return runs;
}

std::vector<std::string> SweepPlan::names() const
{
    std::vector<std::string> list;
    for (const Setting& setting : settings)
        list.push_back(setting.name);
    return list;
}

std::vector<std::string> SweepPlan::valuesOf(std::size_t index) const
{
    // Dividing by the seed count drops the seed digit, and the last setting varies fastest. With 3
    // seeds, A of 2 values and B of 4, index 17 gives rest 5: B takes value 5%4=1, rest becomes 1,
    // and A takes value 1. That matches 1*12 + 1*3 + 2 = 17.
    std::size_t rest = index / seeds.size();
    std::vector<std::string> values(settings.size());
    for (std::size_t i = settings.size(); i-- > 0;) {
        values[i] = settings[i].values[rest % settings[i].values.size()];
        rest /= settings[i].values.size();
    }
    return values;
}

std::string SweepPlan::seedOf(std::size_t index) const
{
    // The seed is the lowest digit: index 17 with 3 seeds takes seed 17%3=2.
    return std::to_string(seeds[index % seeds.size()]);
}
