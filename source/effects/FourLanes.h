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

namespace vo::lanes
{
// tanh lane by lane, within four single-precision steps of std::tanh (odd, exactly 0 at 0;
// NaN stays NaN): tanh |x| = (e^2|x| - 1) / (e^2|x| + 1) with e^y - 1 = 2^n (e^r - 1) + 2^n - 1,
// y = n ln 2 + r, |r| <= ln 2 / 2 (ln 2 in two parts, so r is exact) and e^r - 1 a degree-7
// polynomial; |x| is taken as at most 9, where tanh is 1 within a step.
inline Vec4 tanh (Vec4 x) noexcept
{
    Vec4 a = x < 0.0f ? -x : x;
    a = a > 9.0f ? splat (9.0f) : a;
    const Vec4 y = a + a;
    const Int4 n = __builtin_convertvector (y * 1.44269504088896341f + 0.5f, Int4); // y >= 0: rounds
    const Vec4 nf = __builtin_convertvector (n, Vec4);
    const Vec4 r = (y - nf * 0.693359375f) + nf * 2.12194440e-4f;
    // The polynomial in a short chain (pairs of terms, then r^2 and r^4): the saturating loops
    // that use it wait on its result.
    const Vec4 r2 = r * r;
    const Vec4 q0 = r * 1.6666665459e-1f + 5.0000001201e-1f;
    const Vec4 q1 = r * 8.3334519073e-3f + 4.1665795894e-2f;
    const Vec4 q2 = r * 1.9875691500e-4f + 1.3981999507e-3f;
    const Vec4 expm1r = r2 * ((q0 + r2 * q1) + (r2 * r2) * q2) + r;
    const Int4 bits = (n + 127) << 23;
    Vec4 twoToN;
    std::memcpy (&twoToN, &bits, sizeof (twoToN));
    const Vec4 expm1y = twoToN * expm1r + (twoToN - 1.0f);
    const Vec4 t = expm1y / (expm1y + 2.0f);
    return x < 0.0f ? -t : t;
}
} // namespace vo::lanes
