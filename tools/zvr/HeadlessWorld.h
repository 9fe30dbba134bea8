#pragma once

#include "world/CellSorterSettings.h"
#include "world/Dish.h"
#include "world/Field.h"
#include "world/LoadedSnapshot.h"
#include "world/Petri.h"
#include "world/WatchedCells.h"
#include "world/WorldSettings.h"
#include "world/WorldSnapshot.h"

#include <cstdint>
#include <sstream>
#include <string>

// The world exactly as the program builds it, without a window: a blank
// field and a dish of the same size (320 x 320 as in the program unless
// asked otherwise) at temperature 1.0 with the default rules, and the
// Blue/Yellow sliders written into it before every iteration as the
// controller does every frame.
class HeadlessWorld {
public:
    // Lattice sides the tools accept. Below the minimum a site's 20
    // neighbours (two sites each way) would no longer all be distinct
    // sites; the maximum keeps memory near 1.4 GB (a 2048 x 2048 dish with 40,000 cells).
    static constexpr int minSide = 16;
    static constexpr int maxSide = 2048;
    static constexpr int defaultSide = 320;

    // Empty when a lattice of width x height sites can be built; otherwise
    // one line saying which sides are accepted.
    static std::string latticeRefusal(int width, int height);

    // Seeds the program-wide generator first, as the program does at start.
    // The world's diagnostics go to standard error. The sides must pass
    // latticeRefusal.
    explicit HeadlessWorld(std::uint32_t seed, int width = defaultSide, int height = defaultSide);
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    // Reads and compiles a rule file. False with a one-line message when the
    // file cannot be read or does not compile (the world then keeps the
    // default rules).
    bool compileRuleFile(const std::string& fileName, std::string& message);

    // Loads a field picture through the same checks as the program's Load
    // Field (FieldImageFile). False with a one-line message saying why when
    // it cannot be read or is refused; the field is then unchanged. As in
    // the program, a picture of another size than the lattice is taken as
    // it is, its top left corner on site (0, 0): sites beyond it lie in
    // zone 0, pixels beyond the lattice are never read.
    bool loadField(const std::string& fileName, std::string& message);

    // Empty when a Blue/Yellow grid of rows x cols cells fits the lattice;
    // otherwise one line saying so and what fits. The page leaves the dish
    // empty for a grid too large; on the command line that would only hide
    // a mistyped count, so the commands refuse it instead.
    std::string gridRefusal(int rows, int cols) const;

    // One iteration of the dish (Dish::step). With a trace stream, the
    // iteration's header and the monitored cell's rule trace go there, as
    // they appear in the program's debug pane.
    void iterate(std::ostream* trace = nullptr);

    // Follows the cell with this id in the rule trace. False when no such
    // cell lives in the world.
    bool monitorCell(int id);

    // Writes the dish with the sliders, "Use Field", the rule file's name and
    // the monitored cell (and a loaded dish's hand-painted one) to a snapshot file (WorldSnapshot). False with a one-line message.
    bool saveState(const std::string& fileName, std::string& message);

    // Replaces the dish, the field, the sliders, "Use Field", the iteration
    // count and the random generator's state by those of a snapshot read
    // before, so that iterating continues the saved run exactly. False with
    // a one-line message, and nothing changed, when the snapshot is refused.
    bool loadState(const LoadedSnapshot& snapshot, std::string& message);
    // The strip count of the sweep that made the dish loaded last (0: the
    // serial sweep, or no dish loaded).
    int loadedSweepStrips() const { return sweepStripsLoaded; }

    // The dish, and its parts under the names the commands use.
    Dish dish;
    Field& field;
    Petri& world;
    WorldSettings& settings;
    CellSorterSettings& sliders;

private:
    std::ostringstream debug;
    // The rule file compiled last, stored with a snapshot.
    std::string ruleFileName;
    int sweepStripsLoaded = 0;
    // The traced cell, and the cells a loaded dish named, saved with the
    // dish as the window saves its own.
    WatchedCells watched;
};
