/*
 * Splits a lattice's medium sites into pieces joined through their four direct neighbours, with
 * wraparound at every side. All the work happens once in the constructor. It gives each site a
 * piece number, counts the sites of each piece and keeps the largest piece. holeCount and
 * holeSites then only read pieceSizes and largestPiece. Piece numbers follow row-major order of
 * each piece's first site.
 */
#include "world/MediumComponents.h"

#include "lattice/Lattice.h"

MediumComponents::MediumComponents(const Lattice& lattice)
{
    const int width = lattice.width();
    const int height = lattice.height();
    const std::uint32_t mediumTag = lattice.medium().tag();
    const auto& tags = lattice.ownerTags();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Sites owned by a cell keep -1, because only medium sites are ever pushed onto the stack.
    siteLabels.assign(count, -1);
    std::vector<std::int32_t> unlabelled(count, 0);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            unlabelled[static_cast<std::size_t>(col + row * width)] =
                tags[lattice.ownerPlace(col, row)] == mediumTag ? 1 : 0;

    // Flood fill with an explicit stack: a recursive one would overflow on
    // a large open medium.
    std::vector<std::int32_t> stack;
    for (std::size_t start = 0; start < count; ++start) {
        if (!unlabelled[start])
            continue;
        const auto piece = static_cast<std::int32_t>(pieceSizes.size());
        int size = 0;
        // A site is cleared when it is pushed, not when it is popped, so each site enters the
        // stack once and size counts each site once.
        unlabelled[start] = 0;
        siteLabels[start] = piece;
        stack.push_back(static_cast<std::int32_t>(start));
        while (!stack.empty()) {
            const std::int32_t index = stack.back();
            stack.pop_back();
            ++size;
            const int col = index % width;
            const int row = index / width;
            const int rowStart = row * width;
            // At an edge the neighbour wraps to the far side. With width 5, col 4 of row 2 (index
            // 14) has its right neighbour at rowStart 10. With height 4, col 3 of row 0 has its
            // upper neighbour at 3 + 3*5 = 18.
            const int next[4] = {col + 1 < width ? index + 1 : rowStart, col > 0 ? index - 1 : rowStart + width - 1,
                                 row + 1 < height ? index + width : col,
                                 row > 0 ? index - width : col + (height - 1) * width};
            for (const int neighbour : next) {
                if (unlabelled[static_cast<std::size_t>(neighbour)]) {
                    unlabelled[static_cast<std::size_t>(neighbour)] = 0;
                    siteLabels[static_cast<std::size_t>(neighbour)] = piece;
                    stack.push_back(neighbour);
                }
            }
        }
        pieceSizes.push_back(size);
        // The strict comparison keeps the earlier piece among equals.
        if (largestPiece < 0 || size > pieceSizes[static_cast<std::size_t>(largestPiece)])
            largestPiece = piece;
    }
}

int MediumComponents::holeCount() const
{
    // No medium site gives no pieces and 0 holes, not -1.
    return pieceSizes.empty() ? 0 : static_cast<int>(pieceSizes.size()) - 1;
}

long long MediumComponents::holeSites() const
{
    long long total = 0;
    // With no pieces, largestPiece is -1 and the loop adds nothing, so the result is 0.
    for (std::size_t i = 0; i < pieceSizes.size(); ++i)
        if (static_cast<int>(i) != largestPiece)
            total += pieceSizes[i];
    return total;
}
