#pragma once

#include <cstdint>
#include <vector>

// Small numbers naming the cells of one lattice, for tables that compare
// owners several at a time. A tag is unique among the cells that exist at
// once and is handed out again after its cell is destroyed, so tags stay
// below the largest number of cells that ever existed together.
class CellTags {
public:
    std::uint32_t acquire()
    {
        if (freed.empty())
            return issued++;
        const std::uint32_t tag = freed.back();
        freed.pop_back();
        return tag;
    }

    void release(std::uint32_t tag) { freed.push_back(tag); }

private:
    std::vector<std::uint32_t> freed;
    std::uint32_t issued = 0;
};
