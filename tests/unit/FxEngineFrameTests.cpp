// The shared frame of the effect engines: knob evaluation and its published offset, index
// intake, tone boxes below Nyquist and the host phase lock of synced LFOs.
#include "FxTestRig.h"
#include "effects/FxEngineFrame.h"
#include "modulation/VoStereoPhasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int probeId = 15100;
constexpr int lfo1 = 10100;

// A bare engine that exposes the knob evaluation.
class KnobProbe : public VoFxEngineBase
{
public:
    KnobProbe (juce::ValueTree& master, MasterData& md) : VoFxEngineBase (probeId, master, md) { loadUnitStateFromVt (unitVt); }
    void setParamVal (const juce::String& name, float value) override
    {
        if (name[0] == 'c')
            knob.handleParamVals (name, value);
    }
    Knob eval (int k, float lo, float hi) { return evalKnob (knob, k, lo, hi); }
    MyParam<float> knob { 0.5f };
};

struct FrameFixture : ::testing::Test
{
    vo::test::FxTestRig rig;
    juce::ValueTree unit = rig.unitTree (probeId);
};

TEST_F (FrameFixture, KnobEvaluationClampsTheValueAndPublishesTheModulationSum)
{
    unit.setProperty ("c0", 1.0f, nullptr);
    unit.setProperty ("c1", lfo1, nullptr);
    unit.setProperty ("c2", 50.0f, nullptr);
    KnobProbe probe (rig.masterTree, rig.md);
    rig.md.modSigMap.set (lfo1, 0.8f);

    const auto r = probe.eval (3, 0.00001f, 1.0f);
    EXPECT_FLOAT_EQ (r.m, 0.4f);
    EXPECT_FLOAT_EQ (r.v, 1.0f) << "a base of 1 with positive modulation stays at the upper clamp";
    EXPECT_TRUE (r.above);
    EXPECT_FLOAT_EQ (rig.md.fxDispSigMap.get (probeId * 100 + 3), 0.4f) << "m, not v, is published";

    rig.md.modSigMap.set (lfo1, -4.0f); // the slot sum is limited to -1
    const auto low = probe.eval (3, 0.00001f, 1.0f);
    EXPECT_FLOAT_EQ (low.m, -1.0f);
    EXPECT_FLOAT_EQ (low.v, 0.00001f);
    EXPECT_TRUE (low.below);

    unit.setProperty ("c2", 0.0f, nullptr); // depth 0: unmodulated, publishes 0
    EXPECT_FLOAT_EQ (probe.eval (3, 0.00001f, 1.0f).m, 0.0f);
    EXPECT_FLOAT_EQ (rig.md.fxDispSigMap.get (probeId * 100 + 3), 0.0f);
}

TEST (FxFrameIntake, IndexesAreClampedToTheirTable)
{
    struct Case { float stored; int count; int expected; };
    const Case cases[] = { { 1.9f, 4, 1 }, { -0.7f, 4, 0 }, { -3.0f, 4, 0 }, { 3.99f, 4, 3 }, { 200.5f, 3, 2 },
                           { std::nanf (""), 4, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (vo::fx::clampIndex (vo::truncToInt (c.stored), c.count), c.expected) << c.stored;
}

TEST (FxFrameTone, BoxesMapToTheirRangesAndStayBelowNyquist)
{
    juce::SharedResourcePointer<SharedTable> table;
    EXPECT_NEAR (vo::fx::toneHighPassHz (*table, 0.0f, 48000.0), 20.0f, 0.01f);
    EXPECT_NEAR (vo::fx::toneHighPassHz (*table, 1.0f, 48000.0), 1000.0f, 0.5f);
    EXPECT_NEAR (vo::fx::toneLowPassHz (*table, 0.0f, 48000.0), 800.0f, 0.5f);
    EXPECT_NEAR (vo::fx::toneLowPassHz (*table, 1.0f, 48000.0), 20000.0f, 10.0f);
    EXPECT_LE (vo::fx::toneLowPassHz (*table, 1.0f, 22050.0), 0.49f * 22050.0f);

    vo::fx::ToneFilters tone;
    tone.prepare ({ 22050.0, 64, 2 });
    tone.setBoxes (*table, 1.0f, 1.0f);
    EXPECT_LE (tone.getLowPassHz(), 0.49f * 22050.0f);
    float peak = 0.0f;
    for (int i = 0; i < 4096; ++i)
        peak = std::max (peak, std::abs (tone.processSample (0, (i % 2) ? 1.0f : -1.0f)));
    EXPECT_TRUE (std::isfinite (peak));
}

TEST (FxFramePhaseLock, LocksFromTheSecondSyncedBlockWhilePlayingAndUnmodulated)
{
    vo::test::FxTestRig rig;
    VoStereoPhasor phasor;
    phasor.prepare ({ 48000.0, 512, 2 });
    phasor.setRate (2.0f); // 2 Hz
    phasor.snapIncrement();
    rig.md.bpm = 120.0f;
    rig.md.isPlaying = true;
    rig.md.ppqPos = 3.3f;

    EXPECT_FALSE (vo::fx::lockPhaseToHost (phasor, true, false, rig.md)) << "first synced block runs free";
    ASSERT_TRUE (vo::fx::lockPhaseToHost (phasor, true, false, rig.md));
    // 2 Hz at 120 BPM is 1 cycle per beat: 3.3 beats -> phase 0.3.
    EXPECT_NEAR (phasor.getPhase(), 0.3f, 1.0e-4f);

    EXPECT_FALSE (vo::fx::lockPhaseToHost (phasor, true, true, rig.md)) << "a modulated rate runs free";
    rig.md.isPlaying = false;
    EXPECT_FALSE (vo::fx::lockPhaseToHost (phasor, true, false, rig.md)) << "a stopped host does not lock";
    EXPECT_FALSE (vo::fx::lockPhaseToHost (phasor, false, false, rig.md));
    EXPECT_FALSE (phasor.synced);

    rig.md.bpm = 5.0f; // counts as 10 BPM
    vo::fx::lockPhaseToHost (phasor, true, false, rig.md);
    EXPECT_FLOAT_EQ (phasor.getTempo(), 10.0f);
}

TEST (FxFrameRates, SyncedAndFreeRates)
{
    VoLookupTable<float> table;
    vo::fx::fillRateTable (table, 0.1f, 2.9f, 64.0f);
    EXPECT_NEAR (vo::fx::lfoRateHz (table, 0.0f, false, 120.0f), 0.1f, 1.0e-5f);
    EXPECT_NEAR (vo::fx::lfoRateHz (table, 1.0f, false, 120.0f), 3.0f, 1.0e-4f);
    EXPECT_NEAR (vo::fx::lfoRateHz (table, 0.5f, false, 120.0f), 0.1f + 2.9f * 7.0f / 63.0f, 2.0e-3f);
    // Synced at 5 BPM equals synced at 10 BPM.
    EXPECT_FLOAT_EQ (vo::fx::lfoRateHz (table, 0.5f, true, 5.0f), vo::fx::lfoRateHz (table, 0.5f, true, 10.0f));
    EXPECT_FLOAT_EQ (vo::fx::lfoRateHz (table, 0.5f, true, 120.0f), CalcUtils::getSyncedRateHz2 (0.5f, 120.0f));
}

// A block of finite inputs looked up in place, four at a time and then one by one: each
// value as the one-value lookup gives it, inside the range, outside it and at its points, and
// along slow ramps that stay in one segment for many values and wrap (an LFO's phases).
TEST (FxFrameTables, InPlaceLookupMatchesTheOneValueLookup)
{
    VoLookupTable<float> table ([] (float x) { return std::sin (3.0f * x) + x * x; }, -0.5f, 2.0f);
    std::vector<float> in;
    for (int i = -40; i <= 300; ++i)
        in.push_back (-0.5f + 2.5f * (float) i / 254.0f + (i % 3 == 0 ? 1.0e-3f : 0.0f));
    for (const float x : { -1.0e30f, 1.0e30f, -0.5f, 2.0f, 0.0f })
        in.push_back (x);
    for (const float step : { 1.0e-4f, 3.0e-3f, -7.0e-3f })
        for (int i = 0; i < 700; ++i)
        {
            const float p = 0.37f + step * (float) i;
            in.push_back (2.0f * (p - std::floor (p)));
        }
    for (const bool slow : { false, true })
        for (const size_t n : { in.size(), in.size() - 1, size_t { 3 } })
        {
            auto out = in;
            if (slow)
                table.processSlowInPlace (out.data(), (int) n);
            else
                table.processFiniteInPlace (out.data(), (int) n);
            for (size_t i = 0; i < in.size(); ++i)
            {
                ASSERT_EQ (out[i], i < n ? table.processFinite (in[i]) : in[i]) << "value " << i << " of " << n << (slow ? ", slow" : "");
                if (i < n && in[i] >= -0.5f && in[i] <= 2.0f)
                    ASSERT_EQ (out[i], table.processSample (in[i])) << "value " << i;
            }
        }
}
} // namespace

#include "effects/FxOversampler.h"

namespace
{
// The 2x stage: a whole-sample latency of 2 at every host rate, an impulse comes out with its
// energy centred there, and a low sine passes at unity.
TEST (FxOversamplerTests, ReportsTwoSamplesAndPassesTheBand)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        FxOversampler os;
        os.prepare ({ rate, 256, 2 });
        EXPECT_EQ (os.getLatencySamples(), 2) << rate;
        EXPECT_DOUBLE_EQ (os.getOversampledRate(), 2.0 * rate);

        juce::AudioBuffer<float> buf (2, 2048);
        for (int i = 0; i < 2048; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buf.setSample (ch, i, std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / (float) rate));
        juce::dsp::AudioBlock<float> block (buf);
        int upLength = 0;
        os.process (block, [&] (juce::dsp::AudioBlock<float>& up) { upLength += (int) up.getNumSamples(); });
        EXPECT_EQ (upLength, 4096);
        float peak = 0.0f;
        for (int i = 1024; i < 2048; ++i)
            peak = std::max (peak, std::abs (buf.getSample (0, i)));
        EXPECT_NEAR (juce::Decibels::gainToDecibels (peak), 0.0f, 0.1f) << rate;
    }
}
} // namespace

namespace
{
// The stage is the framework's half-band polyphase stage run side by side: up, a shaping step
// at the doubled rate and down give the framework's samples bit for bit, for stereo and mono
// blocks of uneven lengths, with states that fall to exact zeros in between.
TEST (FxOversamplerTests, GivesTheFrameworkStagesSamplesBitForBit)
{
    for (const int channels : { 2, 1 })
    {
        FxOversampler ours;
        ours.prepare ({ 48000.0, 300, 2 });
        juce::dsp::Oversampling<float> theirs ((size_t) channels);
        theirs.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.06f, -70.0f, 0.075f, -60.0f);
        theirs.setUsingIntegerLatency (false);
        theirs.initProcessing (300);
        EXPECT_EQ (ours.getLatencySamples(), (int) theirs.getLatencyInSamples());

        const auto shape = [] (juce::dsp::AudioBlock<float>& up) {
            for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                    up.setSample ((int) ch, (int) i, std::tanh (3.0f * up.getSample ((int) ch, (int) i)));
        };
        vo::test::TestRandom rnd (5);
        int k = 0;
        for (const int n : { 300, 1, 37, 256, 300, 2, 299, 120 })
        {
            juce::AudioBuffer<float> a (channels, n), b (channels, n);
            const bool silent = k++ == 5; // long enough silence for the states to snap
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, silent ? 0.0f : 0.8f * rnd.bipolar());
            b.makeCopyOf (a);
            juce::dsp::AudioBlock<float> ab (a), bb (b);
            ours.process (ab, shape);
            auto up = theirs.processSamplesUp (bb);
            shape (up);
            theirs.processSamplesDown (bb);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << channels << " channels, block " << n << ", sample " << i;
        }
    }
}

// The stage with the oversampled signal as (left, right) pairs in chunks (its up and down
// stages side by side) gives what it gives with two channels, bit for bit: stereo and mono
// blocks, the mono one's right channel's states kept for the next stereo block, chunks that
// divide the block and chunks that leave a shorter last one, and the chunks in order.
TEST (FxOversamplerTests, PairsGiveTheSamplesOfTwoChannels)
{
    FxOversampler planar, pairs;
    planar.prepare ({ 48000.0, 300, 2 });
    pairs.prepare ({ 48000.0, 300, 2 });
    const auto shapeOne = [] (float x) { return std::tanh (3.0f * x); };
    vo::test::TestRandom rnd (9);
    size_t k = 0;
    const size_t chunks[] = { 32, 7, 1, 300, 32, 64, 5 };
    for (const auto& [n, channels] : { std::pair { 300, 2 }, { 37, 1 }, { 256, 2 }, { 1, 1 }, { 299, 2 }, { 120, 1 }, { 64, 2 } })
    {
        const size_t chunk = chunks[k++];
        juce::AudioBuffer<float> a (channels, n), b (channels, n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                a.setSample (ch, i, 0.8f * rnd.bipolar());
        b.makeCopyOf (a);
        juce::dsp::AudioBlock<float> ab (a), bb (b);
        planar.process (ab, [&] (juce::dsp::AudioBlock<float>& up) {
            for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                    up.setSample ((int) ch, (int) i, shapeOne (up.getSample ((int) ch, (int) i)));
        });
        const float* expected = nullptr; // where the next chunk starts
        size_t seen = 0;
        pairs.processInterleaved (bb, chunk, [&] (float* lr, size_t m) {
            EXPECT_TRUE (expected == nullptr || lr == expected) << "chunks in order";
            EXPECT_LE (m, 2 * chunk);
            expected = lr + 2 * m;
            seen += m;
            for (size_t i = 0; i < 2 * m; ++i)
                lr[i] = shapeOne (lr[i]);
        });
        EXPECT_EQ (seen, 2u * (size_t) n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << channels << " channels, block " << n << ", sample " << i;
    }
}
} // namespace
