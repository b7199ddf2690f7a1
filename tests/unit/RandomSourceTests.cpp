#include "SourceEngineRig.h"

#include "modulation/VoRndEngine.h"
#include "modulation/VoSimdPhasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int rndId = 13100;

// Sample indices at which a recorded output changes value.
std::vector<int> changesOf (const std::vector<float>& x)
{
    std::vector<int> at;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i] != x[i - 1])
            at.push_back ((int) i);
    return at;
}

// Samples at which a settled 1 Hz ramp at 48 kHz wraps when it runs in blocks of `block`,
// as the source's own ramp does (its float phase drifts by a few samples per cycle).
std::vector<int> wrapsOfOneHertz (int n, int block)
{
    VoSimdPhasor ramp;
    ramp.prepare ({ 48000.0, (juce::uint32) block, 1 });
    ramp.setRate (1.0f);
    ramp.snapIncrement();
    std::vector<float> phases ((size_t) block);
    std::vector<int> wraps;
    float previous = 0.0f;
    for (int done = 0; done < n; done += block)
    {
        ramp.process (phases.data(), block);
        for (int i = 0; i < block; ++i)
        {
            if (phases[(size_t) i] < previous)
                wraps.push_back (done + i);
            previous = phases[(size_t) i];
        }
    }
    return wraps;
}

class RandomSourceTest : public ::testing::Test, protected vo::test::SourceEngineRig<VoRndEngine>
{
protected:
    // One cycle per second: one bar at 240 BPM, synced, with the host stopped (the phase
    // then runs free at exactly that rate).
    void buildOneHertz (vo::test::Props extra = {}, int maxBlock = 512)
    {
        hub->bpm = 240.0f;
        hub->isPlaying = false;
        build (rndId, { { "b", 1 }, { "e0", vo::test::divisionNorm (10) } }, 48000.0, maxBlock);
        for (const auto& [name, value] : extra)
            set (name, value);
        source->setSeed (1234);
        settle();
    }
};
} // namespace

// Stepped: a new value starts at the sample where the ramp wraps, once per 48000 samples at
// 1 Hz; the samples before it in that block keep the old value.
TEST_F (RandomSourceTest, SteppedValueChangesOncePerCycleAtTheWrapSample)
{
    buildOneHertz();
    const auto out = record (3 * 48000 + 100, 500);

    const auto changes = changesOf (out);
    const auto wraps = wrapsOfOneHertz ((int) out.size(), 500);
    ASSERT_EQ (changes.size(), 3u);
    ASSERT_EQ (wraps.size(), 3u);
    for (size_t c = 0; c < changes.size(); ++c)
    {
        EXPECT_NEAR (changes[c], wraps[c], 1) << "change " << c;
        EXPECT_NEAR (changes[c], 48000 * (int) (c + 1), 12) << "change " << c;
    }

    // Held between changes, every value inside 0..1.
    for (size_t c = 0; c + 1 < changes.size(); ++c)
    {
        const float v = out[(size_t) changes[c]];
        EXPECT_GE (v, 0.0f);
        EXPECT_LT (v, 1.0f);
        for (int i = changes[c]; i < changes[c + 1]; ++i)
            ASSERT_EQ (out[(size_t) i], v);
    }
    EXPECT_NEAR (out.back(), source->getHeldValue(), 1.0e-6f) << "Level tops out at 0.9999999";
    EXPECT_EQ (out.front(), 0.0f) << "nothing drawn before the first wrap";
}

// "lin": the output moves linearly from the previous value to the new one over exactly one
// cycle (fs / rate samples) starting at the wrap sample.
TEST_F (RandomSourceTest, LinearModeGlidesOverOneCycle)
{
    buildOneHertz ({ { "d", 1 } });
    const auto out = record (3 * 48000 + 100, 500);

    // The first draw glides from 0; find its start where the output leaves 0.
    int s = 0;
    while (s < (int) out.size() && out[(size_t) s] == 0.0f)
        ++s;
    ASSERT_NEAR (s, wrapsOfOneHertz (48000 + 500, 500).front(), 1);

    const float v1 = out[(size_t) s + 47999];
    const float step = v1 / 48000.0f;
    for (int j : { 0, 1, 12000, 24000, 47998, 47999 })
        EXPECT_NEAR (out[(size_t) (s + j)], step * (float) (j + 1), 2.0e-4f) << "sample " << j << " of the glide";

    // The next glide starts from v1.
    const float v2 = out[(size_t) s + 2 * 48000 - 1];
    EXPECT_NEAR (out[(size_t) s + 48000 + 23999], v1 + (v2 - v1) * 0.5f, 2.0e-4f);
}

// A draw happens at most once per block and never sooner than 512 samples after the
// previous one, however fast the ramp wraps.
TEST_F (RandomSourceTest, DrawsAreLimitedByBlockAndRefractoryTime)
{
    // 1/64 bar at 1000 BPM: 266.7 Hz, a wrap every 180 samples.
    hub->bpm = 1000.0f;
    build (rndId, { { "b", 1 }, { "e0", vo::test::divisionNorm (25) } }, 48000.0, 4096);
    settle();

    const auto small = changesOf (record (48000, 64));
    ASSERT_GT (small.size(), 40u);
    for (size_t i = 1; i < small.size(); ++i)
        EXPECT_GE (small[i] - small[i - 1], 512) << "draw " << i;

    // Blocks of 4096 samples see 22 wraps each but draw once.
    for (int b = 0; b < 10; ++b)
    {
        run (4096);
        int changes = 0;
        for (int i = 1; i < 4096; ++i)
            changes += out (i) != out (i - 1) ? 1 : 0;
        EXPECT_LE (changes, 1) << "block " << b;
    }
}

// Smooth runs the steps through a one-pole low-pass whose time runs from 5 ms to 380 ms:
// after t x fs / (2 pi) samples a step has covered 1 - 1/e of its height. At its minimum
// the one-pole is off.
TEST_F (RandomSourceTest, SmoothSetsTheOnePoleTime)
{
    struct Case { float knob, seconds; };
    for (const auto c : { Case { 0.5f, 0.005f + 0.375f * (std::sqrt (6.0f) - 1.0f) / 5.0f }, Case { 1.0f, 0.38f } })
    {
        buildOneHertz ({ { "f0", c.knob } });
        const auto out = record (48000 + 48000, 500);
        int s = 0; // the draw: where the output leaves 0
        while (s < (int) out.size() && out[(size_t) s] == 0.0f)
            ++s;
        ASSERT_NEAR (s, wrapsOfOneHertz (48000 + 500, 500).front(), 1);
        const float target = source->getHeldValue();
        ASSERT_GT (target, 0.05f);

        const int tau = (int) std::lround (c.seconds * 48000.0f / juce::MathConstants<float>::twoPi);
        EXPECT_NEAR (out[(size_t) (s + tau)] / target, 1.0f - std::exp (-1.0f), 0.01f) << "knob " << c.knob;
        EXPECT_LT (out[(size_t) s + 1], 0.01f * target) << "the step is smoothed";
    }

    buildOneHertz ({ { "f0", 0.0f } });
    const auto out = record (48000 + 10, 500);
    const int s = wrapsOfOneHertz (48000 + 500, 500).front();
    EXPECT_EQ (out[(size_t) s - 1], 0.0f);
    EXPECT_GT (out[(size_t) s], 0.0f);
    EXPECT_EQ (out[(size_t) s], out.back()) << "minimum Smooth leaves the step unsmoothed";
}

TEST_F (RandomSourceTest, PolarityLevelAndPower)
{
    buildOneHertz ({ { "c", 1 } });
    record (48000 + 100, 500);
    const float v = source->getHeldValue();

    EXPECT_EQ (polarity (rndId), 1);
    EXPECT_NEAR (bus(), v - 0.5f, 1.0e-6f) << "bipolar publishes -0.5..0.5";
    EXPECT_NEAR (disp (51), v, 1.0e-6f) << "the display value stays in 0..1 (plus a jitter below 1e-7)";

    set ("g0", 0.5f);
    record (1024, 512);
    EXPECT_NEAR (bus(), (v - 0.5f) * 0.5f, 1.0e-6f);

    set ("c", 0);
    record (512, 512);
    EXPECT_EQ (polarity (rndId), 0);
    EXPECT_NEAR (bus(), v * 0.5f, 1.0e-6f);

    set ("a", 0);
    run (64);
    EXPECT_EQ (bus(), 0.0f);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (out (i), 0.0f);
}

// Synced with the host playing, the phase is placed from the host position every block.
TEST_F (RandomSourceTest, SyncedPhaseFollowsTheHost)
{
    hub->bpm = 120.0f;
    hub->isPlaying = true;
    build (rndId, { { "b", 1 }, { "e0", vo::test::divisionNorm (10) } }); // 0.5 Hz: a quarter cycle per beat
    settle();
    for (float ppq : { 1.0f, 2.5f, 7.0f })
    {
        hub->ppqPos = ppq;
        run (64);
        EXPECT_NEAR (disp (50), std::fmod (ppq * 0.25f + 64.0f * 0.5f / 48000.0f, 1.0f), 1.0e-4f) << "ppq " << ppq;
    }
}
