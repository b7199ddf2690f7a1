// The guards on audio entering and leaving the plug-in: the silence check decides whether a
// unit may rest, so one non-zero sample anywhere in a block, or a NaN, must count as sound.
#include "core/SampleGuard.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST (SampleGuard, OneSoundingSampleAnywhereIsNotSilence)
{
    const float sounding[] = { 1.0e-30f, -1.0e-45f /* the smallest subnormal */, 0.5f,
                               std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() };
    for (const int n : { 1, 15, 16, 17, 37, 256, 512 })
    {
        std::vector<float> x ((size_t) n, 0.0f);
        for (int i = 0; i < n; i += 2)
            x[(size_t) i] = -0.0f;
        EXPECT_TRUE (vo::isSilent (x.data(), n)) << "zeros of both signs, n " << n;
        for (int at = 0; at < n; ++at)
            for (const float s : sounding)
            {
                const float kept = x[(size_t) at];
                x[(size_t) at] = s;
                ASSERT_FALSE (vo::isSilent (x.data(), n)) << "n " << n << ", sample " << at << " = " << s;
                x[(size_t) at] = kept;
            }
    }
    EXPECT_TRUE (vo::isSilent (nullptr, 0));
}
