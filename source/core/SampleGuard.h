#pragma once

#include <cstdint>
#include <cstring>

// Guards for audio on its way in and out of the plug-in. The finiteness test reads the
// exponent bits, so it holds under any floating-point optimisation flags.
namespace vo
{
inline bool isFiniteSample (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) != 0x7f800000u;
}

// NaN and infinities become 0.
inline void zeroNonFinite (float* data, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        data[i] = isFiniteSample (data[i]) ? data[i] : 0.0f;
}

// NaN and infinities become 0, everything else is limited to -limit..+limit.
inline void zeroNonFiniteAndClip (float* data, int n, float limit) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float x = isFiniteSample (data[i]) ? data[i] : 0.0f;
        data[i] = x < -limit ? -limit : (x > limit ? limit : x);
    }
}
} // namespace vo
