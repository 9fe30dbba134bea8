/*
 * Implements zvr check: each named rule file is read, loaded into a RuleSet and compiled, and the
 * compile listing marks the error line when compiling fails. In text mode the listing is printed,
 * under a heading per file when there are several. With --json each file becomes one JSON line,
 * and a file that compiled also carries its compiled tables. The exit status is 2 when some file
 * cannot be read, otherwise 1 when some file fails to compile, otherwise 0.
 */
#include "tools/zvr/Commands.h"

#include "tools/zvr/JsonLine.h"

#include "rules/CompileListing.h"
#include "rules/RuleFile.h"
#include "rules/RuleSet.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A float as the shortest decimal that reads back as the same float, so
// that 2.4f is written 2.4 and not 2.4000000953674316.
double shortestDecimal(float value)
{
    // Tries 6 to 9 significant digits and keeps the first that converts back to the same float; 9
    // digits always suffice for a float, so the final fallback returns the exact double.
    for (int precision = 6; precision <= 9; ++precision) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        const double candidate = std::strtod(buffer, nullptr);
        if (static_cast<float>(candidate) == value)
            return candidate;
    }
    return static_cast<double>(value);
}

// The first flag that is set decides, in this order; a slot with none of them set is plain text.
const char* slotKind(const CompiledNode& node, std::size_t slot)
{
    if (node.isFieldRef[slot])
        return "fieldRef";
    if (node.isLiteral[slot])
        return "literal";
    if (node.isVariable[slot])
        return "variable";
    if (node.isGVar[slot])
        return "gVar";
    if (node.isVVar[slot])
        return "vVar";
    if (node.isStateName[slot])
        return "state";
    return "text";
}

nlohmann::json nodeJson(const CompiledNode& node)
{
    nlohmann::json slots = nlohmann::json::array();
    for (std::size_t slot = 0; slot < statementSlotCount; ++slot) {
        // Only literal and field-reference slots carry a number; every other slot reports value 0.
        const bool literal = node.isLiteral[slot] || node.isFieldRef[slot];
        slots.push_back({
            {"text", node.slotText(static_cast<int>(slot))},
            {"kind", slotKind(node, slot)},
            {"index", node.indices[slot]},
            {"value", literal ? shortestDecimal(node.literalValues[slot]) : 0.0},
        });
    }
    return {
        {"text", node.text},
        {"tag", node.slotText(TAG)},
        {"not", node.negated},
        {"comparison", static_cast<int>(node.comparison)},
        {"slots", slots},
    };
}

nlohmann::json floatRow(const std::vector<float>& row)
{
    nlohmann::json values = nlohmann::json::array();
    for (float value : row)
        values.push_back(shortestDecimal(value));
    return values;
}

nlohmann::json compiledTablesJson(const RuleSet& rules)
{
    nlohmann::json result;
    result["states"] = rules.stateNames;
    result["userVariables"] = rules.userVariableNames;
    result["gradients"] = rules.gradientNames;
    result["vectors"] = rules.vectorNames;
    result["variables"] = rules.variableNames;

    nlohmann::json adhesion = nlohmann::json::array();
    for (const auto& row : rules.adhesionMatrix)
        adhesion.push_back(floatRow(row));
    result["adhesion"] = adhesion;
    result["selfAdhesion"] = floatRow(rules.selfAdhesion);

    nlohmann::json gapJunctions = nlohmann::json::array();
    // Entries with value 0 are left out, so only junctions that are set appear.
    for (const GapJunctionTable::Entry& entry : rules.gapJunctionTable.entries())
        if (entry.value != 0.0f)
            gapJunctions.push_back({{"a", entry.a}, {"b", entry.b}, {"variable", entry.variable},
                                    {"value", shortestDecimal(entry.value)}});
    result["gapJunctions"] = gapJunctions;

    nlohmann::json states = nlohmann::json::array();
    for (const StateRules& state : rules.stateRules) {
        nlohmann::json ruleList = nlohmann::json::array();
        for (const Rule& rule : state.rules) {
            nlohmann::json conditions = nlohmann::json::array();
            for (const CompiledNode& node : rule.conditions)
                conditions.push_back(nodeJson(node));
            nlohmann::json commands = nlohmann::json::array();
            for (const CompiledNode& node : rule.commands)
                commands.push_back(nodeJson(node));
            ruleList.push_back({{"conditions", conditions}, {"commands", commands}});
        }
        states.push_back(ruleList);
    }
    result["rules"] = states;
    return result;
}

struct CheckOptions {
    bool json = false;
    std::vector<std::string> files;
};

int runCheck(const CheckOptions& options)
{
    int status = 0;
    // Headings appear only for more than one file and never in JSON mode, where each record names
    // its own file.
    const bool headers = options.files.size() > 1;
    for (const std::string& fileName : options.files) {
        if (headers && !options.json)
            std::cout << "== " << fileName << " ==\n";

        std::string text;
        std::string reason;
        if (!readTextFile(fileName, text, reason)) {
            // Flushing standard output first keeps the heading above the error when both streams
            // go to one terminal.
            std::cout.flush();
            std::cerr << "zvr check: " << reason << "\n";
            // A read failure sets 2 even over an earlier 1, while a compile failure below sets 1
            // only while the status is still 0, so a 2 is never lowered.
            status = 2;
            continue;
        }

        RuleSet rules;
        rules.loadText(text);
        std::string errorText;
        int errorLine = -1;
        const bool ok = rules.compile(errorText, errorLine);
        // A good compile passes -1 as the error line, so no line of the listing is marked.
        const std::string listing = compileListing(rules.ruleLines, ok ? -1 : errorLine, errorText);
        if (!ok && status == 0)
            status = 1;

        if (options.json) {
            nlohmann::json record = {
                {"file", fileName},
                {"ok", ok},
                {"errorLine", ok ? -1 : errorLine},
                {"errorText", errorText},
                {"listing", listing},
            };
            // update() merges the tables' keys into the record at its top level.
            if (ok)
                record.update(compiledTablesJson(rules));
            writeJsonLine(std::cout, record);
        } else {
            std::cout << listing;
            // Each listing ends with a line feed, so the output of consecutive files does not run
            // together.
            if (listing.empty() || listing.back() != '\n')
                std::cout << "\n";
        }
    }
    std::cout.flush();
    return status;
}

} // namespace

void addCheckCommand(CLI::App& app, int& exitStatus)
{
    auto options = std::make_shared<CheckOptions>();
    auto* command = app.add_subcommand(
        "check", "Compile rule files and report the result as the rule editor shows it");
    command->add_flag("--json", options->json,
                      "One JSON object per file (JSON Lines) with the compiled tables");
    // expected(1, -1) takes one or more files, and required() refuses a call with none.
    command->add_option("files", options->files, "Rule files (.zvr)")->required()->expected(1, -1);
    command->callback([options, &exitStatus] { exitStatus = runCheck(*options); });
}
