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

// Lane q reads buf[at[q]] and the sample after it, both wrapped into a ring of `size`, and
// interpolates between them by frac[q] (at[q] lies in 0 .. 2 size - 1).
inline Vec4 readRingPairs (const float* buf, Int4 at, Vec4 frac, int size) noexcept
{
    Int4 i1 = at;
    i1 -= (i1 >= size) & size;
    Int4 i2 = i1 + 1;
    i2 -= (i2 >= size) & size;
    const Vec4 v1 { buf[i1[0]], buf[i1[1]], buf[i1[2]], buf[i1[3]] };
    const Vec4 v2 { buf[i2[0]], buf[i2[1]], buf[i2[2]], buf[i2[3]] };
    return v1 + frac * (v2 - v1);
}

// x < lo ? lo : (x > hi ? hi : x), lane by lane.
inline Vec4 limit (Vec4 x, float lo, float hi) noexcept
{
    // minps (a, b) is a < b ? a : b and maxps (a, b) a > b ? a : b, lane by lane: the two
    // selections above in one instruction each (NaN stays NaN).
    x = __builtin_ia32_minps (splat (hi), x);
    return __builtin_ia32_maxps (splat (lo), x);
}

// vo::fx::flushTiny lane by lane: magnitudes below `tiny` become 0.
inline Vec4 flushTiny (Vec4 x, float tiny) noexcept
{
    // The magnitude without its sign bit (the same comparison: -0 and +0 both count as tiny,
    // NaN as not).
    const Int4 magnitude = (Int4) x & splat (0x7fffffff);
    return (Vec4) ((Int4) x & ~((Vec4) magnitude < splat (tiny)));
}

// vo::fx::saturate lane by lane: x limited to +-5, then the framework's fast rational tanh,
// the same arithmetic in the same order (so the same values).
inline Vec4 saturate (Vec4 x) noexcept
{
    x = limit (x, -5.0f, 5.0f);
    const Vec4 x2 = x * x;
    const Vec4 num = x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2)));
    const Vec4 den = 135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2));
    return num / den;
}
} // namespace vo::lanes

namespace vo::lanes
{
// tanh lane by lane, within 3.6e-7 (six single-precision steps) of std::tanh: odd, exactly 0
// at 0, at most 1, NaN stays NaN. A rational function x P(x^2) / Q(x^2) fitted to tanh on
// [0, 9] (|x| is taken as at most 9, where tanh is 1 within a step), its polynomials in short
// chains: saturating feedback loops wait on the result, so its latency is their speed.
inline Vec4 tanh (Vec4 x) noexcept
{
    Vec4 a = x < 0.0f ? -x : x;
    a = a > 9.0f ? splat (9.0f) : a;
    const Vec4 z = a * a, z2 = z * z, z4 = z2 * z2;
    const Vec4 p = (z * 0.13683377901102539f + 0.99999999955295684f) + z2 * (z * 2.8092008289756184e-5f + 0.0038726306429613863f)
                 + z4 * (z * -1.233874043244345e-11f + 3.0778999507061336e-8f);
    const Vec4 q = (z * 0.47016710404182157f + 1.0f) + z2 * (z * 0.00039461375385766504f + 0.027261680767974721f)
                 + z4 * 1.293150139777586e-6f;
    Vec4 t = a * p / q;
    t = t > 1.0f ? splat (1.0f) : t;
    return x < 0.0f ? -t : t;
}
} // namespace vo::lanes
