#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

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
