// The utility units measured at their outputs: utility (width, pan, gain), Haas, bass mono
// and the scope tap.
#include "DelayTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/tone/BassMonoEngine.h"
#include "effects/tone/HaasEngine.h"
#include "effects/tone/UtilEngine.h"
#include "effects/tone/ScopeEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vo::test::DelayUnit; // the generic unit runner (any type code)
using vo::test::Props;

constexpr double rate = 48000.0;
// These type codes are the only thing that picks which engine a DelayUnit builds, so each block of
// tests below runs a different engine through the same runner.
constexpr int utilType = 48, haasType = 49, bassMonoType = 50, scopeType = 51;

// The value depends only on channel and absolute sample index, so a test can recompute the exact
// input at any output position and compare against it.
float noiseAt (int ch, int i)
{
    // Deterministic, uncorrelated between channels, about -10 dBFS.
    uint32_t x = (uint32_t) (i * 2 + ch) * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    // The low 16 bits map to [-1, 1) and are then scaled by 0.6: bits 0 give -0.6 and bits 32768
    // give 0, so no sample exceeds 0.6 in magnitude.
    return 0.6f * ((float) (x & 0xffff) / 32768.0f - 1.0f);
}

//==============================================================================
// Utility
struct UtilCase
{
    const char* name;
    Props props;
    // expected (L, R) from input (l, r)
    float (*left) (float, float);
    float (*right) (float, float);
    float tolerance;
};

TEST (UtilityUnit, WidthPanAndGainAfterTheFadeIn)
{
    // The gain factors are 10^(±12/20). The last case sets b0 to 1 and adds a 100 % slot on source
    // 10100, which the loop sets to 1, so gain is pushed past the knob's own top.
    const UtilCase cases[] = {
        { "defaults are the identity", {}, [] (float l, float) { return l; }, [] (float, float r) { return r; }, 1.0e-6f },
        { "width 0: the mid on both channels", { { "d0", 0.0f } },
          [] (float l, float r) { return 0.5f * (l + r); }, [] (float l, float r) { return 0.5f * (l + r); }, 2.0e-5f },
        { "width 1: L - R/3, R - L/3", { { "d0", 1.0f } },
          [] (float l, float r) { return l - r / 3.0f; }, [] (float l, float r) { return r - l / 3.0f; }, 2.0e-5f },
        { "pan 0: the right channel at 0.00002", { { "c0", 0.0f } },
          [] (float l, float) { return l; }, [] (float, float r) { return 0.00002f * r; }, 1.0e-6f },
        { "pan 1: the mirror image", { { "c0", 1.0f } },
          [] (float l, float) { return 0.000002f * l; }, [] (float, float r) { return r; }, 1.0e-6f },
        { "gain 0: -12 dB", { { "b0", 0.0f } },
          [] (float l, float) { return 0.25118864f * l; }, [] (float, float r) { return 0.25118864f * r; }, 1.0e-6f },
        { "gain 1 pushed further by modulation: +12 dB", { { "b0", 1.0f }, { "b1", 10100.0f }, { "b2", 100.0f } },
          [] (float l, float) { return 3.9810717f * l; }, [] (float, float r) { return 3.9810717f * r; }, 1.0e-5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new unit for each case, so every case starts from its own fade-in.
        DelayUnit u (utilType, c.props, rate, 512);
        u.rig.md.modSigMap.set (10100, 1.0f);
        u.run (u.samples (0.2), noiseAt); // fade-in (0.03 s), pan (0.05 s) and width (2816 samples) settle
        // Output index equals input index because noiseAt is fed absolute positions, so the
        // checked span starts where the settled run ended.
        const int from = (int) u.out[0].size();
        u.run (4096, noiseAt);
        for (int i = from; i < from + 4096; ++i)
        {
            const float l = noiseAt (0, i), r = noiseAt (1, i);
            // The tolerance is absolute below magnitude 1 and relative above it, which keeps the
            // +12 dB case from failing on float rounding alone.
            ASSERT_NEAR (u.out[0][(size_t) i], c.left (l, r), c.tolerance * std::max (1.0f, std::abs (c.left (l, r)))) << i;
            ASSERT_NEAR (u.out[1][(size_t) i], c.right (l, r), c.tolerance * std::max (1.0f, std::abs (c.right (l, r)))) << i;
        }
    }
}

TEST (UtilityUnit, ANewUnitFadesInOverItsGainRampAndPublishesItsOffsets)
{
    // The pan knob sits at 0.5 with a -50 % slot on source 10100 held at 0.4, so the published
    // offset should be 0.4 × -0.5 = -0.2.
    DelayUnit u (utilType, { { "c0", 0.5f }, { "c1", 10100.0f }, { "c2", -50.0f } }, rate, 64);
    u.rig.md.modSigMap.set (10100, 0.4f);
    // A constant input of 1 makes the output trace the gain envelope itself.
    u.run (u.samples (0.1), [] (int, int) { return 1.0f; });
    EXPECT_LT (u.out[0][0], 0.01f) << "the gain starts at 0";
    const int rampEnd = u.samples (UtilEngine::gainRampSeconds);
    EXPECT_NEAR (u.out[0][(size_t) rampEnd / 2], 0.5f, 0.03f) << "halfway up the 0.03 s ramp";
    EXPECT_FLOAT_EQ (u.rig.md.fxDispSigMap.get (u.fxId * 100 + 1), -0.2f);
    // Only knob c carries a slot, so the entry beside it stays at 0.
    EXPECT_FLOAT_EQ (u.rig.md.fxDispSigMap.get (u.fxId * 100 + 0), 0.0f);
}

TEST (UtilityUnit, AWidthChangeTakes44StepsOf64SamplesAtAnyRate)
{
    for (double r : { 48000.0, 96000.0 })
    {
        DelayUnit u (utilType, {}, r, 512);
        u.run (u.samples (0.1), noiseAt);
        u.set ({ { "d0", 0.0f } });
        const int start = (int) u.out[0].size();
        u.run (4096, noiseAt);
        // The side level is |R - L|, which width 0 drives to exactly zero once the step sequence
        // ends.
        auto sideAt = [&] (int i) { return std::abs (u.out[1][(size_t) i] - u.out[0][(size_t) i]); };
        // One step at the block start and one after every further 64 samples: step 43 (width
        // 1/44) still leaves a side signal, step 44 lands on the target at sample 43 x 64.
        float before = 0.0f, after = 0.0f;
        // At 96 kHz the same 44 steps of 64 samples take half the time, which is what this loop
        // checks by not scaling the window with the rate.
        for (int i = start + 42 * 64; i < start + 43 * 64; ++i)
            before = std::max (before, sideAt (i));
        for (int i = start + 43 * 64; i < start + 4096; ++i)
            after = std::max (after, sideAt (i));
        EXPECT_GT (before, 1.0e-3f) << r;
        EXPECT_LT (after, 1.0e-4f) << r;
    }
}

TEST (UtilityUnit, PowerOffFadesToTheDryInputWithoutAReset)
{
    // Gain at -12 dB makes the wet path differ clearly from the dry one, so any leftover wet
    // signal would break exact equality.
    DelayUnit u (utilType, { { "b0", 0.0f } }, rate, 256);
    u.run (u.samples (0.1), noiseAt);
    u.set ({ { "a", 0.0f } });
    u.run (u.samples (0.1), noiseAt);
    // The window starts 0.06 s after the switch-off at 0.1 s, past the 0.05 s fade; exact equality
    // means the dry input passes unaltered and the unit was not reset.
    for (int i = u.samples (0.16); i < u.samples (0.2); ++i)
        ASSERT_FLOAT_EQ (u.out[0][(size_t) i], noiseAt (0, i)) << "the dry input within 0.05 s";
}

//==============================================================================
// Haas
TEST (HaasUnit, TargetsFollowTheKnob)
{
    struct Case { float v; float left; float right; };
    // Targets are in seconds. Knob 0.5 is the centre; values below it delay the left side and
    // values above it delay the right. -1 gives the same as 0, so the knob is clamped.
    const Case cases[] = { { 0.5f, 0.0f, 0.0f }, { 0.0f, 0.0399992f, 0.0f }, { -1.0f, 0.0399992f, 0.0f },
                           { 1.0f, 0.0f, 0.039999917f }, { 0.25f, 0.02f, 0.0f }, { 0.875f, 0.0f, 0.03f } };
    for (const auto& c : cases)
    {
        const auto [l, r] = HaasEngine::targetsFor (c.v, (float) rate);
        EXPECT_NEAR (l, c.left * (float) rate, 0.01f) << c.v;
        EXPECT_NEAR (r, c.right * (float) rate, 0.01f) << c.v;
    }
}

// The lag of a channel against its input, found by the peak of their cross-correlation.
int lagOf (const std::vector<float>& out, int from, int len, int ch, int maxLag)
{
    int best = 0;
    // Starting below zero lets the first lag win unless a later lag correlates better. The true
    // lag correlates with the full noise energy, so it dominates.
    double bestSum = -1.0;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double s = 0.0;
        for (int i = from; i < from + len; ++i)
            s += (double) out[(size_t) i] * noiseAt (ch, i - lag);
        if (s > bestSum)
        {
            bestSum = s;
            best = lag;
        }
    }
    return best;
}

TEST (HaasUnit, DelaysTheChosenSideByFortyTimesTheKnobOffsetInMs)
{
    struct Case { float v; int delayedChannel; double ms; };
    const Case cases[] = { { 0.25f, 0, 20.0 }, { 0.0f, 0, 40.0 }, { 0.75f, 1, 20.0 }, { 1.0f, 1, 40.0 } };
    for (const auto& c : cases)
    {
        DelayUnit u (haasType, { { "b0", c.v } }, rate, 256);
        u.run (u.samples (0.2), noiseAt);
        const int other = 1 - c.delayedChannel;
        const int from = u.samples (0.1);
        // At 48 samples per ms, 20 ms should appear as a lag of 960 samples, within one sample.
        EXPECT_NEAR (lagOf (u.out[c.delayedChannel], from, 4096, c.delayedChannel, 2100), c.ms * 48.0, 1.0) << c.v;
        EXPECT_EQ (lagOf (u.out[other], from, 4096, other, 2100), 0) << c.v;
    }
}

TEST (HaasUnit, AKnobMoveGlidesSlowlyAndSettlesExactly)
{
    DelayUnit u (haasType, { { "b0", 0.5f } }, rate, 512);
    u.run (u.samples (0.1), noiseAt);
    auto* haas = dynamic_cast<HaasEngine*> (u.engine.get());
    ASSERT_NE (haas, nullptr);

    u.set ({ { "b0", 1.0f } });
    u.run (u.samples (1.0), noiseAt);
    // The target is 0.04 s × 48000 = 1920 samples. With a 1.2 s time constant, one second covers 1
    // - e^(-1/1.2) ≈ 0.57 of the way, inside the 0.3 to 0.7 band.
    const float afterOne = haas->getHaas().getCurrentDelay (1);
    EXPECT_GT (afterOne, 0.3f * 1920.0f);
    EXPECT_LT (afterOne, 0.7f * 1920.0f) << "about 1.2 s time constant";
    u.run (u.samples (14.0), noiseAt);
    // Exact equality after 15 s means the glide lands on the target rather than only approaching
    // it.
    EXPECT_FLOAT_EQ (haas->getHaas().getCurrentDelay (1), 0.039999917f * (float) rate) << "settled on the target itself";
    // The input never exceeds 0.6 in magnitude, so a peak above 0.7 would point to a discontinuity
    // while the delay moved.
    EXPECT_LE (std::abs (*std::max_element (u.out[1].begin(), u.out[1].end(), [] (float a, float b) { return std::abs (a) < std::abs (b); })), 0.7f)
        << "no jump in the audio";
}

//==============================================================================
// Bass mono
TEST (BassMonoUnit, RemovesLowSideContentAndKeepsHighSideContent)
{
    struct Case { double hz; double minRemovalDb; double maxChangeDb; };
    const Case cases[] = { { 50.0, 35.0, 0.0 }, { 2000.0, 0.0, 0.1 } };
    for (const auto& c : cases)
    {
        DelayUnit u (bassMonoType, {}, rate, 512);
        const auto s = votest::sine (c.hz, rate, u.samples (2.0), 0.5f);
        // Left s and right -s form a pure side signal with no mid, so the left output shows only
        // what the side path keeps.
        u.run ((int) s.size(), [&] (int ch, int i) { return ch == 0 ? s[(size_t) i] : -s[(size_t) i]; });
        // Only the second half is measured, after the filters have settled.
        const std::vector<float> tail (u.out[0].begin() + u.samples (1.0), u.out[0].end());
        const double gainDb = votest::toDb (votest::sineGain (tail, c.hz, rate, 0) / 0.5);
        if (c.minRemovalDb > 0.0)
            EXPECT_LE (gainDb, -c.minRemovalDb) << c.hz;
        else
            EXPECT_NEAR (gainDb, 0.0, c.maxChangeDb) << c.hz;
    }
}

TEST (BassMonoUnit, AMonoInputKeepsAFlatMagnitude)
{
    DelayUnit u (bassMonoType, {}, rate, 512);
    u.run (u.samples (0.2), [] (int, int) { return 0.0f; });
    const int at = (int) u.out[0].size();
    // The impulse reaches both channels alike, a pure mid signal, so the crossover split must sum
    // back to a flat magnitude.
    u.run (16384, [at] (int, int i) { return i == at ? 1.0f : 0.0f; });
    const std::vector<float> ir (u.out[0].begin() + at, u.out[0].end());
    const auto mags = votest::magnitudeSpectrum (ir, 14);
    EXPECT_LT (votest::maxDeviationDb (mags, 0.0), 0.05);
}

TEST (BassMonoUnit, KnobEndsAndLowGain)
{
    struct Case { Props props; float hz; double lowGainDb; };
    // The knob ends give crossovers of 50 and 500 Hz. Setting only c leaves 158.1 Hz, the
    // geometric mean of the two ends. A 20 Hz sine lies below every crossover and so measures the
    // low-band gain.
    const Case cases[] = { { { { "b0", 0.0f } }, 50.0f, 0.0 },
                           { { { "b0", 1.0f } }, 500.0f, 0.0 },
                           { { { "c0", 0.0f } }, 158.1f, -12.0 },
                           { { { "c0", 1.0f }, { "c1", 10100.0f }, { "c2", 100.0f } }, 158.1f, 12.0 } };
    for (const auto& c : cases)
    {
        DelayUnit u (bassMonoType, c.props, rate, 512);
        u.rig.md.modSigMap.set (10100, 1.0f);
        const auto s = votest::sine (20.0, rate, u.samples (2.0), 0.1f);
        u.run ((int) s.size(), [&] (int, int i) { return s[(size_t) i]; });
        auto* engine = dynamic_cast<BassMonoEngine*> (u.engine.get());
        ASSERT_NE (engine, nullptr);
        EXPECT_NEAR (engine->getCrossoverHz(), c.hz, c.hz * 0.003f);
        const std::vector<float> tail (u.out[0].begin() + u.samples (1.0), u.out[0].end());
        EXPECT_NEAR (votest::toDb (votest::sineGain (tail, 20.0, rate, 0) / 0.1), c.lowGainDb, 0.1);
    }
}

//==============================================================================
// Scope
TEST (ScopeUnit, TriggersOnARisingCrossingAndPassesTheAudioUntouched)
{
    // With blocks of 100 samples, each 512-sample frame is filled across several process calls.
    DelayUnit u (scopeType, {}, rate, 100); // frames span several blocks
    ASSERT_EQ (ScopeEngine::queueIndexFor (u.fxId), 0);
    auto& q = u.rig.md.scopeBuffers[0];

    // A sine crossing zero upwards every 480 samples.
    const auto s = votest::sine (100.0, rate, 4000, 0.5f);
    u.run ((int) s.size(), [&] (int, int i) { return s[(size_t) i]; });
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ (u.out[0][i], s[i]) << "the audio passes sample-exact";

    ASSERT_GE (q.getNumReady(), 2);
    std::array<float, 512> a {}, b {};
    ASSERT_TRUE (q.pop (a.data()));
    ASSERT_TRUE (q.pop (b.data()));
    // Each frame starts right after a sample at or above 0.0001 that followed one below it.
    // (the sine moves by at most 0.0066 per sample, so the sample after the trigger is below 0.0133)
    EXPECT_GT (a[0], 0.0001f);
    EXPECT_LT (a[0], 0.0133f);
    // The sine's period is 480 samples and both frames begin just after a rising crossing, so they
    // must match sample for sample.
    for (size_t i = 0; i < 512; ++i)
        ASSERT_NEAR (a[i], b[i], 1.0e-6f) << "consecutive frames line up in phase";
}

TEST (ScopeUnit, NoTriggerOnConstantOrNegativeSignalsAndAFullQueueDropsFrames)
{
    {
        DelayUnit u (scopeType, {}, rate, 512);
        // 0.3 never rises across the threshold, and the second signal stays between -0.9 and -0.1,
        // so neither produces a trigger.
        u.run (20000, [] (int, int) { return 0.3f; });
        u.run (20000, [] (int, int i) { return -0.5f - 0.4f * (float) std::sin (0.01 * i); });
        EXPECT_EQ (u.rig.md.scopeBuffers[0].getNumReady(), 0);
    }
    {
        DelayUnit u (scopeType, { { "b", 1.0f } }, rate, 512);
        // Right channel: a square wave with a rising edge every 1024 samples; left silent.
        u.run (40 * 1024, [] (int ch, int i) { return ch == 1 ? ((i / 512) % 2 ? 0.5f : -0.5f) : 0.0f; });
        EXPECT_EQ (u.rig.md.scopeBuffers[0].getNumReady(), 4) << "four frames wait, the rest were dropped";
        std::array<float, 512> f {};
        u.rig.md.scopeBuffers[0].pop (f.data());
        // The first sample after a rising edge of the square is 0.5. The silent left channel could
        // never put that value in a frame.
        EXPECT_FLOAT_EQ (f[0], 0.5f) << "the right channel was scanned";
    }
}
} // namespace
