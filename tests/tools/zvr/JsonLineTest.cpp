/*
 * Tests writeJsonLine: each value is written as one line ending in a newline. NaN, inf and -inf
 * become the strings "NaN", "inf" and "-inf" at any depth, and every other value is written
 * unchanged.
 */
#include "tools/zvr/JsonLine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <sstream>
#include <string>

namespace {

// Captures what writeJsonLine writes; the template lets both json and ordered_json go through it.
template <typename Json>
std::string line(const Json& value)
{
    std::ostringstream out;
    writeJsonLine(out, value);
    return out.str();
}

// JSON has no NaN or infinities; a report keeps them apart as strings
// wherever they sit, and leaves every other value as it was.
TEST(JsonLine, NotANumberAndInfinitiesAreWrittenAsDistinctStrings)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        nlohmann::json value;
        const char* written;
    };
    const Case cases[] = {
        {nan, "\"NaN\"\n"},
        {inf, "\"inf\"\n"},
        {-inf, "\"-inf\"\n"},
        {static_cast<double>(std::numeric_limits<float>::infinity()), "\"inf\"\n"},
        {1.5, "1.5\n"},
        {-0.0, "-0.0\n"},
        {"NaN", "\"NaN\"\n"},
        {nlohmann::json::array({1, nan, nlohmann::json::array({-inf})}), "[1,\"NaN\",[\"-inf\"]]\n"},
        {nlohmann::json{{"a", inf}, {"b", nullptr}, {"c", {{"d", nan}}}}, "{\"a\":\"inf\",\"b\":null,\"c\":{\"d\":\"NaN\"}}\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line(c.value), c.written);
        // Each case is also converted to ordered_json and must give the same line.
        EXPECT_EQ(line(nlohmann::ordered_json(c.value)), c.written);
    }
    // ordered_json keeps insertion order, so "z" before "a" shows the replacement does not reorder
    // keys.
    nlohmann::ordered_json ordered;
    ordered["z"] = -inf;
    ordered["a"] = 2;
    EXPECT_EQ(line(ordered), "{\"z\":\"-inf\",\"a\":2}\n");
}

} // namespace
