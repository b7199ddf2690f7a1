// The guards on audio entering and leaving the plug-in: the silence check decides whether a
// unit may rest, so one non-zero sample anywhere in a block, or a NaN, must count as sound.
#include "core/SampleGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <xmmintrin.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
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

namespace
{
// The per-sample guards the block loops must match bit for bit.
float sanitisedAndClipped (float x, float limit)
{
    const float s = vo::sanitiseSample (x);
    return s < -limit ? -limit : (s > limit ? limit : s);
}

float scalarPeak (const float* x, int n)
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::abs (x[i]) > peak ? std::abs (x[i]) : peak;
    return peak;
}

uint32_t bitsOf (float x) { return std::bit_cast<uint32_t> (x); }

// Blocks of every length up to a few vectors long, each special value at every position
// beside ordinary samples of both signs, with and without denormals flushed by the CPU.
template <typename Check>
void forEveryGuardCase (Check&& check)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float special[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              std::bit_cast<float> (0x7fa00001u) /* signalling NaN */, inf, -inf,
                              1.0e-45f, -1.0e-40f, std::numeric_limits<float>::min(), -std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1.0e30f, -3.5f,
                              0.0f, -0.0f, 1.0f, -1.0f };
    const auto savedCsr = _mm_getcsr();
    for (const bool flushed : { false, true })
    {
        _mm_setcsr (flushed ? (savedCsr | 0x8040u) : (savedCsr & ~0x8040u));
        for (int n = 1; n <= 13; ++n)
            for (int at = 0; at < n; ++at)
                for (const float s : special)
                {
                    std::vector<float> x ((size_t) n);
                    for (int i = 0; i < n; ++i)
                        x[(size_t) i] = (i % 3 == 0 ? -0.7f : 0.3f) * (float) (i + 1);
                    x[(size_t) at] = s;
                    x[(size_t) ((at + 5) % n)] = special[(size_t) (at + n) % std::size (special)];
                    check (x, flushed);
                }
    }
    _mm_setcsr (savedCsr);
}
} // namespace

TEST (SampleGuard, BlockGuardsGiveWhatThePerSampleGuardsGave)
{
    forEveryGuardCase ([] (const std::vector<float>& x, bool flushed) {
        const int n = (int) x.size();
        for (const float limit : { 2.0f, 0.5f })
        {
            auto clipped = x, peaked = x;
            vo::sanitiseAndClip (clipped.data(), n, limit);
            const float peak = vo::sanitiseAndClipWithPeak (peaked.data(), n, limit);
            ASSERT_EQ (bitsOf (peak), bitsOf (scalarPeak (x.data(), n))) << "n " << n << ", flushed " << flushed;
            ASSERT_EQ (bitsOf (peak), bitsOf (vo::peakOf (x.data(), n))) << "n " << n << ", flushed " << flushed;
            for (int i = 0; i < n; ++i)
            {
                const auto expected = bitsOf (sanitisedAndClipped (x[(size_t) i], limit));
                ASSERT_EQ (bitsOf (clipped[(size_t) i]), expected) << "n " << n << ", sample " << i << " = " << x[(size_t) i];
                ASSERT_EQ (bitsOf (peaked[(size_t) i]), expected) << "n " << n << ", sample " << i << " = " << x[(size_t) i];
            }
        }

        auto sanitised = x;
        vo::sanitise (sanitised.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (bitsOf (sanitised[(size_t) i]), bitsOf (vo::sanitiseSample (x[(size_t) i]))) << "n " << n << ", sample " << i;
    });
}

TEST (SampleGuard, InputPassGivesTheSanitisedDryCopyTheScaledWetAndItsPeak)
{
    forEveryGuardCase ([] (const std::vector<float>& x, bool flushed) {
        const int n = (int) x.size();
        for (const float gain : { 1.0f, 0.25f, 1.9952623f, 1.0e30f })
        {
            std::vector<float> wet = x, dry ((size_t) n, -1.0f), expectedWet ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                const float s = vo::sanitiseSample (x[(size_t) i]);
                expectedWet[(size_t) i] = gain == 1.0f ? s : s * gain;
            }
            // In place, as the plug-in runs it: the wet side is the source.
            const float peak = vo::sanitiseCopyScaleWithPeak (wet.data(), dry.data(), wet.data(), n, gain);
            ASSERT_EQ (bitsOf (peak), bitsOf (vo::peakOf (expectedWet.data(), n))) << "n " << n << ", gain " << gain << ", flushed " << flushed;
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (bitsOf (dry[(size_t) i]), bitsOf (vo::sanitiseSample (x[(size_t) i]))) << "n " << n << ", sample " << i;
                ASSERT_EQ (bitsOf (wet[(size_t) i]), bitsOf (expectedWet[(size_t) i])) << "n " << n << ", sample " << i << ", gain " << gain;
            }
        }
    });
}

// The side-chain block is taken in one pass that sanitises on the way: the same samples as
// sanitising the channels in place first and then copying them, or mixing the two at a gain
// as the framework's vector operations do.
TEST (SampleGuard, SideChainPassesGiveWhatSanitisingThenMixingGave)
{
    forEveryGuardCase ([] (const std::vector<float>& x, bool flushed) {
        const int n = (int) x.size();
        std::vector<float> a = x, b (x.rbegin(), x.rend());
        vo::sanitise (a.data(), n);
        vo::sanitise (b.data(), n);

        std::vector<float> copied ((size_t) n, -1.0f);
        vo::sanitiseCopy (x.data(), copied.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (bitsOf (copied[(size_t) i]), bitsOf (a[(size_t) i])) << "n " << n << ", sample " << i << ", flushed " << flushed;

        for (const float gain : { 0.70710677f, 1.0f, 3.0e38f })
        {
            std::vector<float> expected ((size_t) n), mixed ((size_t) n, -1.0f);
            juce::FloatVectorOperations::copyWithMultiply (expected.data(), a.data(), gain, n);
            juce::FloatVectorOperations::addWithMultiply (expected.data(), b.data(), gain, n);
            const std::vector<float> reversed (x.rbegin(), x.rend());
            vo::sanitiseScaledSum (x.data(), reversed.data(), mixed.data(), gain, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (bitsOf (mixed[(size_t) i]), bitsOf (expected[(size_t) i]))
                    << "n " << n << ", sample " << i << ", gain " << gain << ", flushed " << flushed;
        }
    });
}
