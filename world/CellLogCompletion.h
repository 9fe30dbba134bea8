#pragma once

#include "lattice/Cell.h"
#include "world/CopySweep.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Lattice;
class Site;

// Brings the cells up to date with the copies that the strips of one phase
// of a strip sweep logged: each cell's site list, area and centroid take
// the cell's own removeSite and addSite steps in the order the copies
// happened, as if the logs were replayed copy by copy, but cell after cell,
// so that a cell's record, list and variables are fetched once, not at
// every copy that touches it.
//
// What cells share are the slots of the sites that changed hands
// (Site::ownerSlot, the site's place in its owner's list): a cell reads
// and writes those in a table of its own while it takes its steps, reading
// a slot it has not written from the site, where it stays as the phase
// began, and the cell that holds the site at the phase's end writes it back
// in finish. The slots of sites no copy touched are their owner's alone and
// written at once. So the cells of different groups (tag ranges) can be
// brought up to date on different threads at the same time.
class CellLogCompletion {
public:
    // For the cells of `lattice`, which must outlive it, in `groups` groups.
    CellLogCompletion(Lattice& lattice, int groups);
    ~CellLogCompletion();
    CellLogCompletion(const CellLogCompletion&) = delete;
    CellLogCompletion& operator=(const CellLogCompletion&) = delete;

    // Sorts the transfers of `logs`, taken in that order, into the cells'
    // steps. Call before complete; the logs must not change until finish.
    void gather(const std::vector<const CopySweep::ChangeLog*>& logs);
    // Takes the steps of the cells of group `group` (0 to groups - 1; the
    // groups share the steps out about evenly). Different groups may run
    // on different threads at once.
    void complete(int group);
    // Writes the slots of the sites that changed hands whose cells at the
    // phase's end are in group `group`. Only once every group is complete;
    // then different groups may run on different threads at once.
    void finish(int group);

    int groups() const { return groupCount; }

private:
    // One step of a cell: `site` joins it (gains) or leaves it; `keeps`:
    // this gain is the site's last copy of the phase.
    struct Step {
        Site* site;
        bool gains;
        bool keeps;
    };
    // The slots one group's cell writes for sites that changed hands,
    // while it takes its steps (an open-addressing table sized for the
    // cell's steps), and what the group's cells keep at the phase's end.
    class RunSlots;

    // The word of changedBits that holds the site's bit, and the bit.
    std::uint64_t& changedWord(const Site& site) { return changedBits[static_cast<std::size_t>(&site - sites) >> 6]; }
    std::uint64_t changedBit(const Site& site) const
    {
        return std::uint64_t{1} << (static_cast<std::size_t>(&site - sites) & 63);
    }
    bool changedHands(const Site& site) const
    {
        return (changedBits[static_cast<std::size_t>(&site - sites) >> 6] & changedBit(site)) != 0;
    }

    Lattice& lattice;
    Site* sites;
    int groupCount;
    // Each cell's steps, by tag: steps[stepStart[tag] .. stepStart[tag + 1]).
    std::vector<std::uint32_t> stepStart;
    std::vector<Step> steps;
    // gather's place of each cell's next step, filled from the back.
    std::vector<std::uint32_t> nextStep;
    // One bit a site: the site was copied during the phase.
    std::vector<std::uint64_t> changedBits;
    // The first tag of each group, and the end of the last.
    std::vector<std::uint32_t> groupStart;
    std::vector<RunSlots> runSlots;
};
