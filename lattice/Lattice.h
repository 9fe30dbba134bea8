#pragma once

#include "lattice/BoundarySet.h"
#include "lattice/Builtins.h"
#include "lattice/Cell.h"
#include "lattice/CellTags.h"
#include "lattice/HugePageAllocator.h"
#include "lattice/Medium.h"
#include "lattice/NeighbourLinks.h"
#include "lattice/OwnerTagMask.h"
#include "lattice/Site.h"
#include "lattice/Vec2.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

class CellHost;

// The W x H torus of sites with its medium and cells: storage, wrap-around
// geometry, the one way a site changes owner, boundary marks and membranes.
// The world derives from it and adds the model on top.
class Lattice {
public:
    // Every site owned by the medium. `host` answers the cells' questions
    // about the world; it is only stored here, never called during
    // construction. The medium's presumed frame is given explicitly.
    Lattice(int widthInSites, int heightInSites, CellHost& host, Vec2 mediumLocation = {}, float mediumOrientation = 0.0f);
    virtual ~Lattice();

    Lattice(const Lattice&) = delete;
    Lattice& operator=(const Lattice&) = delete;

    // `sites` holds the records in storage order, so the record is found
    // by index without reading the pointer table.
    Site& siteAt(int col, int row) { return storage[static_cast<std::size_t>(col + row * widthInSites)]; }
    const Site& siteAt(int col, int row) const { return storage[static_cast<std::size_t>(col + row * widthInSites)]; }

    // The site under a continuous position already wrapped into the
    // lattice. A coordinate that rounding left exactly on the far edge is
    // taken as the wrapped-around 0.
    Site& siteUnder(Vec2 point)
    {
        int col = static_cast<int>(point.x);
        int row = static_cast<int>(point.y);
        if (col >= widthInSites) col -= widthInSites;
        if (col < 0) col += widthInSites;
        if (row >= heightInSites) row -= heightInSites;
        if (row < 0) row += heightInSites;
        return siteAt(col, row);
    }

    // The 20 neighbours of `site` in slot order, across the wrap (see
    // NeighbourLinks). Worked out from the site's position on each call;
    // the hot loops read the owner tables at neighbourOffsets() instead.
    NeighbourLinks neighbours(const Site& site) const
    {
        // The links hand out records as the lattice's own pointers do.
        return NeighbourLinks(const_cast<Site*>(storage.data()), widthInSites, heightInSites, site.col, site.row);
    }

    // Geometry on the torus, in 32-bit floats.
    void shiftWrapped(Vec2& point, float dx, float dy) const
    {
        point.x += dx;
        point.y += dy;
        wrap(point);
    }
    void unshiftWrapped(Vec2& point, float dx, float dy) const
    {
        point.x -= dx;
        point.y -= dy;
        wrap(point);
    }
    // Displacement from b to a, the short way across the wrap.
    Vec2 torusDelta(Vec2 a, Vec2 b) const;
    // Displacement from a point to the site's integer corner.
    Vec2 offsetToSite(Vec2 point, const Site& site) const
    {
        return {axisOffset(point.x, site.col, widthInSites), axisOffset(point.y, site.row, heightInSites)};
    }

    // The only way a site changes owner. A membrane rebuild that is due is
    // carried out first, so that readers until the next checkpoint find the
    // lists as they stood at the last one.
    void transferSite(Site& site, Cell& newOwner)
    {
        refreshMembranes();
        transferSiteDuringSweep(site, newOwner);
    }
    // A change of the boundary set noted by a strip of a parallel sweep (or
    // by a serial sweep that logs its copies), made later by
    // applyBoundaryChanges.
    struct BoundaryChange {
        // The member to insert, or null to erase the member at `place`.
        Site* site;
        std::size_t place;
    };
    // transferSiteDuringSweep for a sweep that runs several strips of the
    // lattice at once, each on its own thread: only what the strip's own
    // columns hold is written (the owner tables, the site's owner, the
    // boundary marks); the boundary set changes go to `deferred` and the
    // cells' site lists, areas and centroids are left to the caller (through
    // Cell::addSite and removeSite, or their Keeping forms), both to be made
    // afterwards in a fixed order. The caller gives the site's position
    // (col, row) and the new owner's tag, so that away from the edges the
    // copy reads neither the site record nor the cell (on a large lattice
    // both are rarely in cache); with `shortTags` the owners around are
    // read from the 16-bit tag table (valid while shortOwnerTagsValid()).
    void transferSiteInStrip(Site& site, int col, int row, std::size_t place, Cell& newOwner, std::uint32_t newTag,
                             bool shortTags, std::vector<BoundaryChange>& deferred);
    // Makes noted changes of the boundary set, in their order.
    void applyBoundaryChanges(const std::vector<BoundaryChange>& changes);
    // Marks the lattice changed once the cells of a phase's transfers in
    // strips have been brought up to date, when there was at least one.
    void noteStripTransfersCompleted()
    {
        changedSinceCheckpoint = true;
        membranesMatchOwners = false;
    }

    // A copy of the serial sweep whose cell bookkeeping waits for
    // completeSweepCopies: the site at `place` went from the cell tagged
    // `fromTag` to the one tagged `toTag`.
    struct SweepCopy {
        std::uint32_t place;
        // The site's index in siteRecords(), which spares the replay a
        // division of the place.
        std::uint32_t site;
        std::uint32_t fromTag;
        std::uint32_t toTag;
    };
    // The part of a copy to the cell tagged `newTag` of the site at (col,
    // row) and `place` that the rest of the sweep reads back: the mark bits
    // (see refreshedMarkBits) and the tag table the sweep reads (Tag: the
    // 16-bit one, or the 32-bit one, which also writes the 16-bit one).
    // The mark table, the boundary set (its changes are logged), the site
    // records' owners, the owner-pointer table, the 32-bit tags after
    // a 16-bit sweep and the cells' lists, areas and centroids wait for
    // completeSweepCopies. Nothing may read those in between.
    template <typename Tag>
    void transferTagDuringSweep(std::size_t place, int col, int row, std::uint32_t newTag);
    // The rest of each logged copy, in their order: the boundary set's
    // changes, the mark table from the bits, then the same removeSite and
    // addSite calls, so the same additions in the same order, as a
    // transferSiteDuringSweep per copy.
    void completeSweepCopies(const std::vector<SweepCopy>& copies);
    // completeSweepCopies, with its scattered records fetched ahead or not.
    template <bool fetchAhead>
    void replaySweepCopies(const SweepCopy* copies, std::size_t count);

    // Sets the site's boundary mark and makes it a member of the set.
    void markBoundary(Site& site)
    {
        const std::size_t place = ownerPlace(site.col, site.row);
        markByPlace[place] = 1;
        boundarySet.insert(&site, place);
    }
    // Clears every boundary mark; the set keeps its members.
    void clearBoundaryMarks();
    void rebuildMembranes();

    // The membrane lists, edge sites and touchesMedium marks are rebuilt on
    // demand. A checkpoint that finds the lattice changed only marks them
    // due; the first reader rebuilds them (Cell::refreshedMembranes and its
    // siblings call refreshMembranes), and so does any change of owner
    // other than the copy sweep's. Readers therefore see exactly what an
    // immediate rebuild would have given them, while iterations whose
    // rules never look at membranes skip the rebuild altogether.
    void refreshMembranes()
    {
        if (membranesDue)
            rebuildMembranes();
    }
    void markMembranesDue();
    bool membranesAreDue() const { return membranesDue; }
    // Would `owner` stay locally connected around `site`? (The medium always does.)
    bool keepsLocalConnectivity(const Site& site, const Cell* owner) const
    {
        if (owner == &substrate)
            return true;
        const NeighbourLinks around = neighbours(site);
        unsigned mask = 0;
        for (int slot = 0; slot < Site::adjacentCount; ++slot)
            mask |= static_cast<unsigned>(around[static_cast<std::size_t>(slot)]->owner == owner) << slot;
        return connectivityTable()[mask];
    }

    // Place of the site (col, row) in `owners`.
    std::size_t ownerPlace(int col, int row) const
    {
        return static_cast<std::size_t>((row + 2) * placeStride + col + 2);
    }

    // keepsLocalConnectivity for the owner tagged `tag`, with `centre` the
    // site's entry in ownerTags. Whether the owner is the medium (which always passes)
    // follows no pattern in the copy sweep, so it enters without a branch.
    bool keepsLocalConnectivityOfTag(const std::uint32_t* centre, std::uint32_t tag) const
    {
        return (tag == substrate.tag()) | connectivityByBlock[ownerTagMask(centre, placeStride, tag)];
    }
    // The same on the 16-bit tag table (shortOwnerTags).
    bool keepsLocalConnectivityOfTag(const std::uint16_t* centre, std::uint32_t tag) const
    {
        return (tag == substrate.tag()) |
               connectivityByBlock[ownerTagMask(centre, placeStride, static_cast<std::uint16_t>(tag))];
    }

    // The same test from the block mask of ownerTagMask(centre, stride,
    // tag), for a caller that reads other bits of that mask too.
    bool keepsLocalConnectivityOfBlock(unsigned block, std::uint32_t tag) const
    {
        return (tag == substrate.tag()) | connectivityByBlock[block];
    }
    // The table behind keepsLocalConnectivityOfBlock (by the 12-bit block
    // mask), for a loop that keeps it in a register across its own stores.
    const bool* blockConnectivity() const { return connectivityByBlock; }

    // transferSite without the due rebuild, for the copy sweep: nothing
    // reads a membrane list between a sweep and the checkpoint after it, so
    // a rebuild due when the sweep starts is simply overtaken.
    void transferSiteDuringSweep(Site& site, Cell& newOwner)
    {
        transferSiteDuringSweep(site, ownerPlace(site.col, site.row), *site.owner, newOwner);
    }
    // The same for the site at `place` in the owner tables, whose owner
    // the caller already knows (`oldOwner`, the site's owner).
    void transferSiteDuringSweep(Site& site, std::size_t place, Cell& oldOwner, Cell& newOwner);

    // The site records in row-major order (siteRecords()[col + row * width]).
    Site* siteRecords() { return storage.data(); }
    // Offsets in the owner tables of the 20 neighbours, in slot order.
    const std::array<int, Site::neighbourCount>& neighbourOffsets() const { return neighbourDelta; }

    // Checks that the facts kept in several places agree, and returns the
    // first disagreement found as text (empty when all agree):
    //  - each site's owner, its entries in `owners` and `ownerTags` (with
    //    their copies in the margin) and the owner's tag;
    //  - each site's boundary mark and its entry in `boundaryMarks`; every
    //    marked site is a member of boundarySites() (unmarked ones may be
    //    too); of two direct neighbours with different owners, at least one
    //    is marked;
    //  - the set's member, place and position tables;
    //  - the area of every cell other than the medium and its site count;
    //  - while no owner has changed since the last rebuild, each listed
    //    cell's membrane list, edge sites and touchesMedium and what a
    //    rebuild would give.
    // Membranes are not checked for symmetry: a site handed over from a
    // cell's inside stays out of the set, so a cell placed over another
    // may be listed by one side only.
    // Walks the whole lattice: for tests and Debug builds.
    std::string validate() const;

    // Every site back to the medium, marks and boundary set untouched.
    void returnAllSitesToMedium();

    // Cells destroyed outside the lattice's own bookkeeping must wait until
    // no membrane list that may still be read can name them: park them
    // here; the next rebuildMembranes or markMembranesDue (after which no
    // list is read before it is rebuilt) or releaseRetiredCells frees them.
    void retireCell(std::unique_ptr<Cell> cell);
    void releaseRetiredCells() { retiredCells.clear(); }

    // Where the core writes its diagnostic reports (a division that found
    // no seed, an impossible area change), which are meant for a person and
    // not part of any result. Standard output by default, as the window
    // program has it; a tool whose standard output carries results sends
    // them elsewhere. Null discards them. The stream must outlive its use.
    void setDiagnostics(std::ostream* stream) { diagnosticStream = stream; }
    std::ostream* diagnostics() const { return diagnosticStream; }

    // The cells by tag: each cell takes a tag here on construction and
    // gives it back on destruction.
    CellTags& cellTags() { return tags; }
    const CellTags& cellTags() const { return tags; }
    // The padded owner tables, by place (see ownerPlace); the copy step
    // reads them directly. Row length of the tables:
    int ownerStride() const { return placeStride; }
    // Site::owner of every site and of its copies in the margin.
    const HugePageVector<Cell*>& owners() const { return ownerByPlace; }
    // The same owners by tag.
    const HugePageVector<std::uint32_t>& ownerTags() const { return tagByPlace; }
    // The same tags in 16 bits, valid while shortOwnerTagsValid(): the copy
    // sweep reads these, half the bytes of ownerTags() per neighbourhood.
    const HugePageVector<std::uint16_t>& shortOwnerTags() const
    {
        return shortTagByPlace;
    }
    // Whether every tag handed out so far fits in 16 bits. The count of
    // tags never shrinks, so while this holds every entry of
    // shortOwnerTags() was written from a tag that fitted.
    bool shortOwnerTagsValid() const { return tags.cellsByTag().size() <= shortTagLimit; }
    // The boundary marks again, one bit a place (bit place % 64 of word
    // place / 64), brought up to date from boundaryMarks() by this call
    // and then kept by transferTagDuringSweep alone (which leaves the
    // table itself to completeSweepCopies): for a sweep that logs its
    // copies, which reads an eighth of the bytes per mark. Stale after any
    // other change of a mark.
    const std::uint64_t* refreshedMarkBits();
    // The boundary marks by the site's own place (the margin stays 0): 1
    // where the site's owner may lose it to a copy, as far as the
    // neighbours tell.
    const HugePageVector<std::uint8_t>& boundaryMarks() const { return markByPlace; }
    // The site's boundary mark. (Stale while a sweep that logs its copies
    // runs, like the site's owner.)
    bool onBoundary(const Site& site) const { return markByPlace[ownerPlace(site.col, site.row)] != 0; }

    // What the cells ask of the world they live in.
    CellHost& host() const { return cellHost; }

    // Columns and rows of the torus.
    int width() const { return widthInSites; }
    int height() const { return heightInSites; }
    // The substrate that owns every site no cell owns.
    Medium& medium() { return substrate; }
    const Medium& medium() const { return substrate; }
    // Every site in row-major order (sites()[col + row * width()]).
    const HugePageVector<Site*>& sites() const { return sitePointers; }
    // The sites that may lie on a cell boundary: the copy step visits
    // only these.
    BoundarySet& boundarySites() { return boundarySet; }
    const BoundarySet& boundarySites() const { return boundarySet; }
    // Whether a site has changed owner since the last checkpoint cleared it.
    bool latticeChanged() const { return changedSinceCheckpoint; }
    void setLatticeChanged(bool value) { changedSinceCheckpoint = value; }
    // The living cells in creation order.
    std::vector<std::unique_ptr<Cell>>& cells() { return livingCells; }
    const std::vector<std::unique_ptr<Cell>>& cells() const { return livingCells; }

private:
    // Declared before every cell so that it outlives them all.
    CellTags tags;
    // Declared before the medium, which asks it for its store sizes.
    CellHost& cellHost;

    int widthInSites;
    int heightInSites;
    Medium substrate;
    HugePageVector<Site*> sitePointers;
    BoundarySet boundarySet;
    bool changedSinceCheckpoint = false;
    std::vector<std::unique_ptr<Cell>> livingCells;

    // Site::owner of every site, kept equal to it by every change of owner;
    // read by the hot loops. Row-major with a margin of two sites on every
    // side that repeats the owners across the wrap, so that the whole
    // 20-neighbourhood of any site is at fixed offsets from its place
    // (ownerPlace) without wrap-around tests.
    int placeStride;
    HugePageVector<Cell*> ownerByPlace;
    // The same table as Cell::tag, for comparing several owners at once.
    HugePageVector<std::uint32_t> tagByPlace;
    // tagByPlace in 16 bits (truncated, so meaningful only while every tag
    // fits), written wherever tagByPlace is.
    static constexpr std::size_t shortTagLimit = std::size_t{1} << 16;
    HugePageVector<std::uint16_t> shortTagByPlace;
    // blockConnectivityTable(), looked up once for the hot loops.
    const bool* connectivityByBlock;
    // The boundary mark of each site, by owner-table place (its own place,
    // not the copies in the margin): the only record of the marks (see
    // onBoundary). Set only through the lattice (noteOwnerChangeInto,
    // markBoundary, clearBoundaryMarks).
    HugePageVector<std::uint8_t> markByPlace;
    // See refreshedMarkBits.
    HugePageVector<std::uint64_t> markBits;
    // markByPlace from markBits, once a sweep that kept the bits alone ends.
    void storeMarkBits();
    // The mark at `place`, read from or written to markBits (bitMarks) or
    // markByPlace: the one place either is spelled for noteOwnerChangeInto.
    template <bool bitMarks>
    bool markAt(std::size_t place) const
    {
        if constexpr (bitMarks)
            return ((markBits[place >> 6] >> (place & 63)) & 1u) != 0;
        else
            return markByPlace[place] != 0;
    }
    template <bool bitMarks>
    void setMark(std::size_t place, bool marked)
    {
        if constexpr (bitMarks) {
            const std::uint64_t bit = std::uint64_t{1} << (place & 63);
            markBits[place >> 6] = marked ? markBits[place >> 6] | bit : markBits[place >> 6] & ~bit;
        } else {
            markByPlace[place] = marked ? 1 : 0;
        }
    }
    // The boundary set's inserts and erases of a sweep that logs its copies,
    // in their order, made by completeSweepCopies: applyBoundaryChanges
    // asks for the scattered entries each one touches well before it comes
    // (made as the sweep went, nearly every one waited for them).
    std::vector<BoundaryChange> sweepSetChanges;

    void wrap(Vec2& point) const
    {
        const float w = static_cast<float>(widthInSites);
        const float h = static_cast<float>(heightInSites);
        if (point.x < 0.0f || point.x >= w) {
            point.x = std::fmod(point.x, w);
            if (point.x < 0.0f)
                point.x += w;
        }
        if (point.y < 0.0f || point.y >= h) {
            point.y = std::fmod(point.y, h);
            if (point.y < 0.0f)
                point.y += h;
        }
    }

    static float axisOffset(float p, int coordinate, int size)
    {
        const int truncated = static_cast<int>(p);
        if (size / 2 > std::abs(coordinate - truncated))
            return static_cast<float>(coordinate) - p;
        if (coordinate > truncated)
            return static_cast<float>(coordinate - size) - p;
        if (coordinate < truncated)
            return static_cast<float>(coordinate + size) - p;
        return 0.0f;
    }

    // rebuildMembranes for owners that are all in the cell list or the
    // medium; false (and nothing changed but touchesMedium marks) when a
    // site owner is not.
    bool rebuildMembranesOfListedCells();
    // rebuildMembranes one site and one neighbour at a time.
    void rebuildMembranesSiteBySite();

    // Site records beyond this many bytes are fetched ahead when the
    // sweep's log is replayed (about what the second-level cache holds).
    static constexpr std::size_t fetchAheadRecordBytes = std::size_t{1} << 20;

    // Sets the owner-table entry of (col, row) and its copies in the margin.
    void setOwnerEntry(int col, int row, Cell* owner);
    // The site's owner and its entries in the owner tables (place: the
    // site's own, at (col, row); newTag: newOwner's tag), for a copy; forced
    // inline into the copy paths of Lattice.cpp, its only callers.
    void setOwnerAt(Site& site, int col, int row, std::size_t place, Cell& newOwner, std::uint32_t newTag);
    // Calls visit(place) for every place of the padded tables whose wrapped
    // coordinates are (col, row): the site's own and its copies in the
    // margin.
    template <class Visit>
    void forEachOwnerPlace(int col, int row, Visit visit) const
    {
        int firstCol = col;
        while (firstCol - widthInSites >= -2)
            firstCol -= widthInSites;
        int firstRow = row;
        while (firstRow - heightInSites >= -2)
            firstRow -= heightInSites;
        for (int r = firstRow; r <= heightInSites + 1; r += heightInSites)
            for (int c = firstCol; c <= widthInSites + 1; c += widthInSites)
                visit(ownerPlace(c, r));
    }
    // The boundary bookkeeping of a copy of the site at (col, row) and
    // `place` to the cell tagged `newTag`, made while the site still has its
    // old owner: the marks of the site and its direct neighbours, and the
    // boundary set's changes through `changes` (the set itself, or a log
    // with the same insert and erase). Owners are read from the
    // tag table of Tag's width; with `bitMarks` the marks are read from
    // markBits and written there instead of the table.
    // Inlined into its few callers: a call of its own cost each copy more
    // than its body's growth.
    template <typename Tag, bool bitMarks, class SetChanges>
    ZORVANE_ALWAYS_INLINE void noteOwnerChangeInto(int col, int row, std::size_t place, std::uint32_t newTag,
                                                   SetChanges& changes);

protected:
    // keepsLocalConnectivity by the owned-mask of slots 0-7 (bit = slot).
    static const std::array<bool, 256>& connectivityTable();
    // The same test by the 12-bit block mask of ownerTagMask.
    static const std::array<bool, 4096>& blockConnectivityTable();

    // The site records, row by row (sites() points into it).
    HugePageVector<Site> storage;
    // Offsets in `owners` of the 20 neighbours, in slot order.
    std::array<int, Site::neighbourCount> neighbourDelta{};

private:
    // Offsets in `storage` of the 4 direct neighbours of a site at least one
    // away from every edge.
    std::array<int, Site::directCount> siteDelta{};
    std::vector<std::unique_ptr<Cell>> retiredCells;

    // Reused buffers of the membrane rebuild.
    struct EdgeNote {
        Site* site;
        Cell* owner;
    };
    struct MembraneNote {
        std::size_t ownerSlot;
        Cell* other;
    };
    std::vector<EdgeNote> edgeNotes;
    std::vector<MembraneNote> membraneNotes;
    std::vector<Cell*> membranesByOwner;
    std::vector<std::size_t> ownerNoteEnd;
    // By cell tag: the cell's number in the cell list during a rebuild
    // (the medium's is the count of listed cells; unlisted for cells that
    // are not in the list) ...
    static constexpr std::size_t unlisted = ~std::size_t{0};
    std::vector<std::size_t> rebuildSlotOfTag;
    // ... and where the cell was last entered in a membrane list, valid
    // while its stamp is that list's.
    std::vector<std::uint64_t> entryStampOfTag;
    std::vector<std::size_t> entryOfTag;
    std::uint64_t membraneStamp = 0;
    bool membranesDue = false;
    std::ostream* diagnosticStream = &std::cout;
    // No owner changed since the last rebuild (read by validate only).
    bool membranesMatchOwners = true;
};
