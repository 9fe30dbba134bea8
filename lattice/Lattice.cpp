#include "lattice/Lattice.h"

#include "lattice/Builtins.h"
#include "lattice/CellHost.h"

#include <algorithm>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

Lattice::Lattice(int latticeWidth, int latticeHeight, CellHost& worldHost, Vec2 mediumLocation, float mediumOrientation)
    : cellHost(worldHost), widthInSites(latticeWidth), heightInSites(latticeHeight),
      substrate(*this, mediumLocation, mediumOrientation), boundarySet(latticeWidth + 4, static_cast<std::size_t>(latticeWidth + 4) * static_cast<std::size_t>(latticeHeight + 4)),
      placeStride(latticeWidth + 4)
{
    storage.resize(static_cast<std::size_t>(widthInSites) * static_cast<std::size_t>(heightInSites));
    sitePointers.resize(storage.size());
    std::size_t next = 0;
    for (int row = 0; row < heightInSites; ++row) {
        for (int col = 0; col < widthInSites; ++col) {
            Site& site = storage[next];
            site.owner = &substrate;
            site.col = col;
            site.row = row;
            sitePointers[next++] = &site;
        }
    }
    ownerByPlace.assign(static_cast<std::size_t>(placeStride) * static_cast<std::size_t>(heightInSites + 4), &substrate);
    tagByPlace.assign(ownerByPlace.size(), substrate.tag());
    shortTagByPlace.assign(ownerByPlace.size(), static_cast<std::uint16_t>(substrate.tag()));
    connectivityByBlock = blockConnectivityTable().data();
    markByPlace.assign(ownerByPlace.size(), 0);
    for (int slot = 0; slot < Site::neighbourCount; ++slot)
        neighbourDelta[static_cast<std::size_t>(slot)] =
            NeighbourLinks::step[slot][0] + NeighbourLinks::step[slot][1] * placeStride;
    for (int slot = 0; slot < Site::directCount; ++slot)
        siteDelta[static_cast<std::size_t>(slot)] = NeighbourLinks::step[slot][0] + NeighbourLinks::step[slot][1] * widthInSites;
}

Lattice::~Lattice() = default;

Vec2 Lattice::torusDelta(Vec2 a, Vec2 b) const
{
    const float halfWidth = static_cast<float>(widthInSites / 2);
    const float halfHeight = static_cast<float>(heightInSites / 2);
    const float hx = std::fabs(a.x - b.x) > halfWidth ? halfWidth : 0.0f;
    const float hy = std::fabs(a.y - b.y) > halfHeight ? halfHeight : 0.0f;
    if (hx == 0.0f && hy == 0.0f)
        return a - b;
    shiftWrapped(a, hx, hy);
    shiftWrapped(b, hx, hy);
    return a - b;
}

ZORVANE_ALWAYS_INLINE void Lattice::setOwnerAt(Site& site, int col, int row, std::size_t place, Cell& newOwner,
                                              std::uint32_t newTag)
{
    site.owner = &newOwner;
    // A site two or more away from every edge has no copy in the margin:
    // its one entry is written without the search for copies.
    if (col >= 2 && col < widthInSites - 2 && row >= 2 && row < heightInSites - 2) {
        ownerByPlace[place] = &newOwner;
        tagByPlace[place] = newTag;
        shortTagByPlace[place] = static_cast<std::uint16_t>(newTag);
    } else {
        setOwnerEntry(col, row, &newOwner);
    }
}

void Lattice::transferSiteDuringSweep(Site& site, std::size_t place, Cell& oldOwner, Cell& newOwner)
{
    noteOwnerChangeInto<std::uint32_t, false>(site.col, site.row, place, newOwner.tag(), boundarySet);
    setOwnerAt(site, site.col, site.row, place, newOwner, newOwner.tag());
    oldOwner.removeSite(site);
    newOwner.addSite(site);
    changedSinceCheckpoint = true;
    membranesMatchOwners = false;
}

namespace {

// The boundary set's insert and erase, noted for later.
struct BoundaryLog {
    std::vector<Lattice::BoundaryChange>& changes;
    void insert(Site* site, std::size_t place) { changes.push_back({site, place}); }
    void erase(std::size_t place) { changes.push_back({nullptr, place}); }
};

} // namespace

void Lattice::transferSiteInStrip(Site& site, int col, int row, std::size_t place, Cell& newOwner,
                                  std::uint32_t newTag, bool shortTags, std::vector<BoundaryChange>& deferred)
{
    BoundaryLog log{deferred};
    if (shortTags)
        noteOwnerChangeInto<std::uint16_t, false>(col, row, place, newTag, log);
    else
        noteOwnerChangeInto<std::uint32_t, false>(col, row, place, newTag, log);
    setOwnerAt(site, col, row, place, newOwner, newTag);
}

void Lattice::applyBoundaryChanges(const std::vector<BoundaryChange>& changes)
{
    // Each change reads its place's entry in the set's table of positions
    // first, and an erase then the lists' slots that entry names: on a
    // large lattice all are scattered. The entries are asked for far ahead,
    // the slots (their entries arrived by then) nearer; a slot asked for
    // may have moved by its turn, which only wastes the fetch.
    constexpr std::size_t farAhead = 16;
    constexpr std::size_t nearAhead = 6;
    const std::size_t count = changes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + farAhead < count)
            boundarySet.prefetchPosition(changes[i + farAhead].place);
        if (i + nearAhead < count && changes[i + nearAhead].site == nullptr)
            boundarySet.prefetchSlot(changes[i + nearAhead].place);
        const BoundaryChange& change = changes[i];
        if (change.site != nullptr)
            boundarySet.insert(change.site, change.place);
        else
            boundarySet.erase(change.place);
    }
}

template <typename Tag>
void Lattice::transferTagDuringSweep(std::size_t place, int col, int row, std::uint32_t newTag)
{
    constexpr bool shortTable = sizeof(Tag) == sizeof(std::uint16_t);
    BoundaryLog log{sweepSetChanges};
    if constexpr (shortTable)
        noteOwnerChangeInto<std::uint16_t, true>(col, row, place, newTag, log);
    else
        noteOwnerChangeInto<std::uint32_t, true>(col, row, place, newTag, log);
    const bool inner = col >= 2 && col < widthInSites - 2 && row >= 2 && row < heightInSites - 2;
    if (inner) {
        shortTagByPlace[place] = static_cast<std::uint16_t>(newTag);
        if constexpr (!shortTable)
            tagByPlace[place] = newTag;
        return;
    }
    forEachOwnerPlace(col, row, [&](std::size_t copy) {
        shortTagByPlace[copy] = static_cast<std::uint16_t>(newTag);
        if constexpr (!shortTable)
            tagByPlace[copy] = newTag;
    });
}

template void Lattice::transferTagDuringSweep<std::uint16_t>(std::size_t, int, int, std::uint32_t);
template void Lattice::transferTagDuringSweep<std::uint32_t>(std::size_t, int, int, std::uint32_t);

const std::uint64_t* Lattice::refreshedMarkBits()
{
    const std::size_t count = markByPlace.size();
    markBits.assign((count + 63) / 64, 0);
    const std::uint8_t* const bytes = markByPlace.data();
    std::uint64_t* const bits = markBits.data();
    std::size_t place = 0;
#if defined(__SSE2__)
    // Sixteen marks (0 or 1) to sixteen bits at a time.
    const __m128i zero = _mm_setzero_si128();
    for (; place + 64 <= count; place += 64) {
        std::uint64_t word = 0;
        for (std::size_t part = 0; part < 4; ++part) {
            const __m128i marks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + place + 16 * part));
            const auto unmarked = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(marks, zero)));
            word |= static_cast<std::uint64_t>(~unmarked & 0xFFFFu) << (16 * part);
        }
        bits[place >> 6] = word;
    }
#endif
    for (; place < count; ++place)
        bits[place >> 6] |= static_cast<std::uint64_t>(bytes[place] != 0) << (place & 63);
    return bits;
}

void Lattice::completeSweepCopies(const std::vector<SweepCopy>& copies)
{
    if (copies.empty())
        return;
    applyBoundaryChanges(sweepSetChanges);
    sweepSetChanges.clear();
    storeMarkBits();
    // Fetching ahead pays where the site records outgrow the caches and
    // costs instructions where they do not.
    if (storage.size() * sizeof(Site) > fetchAheadRecordBytes)
        replaySweepCopies<true>(copies.data(), copies.size());
    else
        replaySweepCopies<false>(copies.data(), copies.size());
    changedSinceCheckpoint = true;
    membranesMatchOwners = false;
}

void Lattice::storeMarkBits()
{
    const std::size_t count = markByPlace.size();
    std::uint8_t* const bytes = markByPlace.data();
    const std::uint64_t* const bits = markBits.data();
    std::size_t place = 0;
#if defined(__SSE2__)
    // Sixteen bits to sixteen marks (0 or 1) at a time: each byte of the
    // low half holds bits 0-7, of the high half bits 8-15, and keeps its own.
    const __m128i own = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    const __m128i one = _mm_set1_epi8(1);
    for (; place + 64 <= count; place += 64) {
        const std::uint64_t word = bits[place >> 6];
        for (std::size_t part = 0; part < 4; ++part) {
            const std::uint64_t low = (word >> (16 * part)) & 0xFFu;
            const std::uint64_t high = (word >> (16 * part + 8)) & 0xFFu;
            const __m128i spread = _mm_set_epi64x(static_cast<long long>(high * 0x0101010101010101u),
                                                  static_cast<long long>(low * 0x0101010101010101u));
            const __m128i marks = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(spread, own), own), one);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + place + 16 * part), marks);
        }
    }
#endif
    for (; place < count; ++place)
        bytes[place] = static_cast<std::uint8_t>((bits[place >> 6] >> (place & 63)) & 1u);
}

template <bool fetchAhead>
void Lattice::replaySweepCopies(const SweepCopy* copies, std::size_t count)
{
    Cell* const* const byTag = tags.cellsByTag().data();
    // The log is known in advance, so the scattered records are asked for
    // well ahead: the sites and cells first, then (once a cell's own record
    // has arrived) the end of its site list and its area.
    constexpr std::size_t farAhead = 16;
    constexpr std::size_t nearAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (fetchAhead && i + farAhead < count) {
            const SweepCopy& ahead = copies[i + farAhead];
            prefetchForWrite(&storage[ahead.site]);
            byTag[ahead.fromTag]->prefetchRecord();
            byTag[ahead.toTag]->prefetchRecord();
        }
        if (fetchAhead && i + nearAhead < count) {
            const SweepCopy& ahead = copies[i + nearAhead];
            byTag[ahead.fromTag]->prefetchSiteBookkeeping();
            byTag[ahead.toTag]->prefetchSiteBookkeeping();
        }
        const SweepCopy& copy = copies[i];
        Site& site = storage[copy.site];
        Cell& newOwner = *byTag[copy.toTag];
        site.owner = &newOwner;
        const int col = site.col;
        const int row = site.row;
        if (col >= 2 && col < widthInSites - 2 && row >= 2 && row < heightInSites - 2) {
            ownerByPlace[copy.place] = &newOwner;
            tagByPlace[copy.place] = copy.toTag;
        } else {
            forEachOwnerPlace(col, row, [&](std::size_t place) {
                ownerByPlace[place] = &newOwner;
                tagByPlace[place] = copy.toTag;
            });
        }
        byTag[copy.fromTag]->removeSite(site);
        newOwner.addSite(site);
    }
}

template <typename Tag, bool bitMarks, class SetChanges>
void Lattice::noteOwnerChangeInto(int col, int row, std::size_t place, std::uint32_t newTag, SetChanges& changes)
{
    const Tag* tagTable;
    if constexpr (sizeof(Tag) == sizeof(std::uint16_t))
        tagTable = shortTagByPlace.data();
    else
        tagTable = tagByPlace.data();
    // Owners (by tag) and marks come from the padded tables. Away from the
    // edges the neighbours' own places are fixed offsets; near the edges
    // they are found across the wrap. Either way their records are found
    // by index, without reading one.
    const bool inner = col >= 1 && col < widthInSites - 1 && row >= 1 && row < heightInSites - 1;
    const std::size_t index = static_cast<std::size_t>(col + row * widthInSites);
    const Tag* const centre = tagTable + place;
    const std::uint32_t oldOwner = *centre;
    Site* direct[Site::directCount];
    std::size_t directPlace[Site::directCount];
    for (int d = 0; d < Site::directCount; ++d) {
        const auto slot = static_cast<std::size_t>(d);
        if (inner) {
            direct[d] = &storage[index + static_cast<std::size_t>(siteDelta[slot])];
            directPlace[d] = place + static_cast<std::size_t>(neighbourDelta[slot]);
        } else {
            direct[d] = NeighbourLinks(storage.data(), widthInSites, heightInSites, col, row)[slot];
            directPlace[d] = ownerPlace(direct[d]->col, direct[d]->row);
        }
    }

    // The conditions are gathered as bit masks over the four directions
    // first (which neighbour belongs to which owner follows no pattern, so
    // branching on each test would often go the wrong way); the changes
    // are then made in direction order, clearing before marking.
    // The owners come from the block masks of ownerTagMask (bit 4 * (dy + 1)
    // + dx + 1 for the entry dx, dy away): a few vector compares instead of
    // twenty scalar ones.
    const unsigned newBlock = ownerTagMask(centre, placeStride, static_cast<Tag>(newTag));
    const unsigned oldBlock = ownerTagMask(centre, placeStride, static_cast<Tag>(oldOwner));
    const unsigned ofNew = directOfBlock(newBlock);
    const unsigned ofOld = directOfBlock(oldBlock);
    unsigned marked = 0;
    for (int d = 0; d < Site::directCount; ++d)
        marked |= static_cast<unsigned>(markAt<bitMarks>(directPlace[d])) << d;
    // A direct neighbour surrounded by the new owner on its three other
    // sides (the fourth is `site`): two of them in the block (its corners
    // and, for east, the entry two away), the others two steps north, south
    // or west of the site.
    const auto isNew = [&](unsigned bit) { return (newBlock >> bit) & 1u; };
    const unsigned northTwo = centre[-2 * placeStride] == newTag;
    const unsigned southTwo = centre[2 * placeStride] == newTag;
    const unsigned westTwo = centre[-2] == newTag;
    const unsigned enclosed = (northTwo & isNew(0) & isNew(2)) | ((isNew(7) & isNew(2) & isNew(10)) << 1) |
                              ((southTwo & isNew(8) & isNew(10)) << 2) | ((westTwo & isNew(0) & isNew(8)) << 3);

    // The site itself turns interior when the new owner surrounds it. A site
    // that was interior to its old owner stays unmarked otherwise: it is
    // marked later, when one of its neighbours leaves its owner.
    if (ofNew == 0xFu) {
        setMark<bitMarks>(place, false);
        changes.erase(place);
    }

    // Neighbours of the new owner that the site now closes in.
    const unsigned cleared = ofNew & marked & enclosed;
    for (unsigned rest = cleared; rest != 0; rest &= rest - 1) {
        const int d = lowestSetBit(rest);
        setMark<bitMarks>(directPlace[d], false);
        changes.erase(directPlace[d]);
    }

    // Neighbours of the old owner now border another owner.
    for (unsigned rest = ofOld & ~(marked & ~cleared); rest != 0; rest &= rest - 1) {
        const int d = lowestSetBit(rest);
        setMark<bitMarks>(directPlace[d], true);
        changes.insert(direct[d], directPlace[d]);
    }
}

void Lattice::clearBoundaryMarks()
{
    std::fill(markByPlace.begin(), markByPlace.end(), 0);
}

void Lattice::returnAllSitesToMedium()
{
    for (Cell* cell : tags.cellsByTag())
        if (cell != nullptr)
            cell->forgetOwnedSites();
    for (Site* site : sitePointers) {
        site->owner = &substrate;
        substrate.addSite(*site);
    }
    std::fill(ownerByPlace.begin(), ownerByPlace.end(), &substrate);
    std::fill(tagByPlace.begin(), tagByPlace.end(), substrate.tag());
    std::fill(shortTagByPlace.begin(), shortTagByPlace.end(), static_cast<std::uint16_t>(substrate.tag()));
    membranesMatchOwners = false;
}

void Lattice::setOwnerEntry(int col, int row, Cell* owner)
{
    forEachOwnerPlace(col, row, [&](std::size_t place) {
        ownerByPlace[place] = owner;
        tagByPlace[place] = owner->tag();
        shortTagByPlace[place] = static_cast<std::uint16_t>(owner->tag());
    });
}

void Lattice::rebuildMembranes()
{
    if (!rebuildMembranesOfListedCells())
        rebuildMembranesSiteBySite();
    membranesDue = false;
    membranesMatchOwners = true;
    // No list names a removed cell any more.
    retiredCells.clear();
}

void Lattice::markMembranesDue()
{
    membranesDue = true;
    retiredCells.clear();
}

bool Lattice::rebuildMembranesOfListedCells()
{
    // Number the listed cells; the medium collects in a bucket of its own.
    const std::size_t cellCount = livingCells.size();
    const std::size_t tagCount = tags.cellsByTag().size();
    rebuildSlotOfTag.assign(tagCount, unlisted);
    if (entryStampOfTag.size() < tagCount) {
        entryStampOfTag.resize(tagCount, 0);
        entryOfTag.resize(tagCount, 0);
    }
    for (std::size_t k = 0; k < cellCount; ++k) {
        Cell& cell = *livingCells[k];
        cell.membranes().clear();
        cell.edgeSites().clear();
        cell.setTouchesMedium(0);
        rebuildSlotOfTag[cell.tag()] = k;
    }
    rebuildSlotOfTag[substrate.tag()] = cellCount;
    ownerNoteEnd.assign(cellCount + 1, 0);

    // Pass 1, over the members in set order: note each cell-owned site and
    // each unit edge to another owner. Only the owner table is read
    // (through the members' places), never the scattered site records, and
    // the notes are written without branching on the owners.
    Cell* const mediumOwner = &substrate;
    const std::vector<Site*>& members = boundarySet.list();
    const std::vector<std::int32_t>& places = boundarySet.placeList();
    const std::size_t count = members.size();
    if (edgeNotes.size() < count)
        edgeNotes.resize(count);
    if (membraneNotes.size() < count * Site::directCount)
        membraneNotes.resize(count * Site::directCount);
    const std::ptrdiff_t stride = placeStride;
    Cell* const* const table = ownerByPlace.data();
    const std::uint32_t* const tagTable = tagByPlace.data();
    const std::size_t* const slotOfTag = rebuildSlotOfTag.data();
    EdgeNote* const edges = edgeNotes.data();
    MembraneNote* const notes = membraneNotes.data();
    std::size_t* const noteCount = ownerNoteEnd.data();
    std::size_t edgeCount = 0;
    std::size_t membraneCount = 0;
    bool allListed = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            Cell* const* ahead = table + places[i + 8];
            prefetchForRead(ahead - stride);
            prefetchForRead(ahead);
            prefetchForRead(ahead + stride);
        }
        Cell* const* const centre = table + places[i];
        Cell* const owner = *centre;
        const std::size_t slot = slotOfTag[tagTable[places[i]]];
        allListed &= slot != unlisted;
        const std::size_t isCell = owner != mediumOwner;
        edges[edgeCount] = {members[i], owner};
        edgeCount += isCell;
        Cell* const direct[Site::directCount] = {centre[-stride], centre[1], centre[stride], centre[-1]};
        std::size_t added = 0;
        int touches = 0;
        for (int direction = 0; direction < Site::directCount; ++direction) {
            Cell* const other = direct[direction];
            notes[membraneCount + added] = {slot, other};
            added += isCell & static_cast<std::size_t>(other != owner);
            touches |= other == mediumOwner;
        }
        membraneCount += added;
        owner->setTouchesMedium(owner->touchesMedium() | (touches & static_cast<int>(isCell)));
        // (An unlisted owner ends the pass below before its count is read.)
        noteCount[slot == unlisted ? cellCount : slot] += added;
    }
    if (!allListed)
        return false;

    // Edge sites per cell, in set order (no duplicates: the set has none).
    for (std::size_t e = 0; e < edgeCount; ++e)
        edges[e].owner->edgeSites().push_back(edges[e].site);

    // Group the membrane notes by owner, keeping their order, ...
    std::size_t start = 0;
    for (std::size_t k = 0; k <= cellCount; ++k) {
        const std::size_t n = noteCount[k];
        noteCount[k] = start;
        start += n;
    }
    if (membranesByOwner.size() < membraneCount)
        membranesByOwner.resize(membraneCount);
    Cell** const grouped = membranesByOwner.data();
    for (std::size_t m = 0; m < membraneCount; ++m)
        grouped[noteCount[notes[m].ownerSlot]++] = notes[m].other;

    // ... then count them per owner, in the order the others were first met.
    // The stamp marks the others already entered in the current list.
    std::size_t begin = 0;
    for (std::size_t k = 0; k < cellCount; ++k) {
        const std::size_t end = noteCount[k];
        std::vector<MembraneEntry>& entries = livingCells[k]->membranes().entries;
        const std::uint64_t stamp = ++membraneStamp;
        for (std::size_t m = begin; m < end; ++m) {
            Cell* const other = grouped[m];
            const std::uint32_t tag = other->tag();
            if (entryStampOfTag[tag] == stamp) {
                ++entries[entryOfTag[tag]].count;
            } else {
                entryStampOfTag[tag] = stamp;
                entryOfTag[tag] = entries.size();
                entries.push_back({other, 1});
            }
        }
        begin = end;
    }
    return true;
}

void Lattice::rebuildMembranesSiteBySite()
{
    for (auto& cell : livingCells) {
        cell->membranes().clear();
        cell->edgeSites().clear();
        cell->setTouchesMedium(0);
    }
    Cell* const mediumOwner = &substrate;
    const std::vector<Site*>& members = boundarySet.list();
    const std::vector<std::int32_t>& places = boundarySet.placeList();
    const std::ptrdiff_t stride = placeStride;
    for (std::size_t i = 0; i < members.size(); ++i) {
        Cell* const* const centre = ownerByPlace.data() + places[i];
        Cell* const owner = *centre;
        if (owner == mediumOwner)
            continue;
        owner->edgeSites().push_back(members[i]);
        Cell* const direct[Site::directCount] = {centre[-stride], centre[1], centre[stride], centre[-1]};
        for (Cell* other : direct) {
            if (other == owner)
                continue;
            if (other == mediumOwner)
                owner->setTouchesMedium(1);
            owner->membranes().addMembrane(other);
        }
    }
}

void Lattice::retireCell(std::unique_ptr<Cell> cell)
{
    retiredCells.push_back(std::move(cell));
}

const std::array<bool, 4096>& Lattice::blockConnectivityTable()
{
    static const std::array<bool, 4096> table = [] {
        // Block bit of each slot: north, east, south, west, then north-west,
        // north-east, south-east, south-west (see ownerTagMask).
        constexpr int blockBit[Site::adjacentCount] = {1, 6, 9, 4, 0, 2, 10, 8};
        std::array<bool, 4096> result{};
        for (unsigned block = 0; block < 4096; ++block) {
            unsigned mask = 0;
            for (int slot = 0; slot < Site::adjacentCount; ++slot)
                mask |= ((block >> blockBit[slot]) & 1u) << slot;
            result[block] = connectivityTable()[mask];
        }
        return result;
    }();
    return table;
}

const std::array<bool, 256>& Lattice::connectivityTable()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> result{};
        // Around the site: north, east, south, west, and for each adjacent
        // pair (north-east, east-south, south-west, west-north) the diagonal
        // slot between them.
        constexpr int diagonalAfter[4] = {5, 6, 7, 4};
        for (unsigned mask = 0; mask < 256; ++mask) {
            int nodes = 0;
            int links = 0;
            for (int d = 0; d < 4; ++d) {
                const bool here = mask & (1u << d);
                const bool next = mask & (1u << ((d + 1) % 4));
                const bool diagonal = mask & (1u << diagonalAfter[d]);
                nodes += here ? 1 : 0;
                links += (here && next && diagonal) ? 1 : 0;
            }
            // A ring of four links is one component, not zero.
            const int components = links == 4 ? 1 : nodes - links;
            result[mask] = components <= 1;
        }
        return result;
    }();
    return table;
}

std::string Lattice::validate() const
{
    std::ostringstream problem;
    const auto at = [](const Site& site) {
        std::ostringstream text;
        text << "(" << site.col << ", " << site.row << ")";
        return text.str();
    };
    const std::vector<Cell*>& byTag = tags.cellsByTag();
    std::vector<int> siteCount(byTag.size(), 0);

    // Owners, by site and across the margin of the padded tables.
    for (int r = -2; r < heightInSites + 2; ++r) {
        for (int c = -2; c < widthInSites + 2; ++c) {
            const Site& site = siteAt((c + widthInSites) % widthInSites, (r + heightInSites) % heightInSites);
            const std::size_t place = ownerPlace(c, r);
            if (ownerByPlace[place] != site.owner || tagByPlace[place] != site.owner->tag() ||
                (shortOwnerTagsValid() && shortTagByPlace[place] != site.owner->tag())) {
                problem << "owner tables disagree with the owner of " << at(site) << " at table column " << c
                        << ", row " << r;
                return problem.str();
            }
        }
    }
    for (const Site* site : sitePointers) {
        const Cell* owner = site->owner;
        if (owner->tag() >= byTag.size() || byTag[owner->tag()] != owner) {
            problem << "the owner of " << at(*site) << " is not the cell of its tag " << owner->tag();
            return problem.str();
        }
        ++siteCount[owner->tag()];

        // Boundary marks.
        if (!onBoundary(*site))
            continue;
        if (!boundarySet.contains(site)) {
            problem << "marked site " << at(*site) << " is not in the boundary set";
            return problem.str();
        }
    }
    // A membrane with neither side marked could never be moved by the copy
    // step. (The mark alone says little more: it stays clear on a site
    // handed over from an owner's inside, and a transfer to the owner a
    // site already has marks that owner's neighbours of it.)
    for (const Site* site : sitePointers) {
        for (std::size_t d = 1; d <= 2; ++d) { // east and south: each pair once
            const Site* other = neighbours(*site)[d];
            if (other->owner != site->owner && !onBoundary(*site) && !onBoundary(*other)) {
                problem << "neither " << at(*site) << " nor " << at(*other)
                        << " is marked, though their owners differ";
                return problem.str();
            }
        }
    }

    // The boundary set's own tables.
    const std::vector<Site*>& members = boundarySet.list();
    const std::vector<std::int32_t>& places = boundarySet.placeList();
    if (places.size() != members.size()) {
        problem << "boundary set has " << members.size() << " members and " << places.size() << " places";
        return problem.str();
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::size_t place = ownerPlace(members[i]->col, members[i]->row);
        if (static_cast<std::size_t>(places[i]) != place ||
            boundarySet.positionAt(place) != static_cast<std::int32_t>(i)) {
            problem << "boundary set member " << i << " " << at(*members[i]) << " is out of step with its place";
            return problem.str();
        }
    }

    // Areas.
    for (std::size_t tag = 0; tag < byTag.size(); ++tag) {
        const Cell* cell = byTag[tag];
        if (cell == nullptr || cell == &substrate)
            continue;
        if (cell->area() != static_cast<float>(siteCount[tag])) {
            problem << "cell " << cell->id() << " has area " << cell->area() << " but owns " << siteCount[tag]
                    << " sites";
            return problem.str();
        }
        // Each listed site is the cell's and knows its place in the list,
        // so the list holds distinct sites; as many as the cell owns.
        const std::vector<Site*>& listed = cell->ownedSites();
        if (listed.size() != static_cast<std::size_t>(siteCount[tag])) {
            problem << "cell " << cell->id() << " lists " << listed.size() << " sites but owns " << siteCount[tag];
            return problem.str();
        }
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (listed[i]->owner != cell || listed[i]->ownerSlot != i) {
                problem << "site " << at(*listed[i]) << " listed by cell " << cell->id() << " at " << i
                        << " is not the cell's or not at its slot";
                return problem.str();
            }
        }
    }

    // Membranes, edge sites and touchesMedium against a rebuild from the set.
    if (!membranesMatchOwners)
        return "";
    for (const auto& entry : livingCells) {
        const Cell& cell = *entry;
        MembraneList expected(const_cast<Cell*>(&cell));
        std::vector<Site*> edges;
        int touches = 0;
        for (Site* site : members) {
            if (site->owner != &cell)
                continue;
            edges.push_back(site);
            for (std::size_t d = 0; d < Site::directCount; ++d) {
                Cell* other = neighbours(*site)[d]->owner;
                if (other == &cell)
                    continue;
                touches |= other == &substrate;
                expected.addMembrane(other);
            }
        }
        bool same = expected.entries.size() == cell.membranes().entries.size();
        for (std::size_t i = 0; same && i < expected.entries.size(); ++i)
            same = expected.entries[i].other == cell.membranes().entries[i].other &&
                   expected.entries[i].count == cell.membranes().entries[i].count;
        if (!same || edges != cell.edgeSites() || touches != cell.touchesMedium()) {
            problem << "membranes, edge sitePointers or substrate contact of cell " << cell.id()
                    << " differ from a rebuild";
            return problem.str();
        }
    }
    return "";
}
