#pragma once

// Four float or int lanes in GCC's vector types, for loops that run four samples at a time:
// the element-wise arithmetic is the scalar arithmetic, lane by lane, so such a loop gives
// the same values as its one-sample-at-a-time form.
#include <cstring>

namespace vo::lanes
{
typedef float Vec4 __attribute__ ((vector_size (16)));
typedef int Int4 __attribute__ ((vector_size (16)));

inline Vec4 load (const float* p) noexcept
{
    Vec4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline Int4 load (const int* p) noexcept
{
    Int4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline void store (float* p, Vec4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }
inline Vec4 splat (float x) noexcept { return Vec4 { x, x, x, x }; }
inline Int4 splat (int x) noexcept { return Int4 { x, x, x, x }; }

// Every lane 0.
inline bool allZero (Int4 v) noexcept
{
    unsigned long long halves[2];
    std::memcpy (halves, &v, sizeof (v));
    return (halves[0] | halves[1]) == 0;
}

// start, start + 1, start + 2, start + 3.
inline Int4 countFrom (int start) noexcept { return Int4 { start, start + 1, start + 2, start + 3 }; }

// x < lo ? lo : (x > hi ? hi : x), lane by lane.
inline Vec4 limit (Vec4 x, float lo, float hi) noexcept
{
    x = x > splat (hi) ? splat (hi) : x;
    return x < splat (lo) ? splat (lo) : x;
}

// vo::fx::flushTiny lane by lane: magnitudes below `tiny` become 0.
inline Vec4 flushTiny (Vec4 x, float tiny) noexcept
{
    const Vec4 magnitude = x < 0.0f ? -x : x;
    return magnitude < splat (tiny) ? splat (0.0f) : x;
}
} // namespace vo::lanes
