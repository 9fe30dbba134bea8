/*
 * Builds cells from a label picture and a CSV map. readMap turns each map line into a state and
 * variable values indexed by label. prepare reads the picture, groups sites by label, checks that
 * every label in use has a map line and forms one piece, then stores the result, replacing the old
 * cells only on success. place creates the stored cells in a world. prepare must run before place,
 * and both should be given a world with the same rules and lattice, since state and variable
 * indices and site positions come from the world given to prepare.
 */
#include "tools/zvr/LabelledCells.h"

#include "tools/zvr/CsvText.h"
#include "tools/zvr/LabelImage.h"
#include "world/Petri.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

bool parseLabel(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole field must be the number, from 1 to 65535. "0", "12a", " 5" and "+5" are all
    // refused, since from_chars accepts no sign or spaces.
    return result.ec == std::errc() && result.ptr == end && value >= 1 && value <= LabelImage::maxLabel;
}

bool parseValue(const std::string& text, float& value)
{
    // For an empty text strtof would stop at its end, and the check below would accept it as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // Trailing text is refused, and so are "nan" and "inf", which strtof accepts.
    return end == text.c_str() + text.size() && std::isfinite(value);
}

std::string siteText(std::size_t site, std::size_t width)
{
    // With width 320, site 645 reads "(row 2, column 5)".
    return "(row " + std::to_string(site / width) + ", column " + std::to_string(site % width) + ")";
}

// Marks with `piece` every site of `label` reachable from `start` through
// direct neighbours, the torus's edges included.
void fillPiece(const Petri& world, const std::vector<std::uint16_t>& labels, std::uint16_t label, std::size_t start,
               std::vector<std::uint8_t>& seen, std::vector<std::size_t>& queue)
{
    const std::size_t width = static_cast<std::size_t>(world.width());
    queue.clear();
    queue.push_back(start);
    seen[start] = 1;
    // Breadth-first: `queue` keeps every site visited, so on return its size is the piece's site
    // count, which prepare compares with the label's sites.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const Site* site = world.sites()[queue[head]];
        for (int direction = 0; direction < Site::directCount; ++direction) {
            const Site* next = world.neighbours(*site)[static_cast<std::size_t>(direction)];
            // Neighbours come from the world's lattice, so a piece may continue across an edge.
            const std::size_t place = static_cast<std::size_t>(next->row) * width + static_cast<std::size_t>(next->col);
            if (seen[place] == 0 && labels[place] == label) {
                seen[place] = 1;
                queue.push_back(place);
            }
        }
    }
}

} // namespace

bool LabelledCells::readMap(const Petri& world, const std::string& mapPath, std::vector<MapLine>& lines,
                            std::vector<int>& columns, std::string& message) const
{
    struct stat status {};
    // A failed stat and a path that is not a regular file give the same message.
    if (::stat(mapPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        message = "cannot read " + mapPath + ": not a regular file";
        return false;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxMapBytes) {
        message = "cannot read " + mapPath + ": larger than " + std::to_string(maxMapBytes) + " bytes";
        return false;
    }
    std::ifstream stream(mapPath);
    if (!stream) {
        message = "cannot read " + mapPath;
        return false;
    }
    const RuleSet& rules = world.rules();
    // One slot for each possible label, 65536 in all. A state of 0 marks a label with no line.
    lines.assign(static_cast<std::size_t>(LabelImage::maxLabel) + 1, MapLine{});
    std::string line;
    int number = 0;
    bool first = true;
    while (std::getline(stream, line)) {
        ++number;
        // Lines ending in CRLF are accepted.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> fields = csvFields(line);
        const std::string where = mapPath + " line " + std::to_string(number);
        // A header is recognised only as the first non-empty line. A later line starting with
        // "label" fails as a label that is not a number.
        if (first && !fields.empty() && fields[0] == "label") {
            first = false;
            if (fields.size() < 2 || fields[1] != "state") {
                message = where + ": the header must begin with label,state";
                return false;
            }
            for (std::size_t i = 2; i < fields.size(); ++i) {
                const int index = rules.variableIndex(fields[i]);
                bool declared = false;
                for (const std::string& name : rules.userVariableNames)
                    declared = declared || name == fields[i];
                // A column must both resolve to a variable index and be among the declared user
                // variables.
                if (index < 0 || !declared) {
                    message = where + ": " + fields[i] + " is not a variable the rules declare (U_VAR)";
                    return false;
                }
                // `columns` keeps the header's order, which is the order of each line's values.
                columns.push_back(index);
            }
            continue;
        }
        first = false;
        // With the header label,state,x every line needs 3 fields. Without a header, only label
        // and state are allowed.
        if (fields.size() != columns.size() + 2) {
            message = where + ": expected " + std::to_string(columns.size() + 2) + " fields, found " +
                      std::to_string(fields.size()) + (columns.empty() && fields.size() > 2
                                                             ? " (extra columns need a header naming the variables)"
                                                             : "");
            return false;
        }
        int label = 0;
        if (!parseLabel(fields[0], label)) {
            message = where + ": the label " + fields[0] + " is not a number from 1 to " +
                      std::to_string(LabelImage::maxLabel);
            return false;
        }
        MapLine& entry = lines[static_cast<std::size_t>(label)];
        // state is set only at the end of a line, and a valid state is never 0, so a nonzero state
        // here means an earlier line used this label.
        if (entry.state != 0) {
            message = where + ": label " + fields[0] + " is named twice";
            return false;
        }
        const int state = rules.stateIndex(fields[1]);
        // A state index of 0 or less is refused.
        if (state <= 0) {
            message = where + ": unknown state " + fields[1] + " for label " + fields[0];
            return false;
        }
        for (std::size_t i = 2; i < fields.size(); ++i) {
            float value = 0.0f;
            if (!parseValue(fields[i], value)) {
                message = where + ": " + fields[i] + " is not a number";
                return false;
            }
            entry.values.push_back(value);
        }
        entry.state = state;
    }
    // Running out of lines sets only eof and fail; bad means the read itself failed.
    if (stream.bad()) {
        message = "cannot read " + mapPath;
        return false;
    }
    return true;
}

bool LabelledCells::prepare(const Petri& world, const std::string& imagePath, const std::string& mapPath,
                            std::string& message)
{
    std::vector<MapLine> lines;
    std::vector<int> columns;
    // The map is read first, so its errors are reported before the picture is opened.
    if (!readMap(world, mapPath, lines, columns, message))
        return false;
    std::vector<std::uint16_t> labels;
    if (!LabelImage::read(imagePath, world.width(), world.height(), labels, message))
        return false;

    // Sites by label, each in row-major order, so that a label's first site
    // is where its first piece starts.
    std::vector<std::vector<std::size_t>> sitesOf(static_cast<std::size_t>(LabelImage::maxLabel) + 1);
    for (std::size_t place = 0; place < labels.size(); ++place)
        if (labels[place] != 0)
            sitesOf[labels[place]].push_back(place);

    const std::size_t width = static_cast<std::size_t>(world.width());
    std::vector<std::uint8_t> seen(labels.size(), 0);
    std::vector<std::size_t> queue;
    std::vector<Labelled> found;
    // Labels are taken in increasing order, so the cells are created in label order, not in the
    // map's line order.
    for (std::size_t label = 1; label < sitesOf.size(); ++label) {
        std::vector<std::size_t>& sites = sitesOf[label];
        if (sites.empty())
            continue;
        const MapLine& line = lines[label];
        // Only labels present in the picture need a line; map lines for absent labels are ignored.
        if (line.state == 0) {
            message = "label " + std::to_string(label) + " of " + imagePath + " has no line in " + mapPath;
            return false;
        }
        // `seen` is shared across labels; the fill follows only sites of this label, so marks left
        // by other labels never block it.
        fillPiece(world, labels, static_cast<std::uint16_t>(label), sites.front(), seen, queue);
        if (queue.size() != sites.size()) {
            // The first site the fill did not reach lies in another piece and is named in the
            // message.
            std::size_t second = sites.front();
            for (const std::size_t site : sites)
                if (seen[site] == 0) {
                    second = site;
                    break;
                }
            message = "label " + std::to_string(label) + " of " + imagePath +
                      " is not one piece in the 4-neighbourhood: the piece at " + siteText(sites.front(), width) +
                      " and the piece at " + siteText(second, width) + " do not touch";
            return false;
        }
        Labelled cell;
        cell.state = line.state;
        for (std::size_t i = 0; i < columns.size(); ++i)
            cell.variables.emplace_back(columns[i], line.values[i]);
        // The site list is moved out, leaving sitesOf's entry empty; it is not used again.
        cell.sites = std::move(sites);
        found.push_back(std::move(cell));
    }
    cells = std::move(found);
    return true;
}

void LabelledCells::place(Petri& world) const
{
    for (const Labelled& labelled : cells) {
        // The cell is created with its site count as the first argument.
        Cell& cell = world.createCell(static_cast<float>(labelled.sites.size()), labelled.state, world.cells());
        for (const std::size_t place : labelled.sites)
            world.transferSite(*world.sites()[place], cell);
        for (const auto& [index, value] : labelled.variables)
            cell.variables()[static_cast<std::size_t>(index)] = value;
    }
}
