#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// An allocator for the lattice's large tables, by site or by owner-table
// place, that the copy sweep and the completion of its copies read and
// write at scattered places. On a large lattice such a table spans
// thousands of 4 KiB pages, more than the address-translation caches hold,
// so that nearly every access would also miss a translation; in 2 MiB
// pages it spans a few. Building one also takes a page fault per page
// first written: with 4 KiB pages, most of the time it takes to build an
// empty 2048 x 2048 world. Blocks of at least `hugePageThreshold` bytes are
// aligned to 2 MiB and offered to the kernel as huge pages (madvise
// MADV_HUGEPAGE, before the first write, which is when pages are made);
// smaller blocks come from operator new as usual, since on a small lattice
// the tables stay in the caches and rounding them up only costs. Where the
// kernel declines huge pages the block is an ordinary one.
template <typename T>
class HugePageAllocator {
public:
    using value_type = T;

    // The size of a huge page, and the smallest block worth one.
    static constexpr std::size_t hugePageBytes = std::size_t{2} << 20;
    static constexpr std::size_t hugePageThreshold = std::size_t{4} << 20;

    HugePageAllocator() noexcept = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < hugePageThreshold)
            return static_cast<T*>(::operator new(bytes));
        // aligned_alloc wants a multiple of the alignment.
        const std::size_t rounded = (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
        void* block = std::aligned_alloc(hugePageBytes, rounded);
        if (block == nullptr)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Advice only: a kernel without huge pages leaves the block as it is.
        madvise(block, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t count) noexcept
    {
        if (count * sizeof(T) < hugePageThreshold)
            ::operator delete(block);
        else
            std::free(block);
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const HugePageAllocator<U>&) const noexcept
    {
        return false;
    }
};

// A vector whose block, once large, sits in huge pages.
template <typename T>
using HugePageVector = std::vector<T, HugePageAllocator<T>>;
