#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <experimental/simd>
#include <immintrin.h>

// Guards for audio on its way into and out of the plug-in and its engines. They test the
// exponent bits, so they hold under any floating-point optimisation flags.
namespace vo
{
// NaN and infinities become 0, and so do subnormals; every other value passes unchanged.
inline float sanitiseSample (float x) noexcept
{
    const auto exponent = std::bit_cast<uint32_t> (x) & 0x7f800000u;
    return (exponent == 0u || exponent == 0x7f800000u) ? 0.0f : x;
}

namespace guard
{
namespace stdx = std::experimental;
using Vec4 = stdx::simd<float, stdx::simd_abi::deduce_t<float, 4>>;

// sanitiseSample on four lanes, by the same exponent test in one comparison: the exponent
// bits plus one step of them exceed one step exactly when they are neither all clear nor all
// set (all set carries into the sign bit and reads negative).
[[gnu::always_inline]] inline Vec4 sanitiseLanes (const Vec4& x) noexcept
{
    const __m128i bits = _mm_castps_si128 (static_cast<__m128> (x));
    const __m128i step = _mm_set1_epi32 (0x00800000);
    const __m128i shifted = _mm_add_epi32 (_mm_and_si128 (bits, _mm_set1_epi32 (0x7f800000)), step);
    return Vec4 (_mm_castsi128_ps (_mm_and_si128 (bits, _mm_cmpgt_epi32 (shifted, step))));
}

// The clip of sanitiseAndClip; both tests read the unclipped value, as the nested select does.
[[gnu::always_inline]] inline float clipSample (float x, float limit) noexcept
{
    return x < -limit ? -limit : (x > limit ? limit : x);
}

// clipSample on four lanes: a maximum and a minimum that keep x where it equals a limit
// (a zero of the other sign included), as the nested select does; x is not NaN.
[[gnu::always_inline]] inline Vec4 clipLanes (const Vec4& x, float limit) noexcept
{
    return Vec4 (_mm_min_ps (_mm_set1_ps (limit), _mm_max_ps (_mm_set1_ps (-limit), static_cast<__m128> (x))));
}

// Running maximum of |x| that keeps m where x is NaN, as peakOf takes it.
[[gnu::always_inline]] inline __m128 maxAbs (const Vec4& x, __m128 m) noexcept
{
    return _mm_max_ps (_mm_and_ps (static_cast<__m128> (x), _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))), m);
}

// A pass over whole groups of four samples that keeps a running maximum: sixteen samples a
// step into four maxima side by side (one alone makes the loop wait on itself), then single
// groups. Returns the first sample not taken and the maxima folded into m[0].
template <typename Lanes>
[[gnu::always_inline]] inline int maxPass (int n, __m128 (&m)[4], Lanes&& lanes) noexcept
{
    int i = 0;
    for (; i + 16 <= n; i += 16)
        for (int j = 0; j < 4; ++j)
            m[j] = lanes (i + 4 * j, m[j]);
    for (; i + 4 <= n; i += 4)
        m[0] = lanes (i, m[0]);
    m[0] = _mm_max_ps (_mm_max_ps (m[0], m[1]), _mm_max_ps (m[2], m[3]));
    return i;
}

[[gnu::always_inline]] inline float peakOfLanes (__m128 m) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, m);
    float peak = 0.0f;
    for (float v : lanes)
        peak = v > peak ? v : peak;
    return peak;
}

[[gnu::always_inline]] inline float maxAbs (float x, float peak) noexcept
{
    const float a = std::abs (x);
    return a > peak ? a : peak;
}
} // namespace guard

inline void sanitise (float* data, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        guard::sanitiseLanes (guard::Vec4 (data + i, guard::stdx::element_aligned)).copy_to (data + i, guard::stdx::element_aligned);
    for (; i < n; ++i)
        data[i] = sanitiseSample (data[i]);
}

// Sanitised, then limited to -limit..+limit.
inline void sanitiseAndClip (float* data, int n, float limit) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        guard::clipLanes (guard::sanitiseLanes (guard::Vec4 (data + i, guard::stdx::element_aligned)), limit)
            .copy_to (data + i, guard::stdx::element_aligned);
    for (; i < n; ++i)
        data[i] = guard::clipSample (sanitiseSample (data[i]), limit);
}

// sanitiseAndClip in place, returning what peakOf gave for the samples before it (one pass).
inline float sanitiseAndClipWithPeak (float* data, int n, float limit) noexcept
{
    __m128 m[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
    int i = guard::maxPass (n, m, [data, limit] (int at, __m128 runningMax) {
        const guard::Vec4 x (data + at, guard::stdx::element_aligned);
        guard::clipLanes (guard::sanitiseLanes (x), limit).copy_to (data + at, guard::stdx::element_aligned);
        return guard::maxAbs (x, runningMax);
    });
    float peak = guard::peakOfLanes (m[0]);
    for (; i < n; ++i)
    {
        peak = guard::maxAbs (data[i], peak);
        data[i] = guard::clipSample (sanitiseSample (data[i]), limit);
    }
    return peak;
}

// src sanitised into dst (another buffer), in one pass.
inline void sanitiseCopy (const float* src, float* dst, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        guard::sanitiseLanes (guard::Vec4 (src + i, guard::stdx::element_aligned)).copy_to (dst + i, guard::stdx::element_aligned);
    for (; i < n; ++i)
        dst[i] = sanitiseSample (src[i]);
}

// a and b sanitised, each times gain and summed into dst (another buffer): the same samples
// as sanitising both, then dst = a x gain and dst += b x gain.
inline void sanitiseScaledSum (const float* a, const float* b, float* dst, float gain, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const auto x = guard::sanitiseLanes (guard::Vec4 (a + i, guard::stdx::element_aligned));
        const auto y = guard::sanitiseLanes (guard::Vec4 (b + i, guard::stdx::element_aligned));
        (x * gain + y * gain).copy_to (dst + i, guard::stdx::element_aligned);
    }
    for (; i < n; ++i)
        dst[i] = sanitiseSample (a[i]) * gain + sanitiseSample (b[i]) * gain;
}

namespace guard
{
template <bool scaled>
inline float sanitiseCopyScaleWithPeak (const float* src, float* dry, float* wet, int n, float gain) noexcept
{
    __m128 m[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
    int i = maxPass (n, m, [=] (int at, __m128 runningMax) {
        const auto x = sanitiseLanes (Vec4 (src + at, stdx::element_aligned));
        x.copy_to (dry + at, stdx::element_aligned);
        const auto y = scaled ? x * gain : x;
        y.copy_to (wet + at, stdx::element_aligned);
        return maxAbs (y, runningMax);
    });
    float peak = peakOfLanes (m[0]);
    for (; i < n; ++i)
    {
        const float x = sanitiseSample (src[i]);
        dry[i] = x;
        const float y = scaled ? x * gain : x;
        peak = maxAbs (y, peak);
        wet[i] = y;
    }
    return peak;
}
} // namespace guard

// The plug-in's input stage for one channel, in one pass: src sanitised into dry, and into
// wet scaled by gain (skipped at exactly 1); returns what peakOf gives for wet afterwards.
// src may be wet or dry.
inline float sanitiseCopyScaleWithPeak (const float* src, float* dry, float* wet, int n, float gain) noexcept
{
    return gain == 1.0f ? guard::sanitiseCopyScaleWithPeak<false> (src, dry, wet, n, gain)
                        : guard::sanitiseCopyScaleWithPeak<true> (src, dry, wet, n, gain);
}

// Largest absolute sample; NaN samples are skipped: max (a, m) keeps m where a is NaN.
inline float peakOf (const float* data, int numSamples) noexcept
{
    __m128 m[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
    int i = guard::maxPass (numSamples, m, [data] (int at, __m128 runningMax) {
        return guard::maxAbs (guard::Vec4 (data + at, guard::stdx::element_aligned), runningMax);
    });
    float peak = guard::peakOfLanes (m[0]);
    for (; i < numSamples; ++i)
        peak = guard::maxAbs (data[i], peak);
    return peak;
}

// Every one of the n samples is exactly zero (of either sign). One pass without branches,
// sixteen running ORs side by side (a single one makes the loop wait on itself).
inline bool isSilent (const float* data, int n) noexcept
{
    constexpr int lanes = 16;
    uint32_t acc[lanes] = {};
    int i = 0;
    for (; i + lanes <= n; i += lanes)
        for (int j = 0; j < lanes; ++j)
            acc[j] |= std::bit_cast<uint32_t> (data[i + j]);
    uint32_t bits = 0;
    for (const auto a : acc)
        bits |= a;
    for (; i < n; ++i)
        bits |= std::bit_cast<uint32_t> (data[i]);
    return (bits & 0x7fffffffu) == 0u;
}

// The first n samples of every channel of an audio block are exactly zero. A sounding block
// mostly sounds from its start: its first sixteen samples settle it without a whole pass.
template <typename Block>
bool isSilentBlock (const Block& block, int n) noexcept
{
    for (std::size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (! isSilent (block.getChannelPointer (ch), n < 16 ? n : 16))
            return false;
    for (std::size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (! isSilent (block.getChannelPointer (ch), n))
            return false;
    return true;
}
} // namespace vo
