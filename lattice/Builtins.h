#pragma once

// The compiler builtins the hot loops use, in one place, so that a port to
// another compiler touches this file only.

// Forces a function into its callers where the optimiser's own estimate
// would keep a call in a loop that runs once per boundary site.
#if defined(__GNUC__) || defined(__clang__)
#define ZORVANE_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define ZORVANE_ALWAYS_INLINE inline
#endif

// The same for a lambda (written after its parameter list), where a hot
// loop's body is one lambda called from more than one loop.
#if defined(__GNUC__) || defined(__clang__)
#define ZORVANE_LAMBDA_ALWAYS_INLINE __attribute__((always_inline))
#else
#define ZORVANE_LAMBDA_ALWAYS_INLINE
#endif

// Asks for the cache line of `address` ahead of a read. A hint only: a
// wrong address costs nothing but the fetch. Forced inline: GCC 12 finds
// that a call of it changes no memory and, where it stays a call long
// enough for that analysis, drops it.
ZORVANE_ALWAYS_INLINE void prefetchForRead(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The same ahead of a write.
ZORVANE_ALWAYS_INLINE void prefetchForWrite(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

// Index of the lowest set bit; `bits` must not be 0.
inline int lowestSetBit(unsigned bits)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctz(bits);
#else
    int index = 0;
    while ((bits & 1u) == 0) {
        bits >>= 1;
        ++index;
    }
    return index;
#endif
}
