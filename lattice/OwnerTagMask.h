#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The mask below worked out entry by entry, for builds without SSE2 and
// for either width of tag.
template <typename Tag>
inline unsigned ownerTagMaskByEntry(const Tag* centre, std::ptrdiff_t stride, Tag tag)
{
    unsigned mask = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            mask |= static_cast<unsigned>(centre[(r - 1) * stride + c - 1] == tag) << (4 * r + c);
    return mask;
}

// The direct neighbours (bit = slot: north, east, south, west) among the
// entries of a block mask of ownerTagMask: north is its bit 1, east bit 6,
// south bit 9, west bit 4.
constexpr unsigned directOfBlock(unsigned block)
{
    return ((block >> 1) & 0b1001u) | ((block >> 5) & 0b0010u) | ((block >> 7) & 0b0100u);
}

// Which owners of the 3 x 4 block around a site carry `tag`, read from a
// row-major tag table: bits 0-3 the row above, 4-7 the site's own row,
// 8-11 the row below, each from column -1 to column +2 of the site.
// `centre` points at the site's entry; the block must lie inside the table.
inline unsigned ownerTagMask(const std::uint32_t* centre, std::ptrdiff_t stride, std::uint32_t tag)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(tag));
    const auto row = [&](std::ptrdiff_t offset) {
        const __m128i owners = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + offset - 1));
        return _mm_cmpeq_epi32(owners, wanted);
    };
    const __m128i below = row(stride);
    const __m128i upper = _mm_packs_epi32(row(-stride), row(0));
    const __m128i bytes = _mm_packs_epi16(upper, _mm_packs_epi32(below, below));
    return static_cast<unsigned>(_mm_movemask_epi8(bytes)) & 0xFFFu;
#else
    return ownerTagMaskByEntry(centre, stride, tag);
#endif
}

// ownerTagMask on a table of 16-bit tags.
inline unsigned ownerTagMask(const std::uint16_t* centre, std::ptrdiff_t stride, std::uint16_t tag)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(tag));
    // Four tags of a row in the low half of a register (the high half is
    // zeros, whose comparison lands in bits the mask drops).
    const auto row = [&](std::ptrdiff_t offset) {
        const __m128i owners = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(centre + offset - 1));
        return _mm_cmpeq_epi16(owners, wanted);
    };
    const __m128i upper = _mm_unpacklo_epi64(row(-stride), row(0));
    const __m128i bytes = _mm_packs_epi16(upper, row(stride));
    return static_cast<unsigned>(_mm_movemask_epi8(bytes)) & 0xFFFu;
#else
    return ownerTagMaskByEntry(centre, stride, tag);
#endif
}
