// Buffer units: tape stop (44), reverse (45) and repeat (46), measured through their
// output at 48 kHz in blocks of 512 samples.
#include "FxTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using vo::test::FxTestRig;
using vo::test::TestRandom;

constexpr double rate = 48000.0;
constexpr int blockLen = 512;
constexpr int tapeStop = 44, reverse = 45, repeat = 46;

int samplesOf (double seconds) { return (int) std::ceil (seconds * rate); }

std::vector<float> noise (int n, uint64_t seed, float level = 0.5f)
{
    TestRandom rnd (seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = level * rnd.bipolar();
    return v;
}

std::vector<float> sine (int n, double hz, float level)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return v;
}

// One unit in its tree, driven like a lane drives it. The input is fed to both channels.
class BufferUnit : public ::testing::Test
{
protected:
    using Props = std::vector<std::pair<const char*, float>>;

    void build (int type, const Props& props, float bpm = 120.0f)
    {
        rig.prepareScratch (blockLen);
        rig.md.bpm = bpm;
        fxId = type * 1000 + 100;
        auto tree = rig.unitTree (fxId);
        for (const auto& [name, value] : props)
            tree.setProperty (name, value, nullptr);
        engine = rig.create (fxId);
        ASSERT_NE (engine, nullptr);
        engine->prepare ({ rate, (juce::uint32) blockLen, 2 });
    }

    void set (const char* name, float value) { rig.unitTree (fxId).setProperty (name, value, nullptr); }

    // Left output; beforeBlock (first sample index) runs before each block, as the message
    // thread would change the tree between blocks. Both channels must come out alike.
    std::vector<float> run (const std::vector<float>& in, const std::function<void (int)>& beforeBlock = {})
    {
        const int n = (int) in.size();
        std::vector<float> out ((size_t) n);
        juce::AudioBuffer<float> buf (2, blockLen);

        for (int start = 0; start < n; start += blockLen)
        {
            const int len = std::min (blockLen, n - start);
            if (beforeBlock)
                beforeBlock (start);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    buf.setSample (ch, i, in[(size_t) (start + i)]);

            juce::dsp::AudioBlock<float> block (buf.getArrayOfWritePointers(), 2, (size_t) len);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            engine->updateDispSig();

            for (int i = 0; i < len; ++i)
            {
                out[(size_t) (start + i)] = buf.getSample (0, i);
                if (buf.getSample (0, i) != buf.getSample (1, i))
                {
                    ADD_FAILURE() << "channels differ at sample " << start + i;
                    return out;
                }
            }
        }
        return out;
    }

    // First index from `from` on at which out and in differ, or -1.
    static int firstDifference (const std::vector<float>& out, const std::vector<float>& in, int from = 0)
    {
        for (size_t i = (size_t) from; i < out.size(); ++i)
            if (out[i] != in[i])
                return (int) i;
        return -1;
    }

    static int lastNonZero (const std::vector<float>& v)
    {
        for (int i = (int) v.size() - 1; i >= 0; --i)
            if (v[(size_t) i] != 0.0f)
                return i;
        return -1;
    }

    FxTestRig rig;
    int fxId = 0;
    std::unique_ptr<VoFxEngineBase> engine;
};

//==============================================================================
// Tape stop

TEST_F (BufferUnit, TapeStopIdleOrPoweredOffPassesTheDryInput)
{
    const auto in = noise (samplesOf (0.3), 1);

    build (tapeStop, { { "d0", 0.0f } });
    EXPECT_EQ (firstDifference (run (in), in), -1) << "trigger off";

    build (tapeStop, { { "a", 0.0f }, { "d0", 1.0f } });
    EXPECT_EQ (firstDifference (run (in), in), -1) << "power off with the trigger on";
}

TEST_F (BufferUnit, TapeStopAtTheShortestTimeEndsWithin5msThenStaysSilentWhileHeld)
{
    // Sound only for the first 5 ms and again after the dry crossfade has ended: anything
    // heard in between or afterwards would be the tape.
    auto in = noise (samplesOf (0.5), 2);
    for (int i = samplesOf (0.005); i < samplesOf (0.06); ++i)
        in[(size_t) i] = 0.0f;

    build (tapeStop, { { "b", 0.0f }, { "c0", 0.0f }, { "d0", 1.0f } });
    const auto out = run (in);

    const int last = lastNonZero (out);
    EXPECT_GE (last, samplesOf (0.004)) << "the stop ended early";
    EXPECT_LT (last, samplesOf (0.005)) << "still sounding after 5 ms";
}

TEST_F (BufferUnit, TapeStopReleaseReturnsToDryWithinTheMixersRamp)
{
    const auto in = sine (samplesOf (0.6), 440.0, 0.5f);
    const int releasedAt = 30 * blockLen; // 0.32 s into a stop of 0.74 s

    build (tapeStop, { { "b", 0.0f }, { "c0", 0.5f }, { "d0", 1.0f } });
    const auto out = run (in, [this, releasedAt] (int start) {
        if (start == releasedAt)
            set ("d0", 0.0f);
    });

    double diff = 0.0;
    for (int i = releasedAt - samplesOf (0.05); i < releasedAt; ++i)
        diff = std::max (diff, (double) std::abs (out[(size_t) i] - in[(size_t) i]));
    EXPECT_GT (diff, 0.1) << "the tape was not audible before the release";
    EXPECT_EQ (firstDifference (out, in, releasedAt + samplesOf (0.05)), -1) << "not back to dry 0.05 s after the release";
}

struct StopTimeCase
{
    const char* name;
    float bpm;
    bool synced;
    float time;
    double seconds; // expected stop time
};

class TapeStopTime : public BufferUnit, public ::testing::WithParamInterface<StopTimeCase>
{
};

TEST_P (TapeStopTime, SilenceBeginsAfterTheStopTime)
{
    const auto& c = GetParam();
    build (tapeStop, { { "b", c.synced ? 1.0f : 0.0f }, { "c0", c.time }, { "d0", 1.0f } }, c.bpm);

    // A constant input for three quarters of the expected time, silence after it: the dry
    // path falls silent before the stop ends, while the read head (which reaches half of
    // the stop time) keeps reading the constant until it stands still.
    std::vector<float> in ((size_t) samplesOf (c.seconds + 0.1), 0.0f);
    std::fill (in.begin(), in.begin() + samplesOf (0.75 * c.seconds), 1.0f);
    const auto out = run (in);

    // The output is silent from the sample at which the head stops (index length - 1).
    const double measured = (lastNonZero (out) + 2) / rate;
    EXPECT_NEAR (measured, c.seconds, 2.0 / rate + 0.001 * c.seconds);
}

INSTANTIATE_TEST_SUITE_P (Times, TapeStopTime,
                          ::testing::Values (StopTimeCase { "Synced1Bar120Bpm", 120.0f, true, 1.0f, 2.0 },
                                             StopTimeCase { "Synced1Bar30BpmLimitedTo5s", 30.0f, true, 1.0f, 5.0 },
                                             StopTimeCase { "Synced1_64At120Bpm", 120.0f, true, 0.0f, 0.03125 },
                                             StopTimeCase { "FreeShortest", 120.0f, false, 0.0f, 0.005 },
                                             // 20^x by the fast exponential falls 0.1 % short of 20 at x = 1
                                             StopTimeCase { "FreeLongest", 120.0f, false, 1.0f, 0.005 + 3.995 * 0.99896 }),
                          [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
// Reverse and repeat

struct LoopCase
{
    const char* name;
    int type;
    float bpm;
    float duration; // "c0", synced
    float speedKnob; // "d0"
    int length;     // recorded samples
    int period;     // samples per pass
};

class LoopTiming : public BufferUnit, public ::testing::WithParamInterface<LoopCase>
{
};

// Three marks recorded into the slice; each pass must play them at their positions in the
// slice (mirrored for the reverse unit), scaled in time by the speed.
TEST_P (LoopTiming, PassesPlayTheRecordedSliceAtItsSpeed)
{
    const auto& c = GetParam();
    build (c.type, { { "b", 1.0f }, { "c0", c.duration }, { "d0", c.speedKnob }, { "j0", 1.0f } }, c.bpm);

    const std::vector<std::pair<int, float>> marks { { 1000, 0.8f }, { 3000, 1.0f }, { 9000, -1.0f } };
    std::vector<float> in ((size_t) (c.length + 2 * c.period + 100), 0.0f);
    for (const auto& [at, value] : marks)
        in[(size_t) at] = value;

    const auto out = run (in);

    // Recording: the dry input passes untouched until the slice is complete.
    EXPECT_EQ (firstDifference (std::vector<float> (out.begin(), out.begin() + c.length),
                                std::vector<float> (in.begin(), in.begin() + c.length)),
               -1);

    // Expected peaks: pass k starts at length + k x period.
    struct Peak
    {
        int at;
        bool positive;
    };
    std::vector<Peak> expected;
    const double stretch = (double) c.period / c.length;
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<Peak> inPass;
        for (const auto& [at, value] : marks)
        {
            const int position = c.type == reverse ? c.length - at : at;
            inPass.push_back ({ c.length + pass * c.period + (int) std::lround (position * stretch), value > 0.0f });
        }
        std::sort (inPass.begin(), inPass.end(), [] (const Peak& a, const Peak& b) { return a.at < b.at; });
        expected.insert (expected.end(), inPass.begin(), inPass.end());
    }

    std::vector<Peak> found;
    for (size_t i = (size_t) c.length + 1; i + 1 < out.size(); ++i)
    {
        const float a = std::abs (out[i]);
        if (a > 0.1f && a >= std::abs (out[i - 1]) && a > std::abs (out[i + 1]))
            found.push_back ({ (int) i, out[i] > 0.0f });
    }

    ASSERT_EQ (found.size(), expected.size());
    for (size_t k = 0; k < found.size(); ++k)
    {
        EXPECT_NEAR (found[k].at, expected[k].at, 2) << "peak " << k;
        EXPECT_EQ (found[k].positive, expected[k].positive) << "peak " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Slices, LoopTiming,
    ::testing::Values (
        // 1/4 at 120 BPM: 0.5 s, 24000 samples; a pass every 0.5 s at speed 1, 0.125 s at speed 4.
        LoopCase { "ReverseQuarterSpeed1", reverse, 120.0f, 0.657f, 0.5f, 24000, 24000 },
        LoopCase { "ReverseQuarterSpeed4", reverse, 120.0f, 0.657f, 1.0f, 24000, 6000 },
        LoopCase { "RepeatQuarterSpeed1", repeat, 120.0f, 0.657f, 0.5f, 24000, 24000 },
        LoopCase { "RepeatQuarterSpeed4", repeat, 120.0f, 0.657f, 1.0f, 24000, 6000 },
        // One bar at 240 BPM (1 s) fits the 3 s limit; at 30 BPM (8 s) the 5 s limit holds.
        LoopCase { "RepeatBarAt240Bpm", repeat, 240.0f, 1.0f, 0.5f, 48000, 48000 },
        LoopCase { "ReverseBarAt30BpmLimitedTo5s", reverse, 30.0f, 1.0f, 0.5f, 240000, 240000 }),
    [] (const auto& p) { return std::string (p.param.name); });

class LoopUnit : public BufferUnit, public ::testing::WithParamInterface<int>
{
};

TEST_P (LoopUnit, EveryPassStartsAndEndsInSilence)
{
    constexpr float level = 0.5f;
    constexpr int length = 24000, period = 24000;
    build (GetParam(), { { "b", 1.0f }, { "c0", 0.657f }, { "j0", 1.0f } });

    auto in = sine (length + 3 * period, 1000.0, level);
    std::fill (in.begin() + length, in.end(), 0.0f); // only the slice sounds
    const auto out = run (in);

    for (int pass = 1; pass <= 2; ++pass)
    {
        const int seam = length + pass * period;
        EXPECT_LT (std::abs (out[(size_t) seam - 1]), 0.1f * level) << "end of pass " << pass - 1;
        EXPECT_LT (std::abs (out[(size_t) seam]), 0.1f * level) << "start of pass " << pass;

        float middle = 0.0f;
        for (int i = seam - period / 2 - 100; i < seam - period / 2 + 100; ++i)
            middle = std::max (middle, std::abs (out[(size_t) i]));
        EXPECT_GT (middle, 0.9f * level) << "middle of pass " << pass - 1;
    }
}

TEST_P (LoopUnit, IdlePassesTheDryInputAtUnity)
{
    const auto in = noise (samplesOf (0.2), 3);

    // Mix 0.5 and a volume away from unity: neither touches the dry signal while idle.
    build (GetParam(), { { "f0", 0.5f }, { "e0", 0.8f }, { "j0", 0.0f } });
    EXPECT_EQ (firstDifference (run (in), in), -1) << "trigger off";

    build (GetParam(), { { "a", 0.0f }, { "f0", 0.5f }, { "j0", 1.0f } });
    EXPECT_EQ (firstDifference (run (in), in), -1) << "power off";
}

TEST_P (LoopUnit, WhileLoopingTheMixSetsTheDryShare)
{
    // A silent slice, then input: while the loop plays, the dry input comes through at
    // sqrt(1 - w) of the square-root rule, w = Mix^2.1 kept within 1e-7..0.9999999 (as floats).
    const int length = 24000;
    const int settled = length + samplesOf (0.01);
    struct Row
    {
        float mix;
        double dryGain;
    };
    for (const Row row : { Row { 0.0f, 1.0 }, Row { 0.5f, std::sqrt (1.0 - std::pow (0.5, 2.1)) }, Row { 1.0f, std::sqrt (1.0 - (double) 0.9999999f) } })
    {
        build (GetParam(), { { "b", 1.0f }, { "c0", 0.657f }, { "f0", row.mix }, { "j0", 1.0f } });
        auto in = noise (settled + samplesOf (0.1), 5);
        std::fill (in.begin(), in.begin() + length, 0.0f);
        const auto out = run (in);

        double worst = 0.0;
        for (size_t i = (size_t) settled; i < in.size(); ++i)
            worst = std::max (worst, std::abs (out[i] - row.dryGain * in[i]));
        EXPECT_LT (worst, 1.0e-5) << "Mix " << row.mix;
    }
}

TEST_P (LoopUnit, ReleaseReturnsToDryWithin10msAndANewPressRecordsAfresh)
{
    const int length = 24000;
    const int releasedAt = 60 * blockLen; // the slice plays from sample 24000
    const int pressedAt = 80 * blockLen;
    build (GetParam(), { { "b", 1.0f }, { "c0", 0.657f }, { "j0", 1.0f } });

    const auto in = noise (pressedAt + length + 2 * blockLen, 4);
    const auto out = run (in, [&] (int start) {
        if (start == releasedAt)
            set ("j0", 0.0f);
        if (start == pressedAt)
            set ("j0", 1.0f);
    });

    EXPECT_NE (firstDifference (out, in, releasedAt - blockLen), -1) << "the slice did not play";
    EXPECT_EQ (firstDifference (out, in, releasedAt + samplesOf (0.01)), pressedAt + length)
        << "dry from 10 ms after the release until the new slice completes";
}

INSTANTIATE_TEST_SUITE_P (Units, LoopUnit, ::testing::Values (reverse, repeat),
                          [] (const auto& p) { return p.param == reverse ? "Reverse" : "Repeat"; });
} // namespace
