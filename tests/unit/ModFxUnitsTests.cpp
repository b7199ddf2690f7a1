// The modulated-delay units (types 15 to 18) measured at their outputs: LFO rates, delay
// swings and wave shapes read back from echoes, mix laws, the power switch and the
// published modulation offsets.
#include "FxTestSupport.h"
#include "ModFxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vo::test::clickTrain;
using vo::test::echoTrace;
using vo::test::ModUnit;
using vo::test::Stereo;

constexpr int chorusType = 15, triChorusType = 16, vibratoType = 17, flangerType = 18;
constexpr int lfo1 = 10100;

// The free rate curve of the units' rate tables.
double freeRate (double v, double span) { return 0.1 + span * (std::pow (64.0, std::max (v, 0.00001)) - 1.0) / 63.0; }

//==============================================================================
// Chorus: one line per channel, its delay swinging up from the delay knob's setting by at
// most 5 ms x depth.
TEST (ChorusUnit, RateFollowsTheRateKnob)
{
    struct Case { float knob; double hz; };
    for (const auto& c : { Case { 0.0f, 0.1000019 }, Case { 0.5f, freeRate (0.5, 2.9) }, Case { 1.0f, 3.0 } })
    {
        constexpr double fs = 16000.0;
        ModUnit unit (chorusType, { { "c0", c.knob }, { "d0", 0.0f }, { "e0", 1.0f }, { "h0", 1.0f }, { "j", 1.0f } }, fs);
        const int seconds = c.knob == 0.0f ? 13 : 3;
        auto s = clickTrain (512, (int) (seconds * fs / 512));
        unit.run (s);
        const double period = vo::test::echoPeriod (echoTrace (s.l, 512, 16));
        ASSERT_GT (period, 0.0) << c.knob;
        EXPECT_NEAR (fs / period, c.hz, 0.01 * c.hz) << "rate knob " << c.knob;
    }
}

TEST (ChorusUnit, DelaySwingsFromTheDelayKnobByFiveMsTimesDepth)
{
    constexpr double fs = 48000.0, msToSamples = fs / 1000.0;
    struct Case { float delayKnob, depthKnob; double baseMs, swingMs; };
    const Case cases[] = { { 0.0f, 0.0f, 2.0, 5.0 * 0.0100098 * 0.99999 },
                           { 0.0f, 1.0f, 2.0, 5.0 * 0.99 * 0.99999 },
                           { 1.0f, 1.0f, 2.0 + 18.0 * 0.99896, 5.0 * 0.99 * 0.99999 } };
    for (const auto& c : cases)
    {
        ModUnit unit (chorusType, { { "c0", 0.5f }, { "d0", c.delayKnob }, { "e0", c.depthKnob }, { "h0", 1.0f }, { "j", 1.0f } });
        auto s = clickTrain (2048, 60);
        unit.run (s);
        const auto trace = echoTrace (s.l, 2048, 48);
        const auto [lo, hi] = std::minmax_element (trace.begin(), trace.end(), [] (auto& a, auto& b) { return a.lag < b.lag; });
        EXPECT_NEAR (lo->lag, c.baseMs * msToSamples, 1.0) << c.delayKnob << " " << c.depthKnob;
        EXPECT_NEAR (hi->lag - lo->lag, c.swingMs * msToSamples, 1.0) << c.delayKnob << " " << c.depthKnob;
    }
}

// The triangle shape 1 - |sin (pi (p + 0.5))| at the phase each echo leaves the line, the
// right channel half a cycle behind (stereo knob 1); a mono block runs the left channel.
TEST (ChorusUnit, TriangleShapeAtEveryPhaseAndTheRightChannelHalfACycleOn)
{
    constexpr double fs = 48000.0;
    const double hz = freeRate (0.5, 2.9), base = 2.0 * fs / 1000.0, swing = 5.0 * 0.99 * 0.99999 * fs / 1000.0;
    const std::initializer_list<std::pair<const char*, float>> settings { { "b", 1.0f }, { "c0", 0.5f }, { "d0", 0.0f }, { "e0", 1.0f },
                                                                          { "g0", 1.0f }, { "h0", 1.0f }, { "j", 1.0f } };
    ModUnit unit (chorusType, settings);
    auto s = clickTrain (1024, 150);
    const auto input = s;
    unit.run (s);

    auto expected = [&] (const vo::test::Echo& e, double offset) {
        const double p = hz * e.time / fs + offset;
        return base + swing * (1.0 - std::abs (std::sin (juce::MathConstants<double>::pi * (p + 0.5))));
    };
    const auto left = echoTrace (s.l, 1024, 48), right = echoTrace (s.r, 1024, 48);
    for (size_t k = 0; k < left.size(); ++k)
    {
        EXPECT_NEAR (left[k].lag, expected (left[k], 0.0), 1.5) << "click " << k;
        EXPECT_NEAR (right[k].lag, expected (right[k], 0.5), 1.5) << "click " << k;
    }

    ModUnit mono (chorusType, settings);
    auto m = input;
    mono.run (m, 1);
    EXPECT_EQ (m.l, s.l) << "a mono block is the left channel of a stereo one";
}

// Feedback enters the line with a negative sign: the second echo of a click is -0.9 times
// the first at feedback knob 1 (0.9 v^2), shifted by one more line delay.
TEST (ChorusUnit, FeedbackKnobSetsTheNegativeLoopGain)
{
    constexpr double fs = 96000.0;
    for (const float knob : { 1.0f, 0.5f })
    {
        ModUnit unit (chorusType, { { "c0", 0.0f }, { "d0", 0.5f }, { "e0", 0.0f }, { "f0", knob }, { "h0", 1.0f }, { "j", 1.0f } }, fs);
        Stereo s (8192);
        s.l[0] = s.r[0] = 0.01f;
        unit.run (s);
        const auto peakIn = [&] (size_t from, size_t to) {
            size_t best = from;
            for (size_t i = from; i < to; ++i)
                if (std::abs (s.l[i]) > std::abs (s.l[best]))
                    best = i;
            double sum = 0.0;
            for (size_t i = best - 4; i <= best + 4; ++i)
                sum += s.l[i];
            return std::make_pair (best, sum);
        };
        const auto [first, e1] = peakIn (50, 2048);
        const auto [second, e2] = peakIn (first + first / 2, first * 2 + first / 2);
        EXPECT_NEAR (e2 / e1, -0.9 * knob * knob, 0.02) << knob;
        EXPECT_NEAR ((double) second, 2.0 * (double) first, 3.0);
    }
}

//==============================================================================
// What every unit of the family does with its power switch and its display keys.
class ModUnitFrame : public ::testing::TestWithParam<int>
{
};

// Off: the output reaches the dry input within 0.1 s, to the sample; on again: the line
// restarts empty, so silence in gives silence out (no burst of what the line held).
TEST_P (ModUnitFrame, PowerOffReachesTheDryInputAndPowerOnBringsNoOldContent)
{
    ModUnit unit (GetParam(), { { "f0", 0.9f } });
    juce::Random rnd (3);
    Stereo noise (48000);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        noise.l[i] = rnd.nextFloat() - 0.5f;
        noise.r[i] = rnd.nextFloat() - 0.5f;
    }

    auto on = noise;
    unit.run (on);
    unit.set ("a", 0.0f);
    auto off = noise;
    unit.run (off);
    const size_t settled = 4800; // 0.1 s
    for (size_t i = settled; i < off.size(); ++i)
    {
        ASSERT_EQ (off.l[i], noise.l[i]) << "sample " << i;
        ASSERT_EQ (off.r[i], noise.r[i]) << "sample " << i;
    }

    unit.set ("a", 1.0f);
    Stereo silence (24000);
    unit.run (silence);
    EXPECT_TRUE (vo::test::allZero (silence.l) && vo::test::allZero (silence.r)) << "old line content came back";
}

// Knob k publishes its modulation offset m (not the knob's value) under id x 100 + k; a
// knob without modulation publishes 0; the keys keep their values while the unit is off.
TEST_P (ModUnitFrame, PublishesTheModulationOffsetsOfItsKnobs)
{
    const int knobs = GetParam() == vibratoType ? 4 : 6;
    ModUnit unit (GetParam(), { { "c0", 0.9f }, { "c1", (float) lfo1 }, { "c2", 50.0f }, { "e0", 1.0f }, { "e1", (float) lfo1 }, { "e2", -100.0f } });
    unit.rig.md.modSigMap.set (lfo1, 0.6f);
    Stereo s (512);
    unit.run (s);
    for (int k = 0; k < knobs; ++k)
    {
        const float expected = k == 0 ? 0.3f : (k == 2 ? -0.6f : 0.0f);
        EXPECT_FLOAT_EQ (unit.display (k), expected) << "key " << k;
    }

    unit.set ("a", 0.0f);
    unit.rig.md.modSigMap.set (lfo1, -0.2f);
    unit.run (s);
    EXPECT_FLOAT_EQ (unit.display (0), 0.3f) << "the keys keep their last values while off";
}

INSTANTIATE_TEST_SUITE_P (Types, ModUnitFrame, ::testing::Values (chorusType));
} // namespace
