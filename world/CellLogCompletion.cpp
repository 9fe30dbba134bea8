#include "world/CellLogCompletion.h"

#include "lattice/Builtins.h"
#include "lattice/Lattice.h"
#include "lattice/Site.h"

#include <algorithm>

// The slot table of the cell that takes its steps (see the class comment).
class CellLogCompletion::RunSlots final : public Cell::SlotKeeper {
public:
    // Empties the table for a cell of `stepCount` steps; each step writes
    // at most two slots.
    void begin(std::size_t stepCount)
    {
        std::size_t size = 16;
        while (size < 4 * stepCount)
            size *= 2;
        if (table.size() < size)
            table.assign(size, Entry{});
        mask = size - 1;
    }

    // The slots of the sites the cell holds at the phase's end into kept;
    // empties the table.
    void end()
    {
        for (const std::size_t at : used) {
            Entry& entry = table[at];
            if (entry.keeps)
                kept.push_back({entry.site, entry.slot});
            entry = Entry{};
        }
        used.clear();
    }

    std::uint32_t slotOf(const Site& site) override
    {
        const Entry& entry = table[find(&site)];
        return entry.site != nullptr ? entry.slot : site.ownerSlot;
    }

    void setSlot(Site& site, std::uint32_t slot) override
    {
        if (!owner->changedHands(site)) {
            site.ownerSlot = slot;
            return;
        }
        const std::size_t at = find(&site);
        Entry& entry = table[at];
        if (entry.site == nullptr) {
            entry.site = &site;
            used.push_back(at);
        }
        entry.slot = slot;
        // A gain sets whether the cell keeps the site; the cell's later
        // writes of the slot are moves within its list.
        if (&site == step->site && step->gains)
            entry.keeps = step->keeps;
    }

    const CellLogCompletion* owner = nullptr;
    // The step the cell is taking.
    const Step* step = nullptr;
    // The slots of the sites the group's cells hold at the phase's end.
    std::vector<std::pair<Site*, std::uint32_t>> kept;

private:
    struct Entry {
        Site* site = nullptr;
        std::uint32_t slot = 0;
        bool keeps = false;
    };

    std::size_t find(const Site* site) const
    {
        std::size_t at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(site) >> 5) * 0x9E3779B97F4A7C15ULL >> 40) & mask;
        while (table[at].site != nullptr && table[at].site != site)
            at = (at + 1) & mask;
        return at;
    }

    std::vector<Entry> table;
    std::vector<std::size_t> used;
    std::size_t mask = 0;
};

CellLogCompletion::CellLogCompletion(Lattice& home, int groups)
    : lattice(home), sites(home.siteRecords()), groupCount(std::max(groups, 1)),
      changedBits((static_cast<std::size_t>(home.width()) * static_cast<std::size_t>(home.height()) + 63) / 64, 0),
      groupStart(static_cast<std::size_t>(groupCount) + 1, 0), runSlots(static_cast<std::size_t>(groupCount))
{
    for (RunSlots& slots : runSlots)
        slots.owner = this;
}

CellLogCompletion::~CellLogCompletion() = default;

void CellLogCompletion::gather(const std::vector<const CopySweep::ChangeLog*>& logs)
{
    // Counting sort by tag: the steps of each cell, then each cell's place
    // in the steps. (The medium keeps no list, area or centroid.)
    const std::uint32_t tagCount = static_cast<std::uint32_t>(lattice.cellTags().cellsByTag().size());
    const std::uint32_t mediumTag = lattice.medium().tag();
    stepStart.assign(static_cast<std::size_t>(tagCount) + 1, 0);
    for (const CopySweep::ChangeLog* log : logs)
        for (const CopySweep::ChangeLog::Transfer& copy : log->transfers) {
            ++stepStart[copy.fromTag + 1];
            ++stepStart[copy.toTag + 1];
        }
    stepStart[mediumTag + 1] = 0;
    for (std::uint32_t tag = 0; tag < tagCount; ++tag)
        stepStart[tag + 1] += stepStart[tag];
    steps.resize(stepStart[tagCount]);

    // The transfers from the last back, each cell's steps filled from the
    // back of its range, keep every cell's steps in the order they
    // happened; the first time a site is met this way is its last copy.
    nextStep.assign(stepStart.begin() + 1, stepStart.end());
    for (auto log = logs.rbegin(); log != logs.rend(); ++log) {
        const std::vector<CopySweep::ChangeLog::Transfer>& transfers = (*log)->transfers;
        for (auto copy = transfers.rbegin(); copy != transfers.rend(); ++copy) {
            std::uint64_t& word = changedWord(*copy->site);
            const std::uint64_t bit = changedBit(*copy->site);
            const bool last = (word & bit) == 0;
            word |= bit;
            if (copy->toTag != mediumTag)
                steps[--nextStep[copy->toTag]] = {copy->site, true, last};
            if (copy->fromTag != mediumTag)
                steps[--nextStep[copy->fromTag]] = {copy->site, false, false};
        }
    }

    // Groups of about equal step counts, in tag order.
    const std::size_t total = steps.size();
    std::uint32_t tag = 0;
    for (int group = 0; group < groupCount; ++group) {
        groupStart[static_cast<std::size_t>(group)] = tag;
        const std::size_t until = total * static_cast<std::size_t>(group + 1) / static_cast<std::size_t>(groupCount);
        while (tag < tagCount && stepStart[tag] < until)
            ++tag;
    }
    groupStart[static_cast<std::size_t>(groupCount)] = tagCount;
}

void CellLogCompletion::complete(int group)
{
    Cell* const* const cellByTag = lattice.cellTags().cellsByTag().data();
    RunSlots& slots = runSlots[static_cast<std::size_t>(group)];
    const std::uint32_t first = groupStart[static_cast<std::size_t>(group)];
    const std::uint32_t last = groupStart[static_cast<std::size_t>(group) + 1];
    // The cells lie scattered, and so do the sites: the cells are fetched
    // some tags ahead, their lists and variables fewer, the sites some
    // steps ahead.
    constexpr std::uint32_t cellsAhead = 8;
    constexpr std::uint32_t listsAhead = 4;
    constexpr std::uint32_t sitesAhead = 8;
    const std::uint32_t stepEnd = stepStart[last];
    for (std::uint32_t tag = first; tag < last; ++tag) {
        if (tag + cellsAhead < last && stepStart[tag + cellsAhead] != stepStart[tag + cellsAhead + 1])
            prefetchForRead(cellByTag[tag + cellsAhead]);
        if (tag + listsAhead < last && stepStart[tag + listsAhead] != stepStart[tag + listsAhead + 1]) {
            const Cell* ahead = cellByTag[tag + listsAhead];
            prefetchForRead(ahead->variables().data() + ACTUAL_AREA);
            if (!ahead->ownedSites().empty())
                prefetchForRead(&ahead->ownedSites().back());
        }
        const std::uint32_t begin = stepStart[tag];
        const std::uint32_t end = stepStart[tag + 1];
        if (begin == end)
            continue;
        Cell& cell = *cellByTag[tag];
        slots.begin(end - begin);
        for (std::uint32_t k = begin; k < end; ++k) {
            if (k + sitesAhead < stepEnd)
                prefetchForRead(steps[k + sitesAhead].site);
            const Step& step = steps[k];
            slots.step = &step;
            if (step.gains)
                cell.addSiteKeeping(*step.site, slots);
            else
                cell.removeSiteKeeping(*step.site, slots);
        }
        slots.end();
    }
}

void CellLogCompletion::finish(int group)
{
    RunSlots& slots = runSlots[static_cast<std::size_t>(group)];
    for (const auto& [site, slot] : slots.kept)
        site->ownerSlot = slot;
    slots.kept.clear();
    // Every site that changed hands has a step in some group: each group
    // clears the bits of its own steps' sites, atomically, as two groups'
    // sites may share a word.
    const std::uint32_t first = stepStart[groupStart[static_cast<std::size_t>(group)]];
    const std::uint32_t last = stepStart[groupStart[static_cast<std::size_t>(group) + 1]];
    for (std::uint32_t k = first; k < last; ++k) {
        const Site& site = *steps[k].site;
        __atomic_fetch_and(&changedWord(site), ~changedBit(site), __ATOMIC_RELAXED);
    }
}
