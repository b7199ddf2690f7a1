#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

inline void sanitise (float* data, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        data[i] = sanitiseSample (data[i]);
}

// Sanitised, then limited to -limit..+limit.
inline void sanitiseAndClip (float* data, int n, float limit) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float x = sanitiseSample (data[i]);
        data[i] = x < -limit ? -limit : (x > limit ? limit : x);
    }
}

// Largest absolute sample; NaN samples are skipped. Sixteen running maxima side by side keep
// the loop free of long dependency chains; max (a, m) keeps m where a is NaN.
inline float peakOf (const float* data, int numSamples) noexcept
{
    const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 m[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
    int i = 0;
    for (; i + 16 <= numSamples; i += 16)
        for (int j = 0; j < 4; ++j)
            m[j] = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (data + i + 4 * j), absMask), m[j]);

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_max_ps (_mm_max_ps (m[0], m[1]), _mm_max_ps (m[2], m[3])));
    float peak = 0.0f;
    for (float v : lanes)
        peak = v > peak ? v : peak;
    for (; i < numSamples; ++i)
    {
        const float a = std::abs (data[i]);
        peak = a > peak ? a : peak;
    }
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

// The first n samples of every channel of an audio block are exactly zero.
template <typename Block>
bool isSilentBlock (const Block& block, int n) noexcept
{
    for (std::size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (! isSilent (block.getChannelPointer (ch), n))
            return false;
    return true;
}
} // namespace vo
