#include "ModTestSupport.h"

#include "modulation/VoLfoEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class LfoTest : public ::testing::Test, protected vo::test::ModRig
{
protected:
    static constexpr int lfoId = 10100;

    // Builds an LFO as the modulation engine does: tree first, then replay, then prepare.
    std::unique_ptr<VoLfoEngine> make (int id, vo::test::Props props, double fs = 48000.0)
    {
        return buildSource<VoLfoEngine> (id, props, { fs, 512, 1 });
    }

    void build (vo::test::Props props, double fs = 48000.0) { lfo = make (lfoId, props, fs); }

    static void run (VoLfoEngine& engine, int n)
    {
        vo::test::runBlock (engine, n);
        engine.updateDispSig();
    }
    void run (int n) { run (*lfo, n); }

    // One block, then a reset: phase 0, the increment and the level at their targets.
    void settle()
    {
        run (1);
        lfo->reset();
    }

    void set (const char* name, juce::var value) { vo::test::setSourceProps (tree, lfoId, { { name, value } }); }

    float out (int i) const { return lfo->getOutBlock().getSample (0, i); }
    float disp (int k) const { return hub->modDispSigMap.get (lfoId * 100 + k); }
    float bus() const { return hub->modSigMap.get (lfoId); }

    std::unique_ptr<VoLfoEngine> lfo;
};

// The slowest free rate (0.01 Hz) moves the phase by about 2e-7 per sample, so a
// one-sample block reads the shapes at their phase offsets.
constexpr float slowestRate = 0.0f;
} // namespace

TEST_F (LfoTest, ReadsTheChosenShapeAtItsPhase)
{
    struct Case { int shape; float phase, expected, tolerance; };
    const Case cases[] = {
        { 13, 0.3f, 0.3f, 1.0e-5f },    // ramp up
        { 14, 0.3f, 0.7f, 1.0e-5f },    // ramp down
        { 5, 0.25f, 0.5f, 1.0e-5f },    // triangle
        { 5, 0.75f, 0.5f, 1.0e-5f },
        { 17, 0.25f, 0.0f, 1.0e-6f },   // square, low first
        { 17, 0.75f, 1.0f, 1.0e-5f },
        { 21, 0.6f, 0.666666f, 1.0e-5f }, // four steps up
        { 1, 0.5f, 1.0f, 1.0e-3f },     // narrow bump, peak between two table points
        { 9, 0.5f, 1.0f, 1.0e-3f },     // one pulse
        { 3, 0.25f, 0.5f, 1.0e-3f },    // two bumps, first at half height
        { 36, 0.785f, 1.0f, 2.0e-3f },  // late bump
        { 0, 0.5f, 1.0f, 1.0e-3f },     // numbers below 1 read shape 1
        { 57, 0.3f, 0.3f, 1.0e-5f },    // numbers above 40 read shape 40 (ramp up)
    };

    build ({ { "f0", slowestRate }, { "g0", 0.0f }, { "h0", 1.0f } });
    settle();
    for (const auto& c : cases)
    {
        set ("d", c.shape);
        set ("e", c.shape);
        set ("i", c.phase);
        set ("j", c.phase);
        run (1);
        EXPECT_NEAR (out (0), c.expected, c.tolerance) << "shape " << c.shape << " at " << c.phase;
    }
}

// Morph crossfades wave 1 into wave 2 and never reaches either end exactly.
TEST_F (LfoTest, MorphCrossfadesTheTwoWaves)
{
    build ({ { "d", 13 }, { "e", 14 }, { "i", 0.3f }, { "j", 0.3f }, { "f0", slowestRate } });
    settle();

    struct Case { float morph, expected; };
    for (const auto c : { Case { 0.0f, 0.3f }, Case { 0.5f, 0.5f }, Case { 1.0f, 0.7f } })
    {
        set ("g0", c.morph);
        run (1);
        EXPECT_NEAR (out (0), c.expected, 1.0e-5f) << "morph " << c.morph;
    }

    // Square low first against square high first at phase 0.25: 0 x (1 - 1e-7) + 1 x 1e-7.
    set ("d", 17);
    set ("e", 18);
    set ("i", 0.25f);
    set ("j", 0.25f);
    set ("g0", 0.0f);
    run (1);
    EXPECT_NEAR (out (0), 1.0e-7f, 1.0e-12f);
}

TEST_F (LfoTest, PhaseOffsetShiftsOnlyItsOwnWave)
{
    build ({ { "d", 13 }, { "e", 13 }, { "i", 0.25f }, { "f0", slowestRate } });
    settle();

    set ("g0", 0.0f);
    run (1);
    EXPECT_NEAR (out (0), 0.25f, 1.0e-5f);
    set ("g0", 1.0f);
    run (1);
    EXPECT_NEAR (out (0), 0.0f, 1.0e-5f) << "wave 2 keeps the bare ramp";
}

// Level scales the output through a 512-sample ramp; level 0 leaves 1e-7 x the shape.
TEST_F (LfoTest, LevelRampsOver512SamplesAndFloorsAt1e7)
{
    build ({ { "d", 18 }, { "e", 18 }, { "f0", slowestRate }, { "h0", 1.0f } }); // square: 1 near phase 0
    settle();
    run (1);
    EXPECT_NEAR (out (0), 1.0f, 1.0e-6f);

    set ("h0", 0.5f);
    run (512);
    EXPECT_NEAR (out (255), 0.75f, 1.0e-4f);
    EXPECT_NEAR (out (511), 0.5f, 1.0e-6f);

    set ("h0", 0.0f);
    run (512);
    EXPECT_NEAR (out (511), 1.0e-7f, 1.0e-12f);
    EXPECT_GT (out (511), 0.0f);
}

// A fresh source fades in: the level starts at 0.
TEST_F (LfoTest, NewLfoFadesIn)
{
    build ({ { "d", 18 }, { "e", 18 }, { "f0", slowestRate } });
    run (64);
    EXPECT_NEAR (out (63), 64.0f / 512.0f, 1.0e-4f);
}

TEST_F (LfoTest, PolarityShapesTheBusAndDisplayValues)
{
    build ({ { "d", 13 }, { "e", 13 }, { "i", 0.9f }, { "j", 0.9f }, { "f0", slowestRate } });
    settle();

    run (1);
    EXPECT_NEAR (bus(), 0.9f, 1.0e-5f);
    EXPECT_EQ (hub->modPolarityMap.get (lfoId), 0);
    EXPECT_NEAR (disp (51), 0.9f, 1.0e-5f);
    EXPECT_EQ (disp (52), 0.0f);

    set ("c", 1);
    run (1);
    EXPECT_NEAR (bus(), 0.4f, 1.0e-5f);
    EXPECT_EQ (hub->modPolarityMap.get (lfoId), 1);
    EXPECT_NEAR (disp (51), 0.9f, 1.0e-5f) << "the display value stays in 0..1";
    EXPECT_EQ (disp (52), 1.0f);

    set ("i", 0.1f);
    set ("j", 0.1f);
    run (1);
    EXPECT_NEAR (bus(), -0.4f, 1.0e-5f);
}

TEST_F (LfoTest, PowerOffPublishesZeroAndKeepsTheDisplay)
{
    build ({ { "d", 13 }, { "e", 13 }, { "f0", 0.5f } });
    for (int b = 0; b < 20; ++b)
        run (64);
    ASSERT_GT (bus(), 0.0f);
    const float phase = disp (50), shown = disp (51);

    set ("a", 0);
    run (64);
    EXPECT_EQ (bus(), 0.0f);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (out (i), 0.0f);
    EXPECT_EQ (disp (50), phase);
    EXPECT_EQ (disp (51), shown);
}

// The bus takes the sample at min(max(n - 1, 0), 35) of the rendered block.
TEST_F (LfoTest, PublishesTheSampleAtTheFixedIndex)
{
    build ({ { "d", 1 }, { "e", 5 }, { "g0", 0.3f }, { "f0", 1.0f } });
    for (int n : { 1, 7, 36, 37, 100, 512 })
    {
        run (n);
        EXPECT_EQ (bus(), out (std::min (n - 1, 35))) << "block of " << n;
    }
    const float first = out (0);
    run (0);
    EXPECT_EQ (bus(), first) << "an empty block publishes index 0 of the last block";
}

// A new free rate glides over floor(0.005 fs) samples: 240 at 48 kHz.
TEST_F (LfoTest, RateGlidesOverFiveMilliseconds)
{
    struct Case { double fs; int samples; };
    for (const auto c : { Case { 48000.0, 240 }, Case { 44100.0, 220 }, Case { 96000.0, 480 } })
    {
        build ({ { "f0", 0.0f } }, c.fs);
        settle();
        EXPECT_NEAR (lfo->getPhasor().getIncrement() * (float) c.fs, 0.01f, 1.0e-5f) << "slowest free rate";

        set ("f0", 1.0f);
        run (c.samples - 1);
        EXPECT_TRUE (lfo->getPhasor().isGliding()) << c.fs;
        run (1);
        EXPECT_FALSE (lfo->getPhasor().isGliding()) << c.fs;
        EXPECT_NEAR (lfo->getPhasor().getIncrement() * (float) c.fs, 20.0f, 1.0e-3f) << "fastest free rate";
    }
}

// Synced: one cycle per tempo division of a 4/4 bar, with the phase placed from the host
// position at every block while the host plays.
TEST_F (LfoTest, TempoSyncFollowsTheHost)
{
    struct Case { int division; float bpm, hz; };
    const Case cases[] = {
        { 16, 120.0f, 2.0f },         // 1/4 bar at 120 BPM (a bar lasts 2 s)
        { 10, 120.0f, 0.5f },         // 1 bar
        { 21, 120.0f, 8.0f },         // 1/16 bar
        { 0, 120.0f, 1.0f / 128.0f }, // 64 bars
        { 10, 5.0f, 1.0f / 24.0f },   // tempos at or below 10 BPM count as 10
    };

    for (const auto& c : cases)
    {
        hub->bpm = c.bpm;
        hub->isPlaying = true;
        hub->ppqPos = 0.0f;
        build ({ { "b", 1 }, { "d", 13 }, { "e", 13 }, { "f0", ((float) c.division + 0.5f) / 25.5f } });
        settle();

        const float inc = lfo->getPhasor().getIncrement();
        EXPECT_NEAR (inc * 48000.0f, c.hz, c.hz * 1.0e-4f) << "division " << c.division;

        const float samplesPerBeat = 60.0f * 48000.0f / std::max (c.bpm, 10.0f);
        for (float ppq : { 0.3f, 7.6f, 2.25f })
        {
            hub->ppqPos = ppq;
            run (64);
            const double cyclesPerBeat = (double) samplesPerBeat * inc;
            const double expected = std::fmod (ppq * cyclesPerBeat + 64.0 * inc, 1.0);
            EXPECT_NEAR (disp (50), expected, 2.0e-4) << "division " << c.division << " at ppq " << ppq;
        }
    }
}

// Two LFOs with the same division and shape, started at different times, play the same
// values while the host plays.
TEST_F (LfoTest, SyncedLfosStayIdentical)
{
    hub->bpm = 120.0f;
    hub->isPlaying = true;
    const vo::test::Props props = { { "b", 1 }, { "d", 1 }, { "e", 1 }, { "f0", 0.7f } };

    build (props);
    float ppq = 0.0f;
    auto advance = [&] { ppq += 128.0f / 24000.0f; hub->ppqPos = ppq; };

    for (int b = 0; b < 7; ++b, advance())
        run (128);

    auto second = make (10101, props);
    for (int b = 0; b < 20; ++b, advance())
    {
        run (128);
        run (*second, 128);
        if (b < 5)
            continue; // the second one's level is still fading in
        for (int i = 0; i < 128; ++i)
            ASSERT_NEAR (out (i), second->getOutBlock().getSample (0, i), 1.0e-4f) << "block " << b;
    }
}

// A synced LFO late in a long song (3000 and 30000 quarter notes, 25 minutes and more at
// 120 BPM): from block to block its phase moves by exactly the block's cycles; the song
// position reaches the alignment in full precision.
TEST_F (LfoTest, SyncedLfoStaysContinuousLateInALongSong)
{
    hub->bpm = 120.0f;
    hub->isPlaying = true;
    for (const double from : { 3000.0, 30000.0 })
    {
        SCOPED_TRACE (from);
        hub->ppqPos = from;
        build ({ { "b", 1 }, { "d", 1 }, { "e", 1 }, { "f0", 1.0f } }); // 1/64 bar: 32 Hz
        settle();
        double ppq = from;
        const auto advance = [&] { ppq += 128.0 / 24000.0; hub->ppqPos = ppq; };
        advance();
        run (128);
        const double step = 128.0 * (double) lfo->getPhasor().getIncrement();
        for (int b = 0; b < 50; ++b)
        {
            const double before = disp (50);
            advance();
            run (128);
            const double moved = std::fmod (disp (50) - before + 2.0, 1.0);
            ASSERT_NEAR (moved, std::fmod (step, 1.0), 1.0e-4) << "block " << b;
        }
    }
}

// The first block of a free LFO starts at the host position plus 0.05 quarter notes, or at
// phase 0 when the position is negative; later blocks run free.
TEST_F (LfoTest, FreeLfoAlignsToTheHostOnItsFirstBlockOnly)
{
    hub->bpm = 120.0f;
    hub->ppqPos = 1.0f;
    build ({ { "f0", 1.0f } }); // 20 Hz: ten cycles per beat at 120 BPM
    run (1);
    EXPECT_NEAR (disp (50), 0.5f, 1.0e-3f) << "frac(1.05 x 10)";

    const float before = disp (50);
    hub->ppqPos = 3.33f;
    run (1);
    EXPECT_NEAR (disp (50), before, 1.0e-3f) << "no realignment on later blocks";

    hub->ppqPos = -2.0f;
    build ({ { "f0", 1.0f } });
    run (1);
    EXPECT_NEAR (disp (50), 0.0f, 1.0e-3f);
}

// The second wave's lane lives in the shared scratch block 2 when the processor provides
// one; the output is the same as with the engine's own lane.
TEST_F (LfoTest, SecondLaneUsesTheSharedScratchBlock)
{
    const vo::test::Props props = { { "d", 5 }, { "e", 13 }, { "g0", 0.4f }, { "i", 0.1f }, { "j", 0.35f }, { "f0", 0.8f } };
    build (props);

    juce::AudioBuffer<float> scratch (1, 512);
    scratch.clear();
    hub->audioBlockSlots[2] = juce::dsp::AudioBlock<float> (scratch);
    auto shared = make (10101, props);

    for (int b = 0; b < 8; ++b)
    {
        run (100);
        run (*shared, 100);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (out (i), shared->getOutBlock().getSample (0, i)) << "block " << b;
    }
    EXPECT_GT (scratch.getMagnitude (0, 0, 100), 0.0f) << "the lane was written into the shared block";
    EXPECT_EQ (scratch.getMagnitude (0, 100, 412), 0.0f) << "nothing past the block";
}
