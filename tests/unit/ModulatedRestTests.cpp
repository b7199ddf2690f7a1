// Units with a running LFO, grain phase or wobble that rest in silence: after a long rest at
// fast settings, with block lengths that do not divide into the prepared block and at other
// sample rates, they resume exactly where a twin that processed all along is.
#include "RestTwinsSupport.h"
#include "effects/modpitch/VoGrainShifter5.h"
#include "effects/time/DlEngineBase.h"
#include "modulation/RampSkip.h"
#include "modulation/VoSimdPhasor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using vo::test::UnitTwins;
using vo::test::TestRandom;

struct RestCase
{
    const char* name;
    int type;
    std::vector<std::pair<const char*, float>> props;
    double rate;
    int maxBlock;
};

// Fast LFOs, short grains, full depth, all wet, little feedback (short tails).
const std::vector<RestCase> restCases {
    { "GrainDelayFeedback", 11, { { "p", 0.9f }, { "q", 0.3f }, { "r", 0.0f }, { "s", 1.0f }, { "h", 0.1f }, { "l", 1.0f } }, 48000.0, 256 },
    { "GrainDelayPre", 11, { { "p", 0.1f }, { "r", 0.2f }, { "s", 0.0f }, { "h", 0.1f }, { "l", 1.0f }, { "c", 1.0f } }, 44100.0, 100 },
    { "ModDelayTime", 13, { { "p", 1.0f }, { "q", 1.0f }, { "r", 0.5f }, { "s", 0.0f }, { "h", 0.1f }, { "l", 1.0f } }, 48000.0, 256 },
    { "ModDelayAmpTriangle", 13, { { "p", 0.8f }, { "q", 1.0f }, { "r", 0.3f }, { "s", 1.0f }, { "u", 1.0f }, { "h", 0.1f }, { "l", 1.0f } }, 96000.0, 37 },
    { "TapeDelay", 14, { { "p", 1.0f }, { "q", 1.0f }, { "r", 1.0f }, { "s", 1.0f }, { "h", 0.1f }, { "l", 1.0f } }, 48000.0, 256 },
    { "TapeDelaySmallBlocks", 14, { { "p", 0.7f }, { "q", 0.8f }, { "r", 0.9f }, { "s", 1.0f }, { "h", 0.1f }, { "l", 1.0f } }, 44100.0, 37 },
    { "WowFlutter", 23, { { "c", 1.0f }, { "d", 1.0f }, { "e", 1.0f }, { "f", 1.0f } }, 48000.0, 256 },
    { "WowFlutterSmallBlocks", 23, { { "c", 0.6f }, { "d", 1.0f }, { "e", 0.8f }, { "f", 0.7f } }, 96000.0, 37 },
    { "WowFlutterTinyBlocks", 23, { { "c", 0.9f }, { "d", 0.9f }, { "e", 1.0f }, { "f", 1.0f } }, 96000.0, 7 },
    { "WowFlutterLowRate", 23, { { "c", 1.0f }, { "d", 1.0f }, { "e", 1.0f }, { "f", 1.0f } }, 8000.0, 64 },
    { "GrainShifterUp", 35, { { "b", 0.9f }, { "c", 0.3f }, { "d", 0.0f }, { "e", 1.0f } }, 48000.0, 256 },
    { "GrainShifterDown", 35, { { "b", 0.05f }, { "d", 0.4f }, { "e", 1.0f } }, 44100.0, 100 },
};

void PrintTo (const RestCase& c, std::ostream* os) { *os << c.name; }

// Blocks of the prepared length and of a length that is not a multiple of four, in turn.
class ModulatedRest : public ::testing::TestWithParam<RestCase>
{
protected:
    UnitTwins u { GetParam().type, GetParam().props,
                  UnitTwins::Drive { GetParam().rate, { GetParam().maxBlock, std::max (1, GetParam().maxBlock / 3 + 2) }, 11 } };

    // `seconds` of noise or silence through both; the largest difference.
    float run (double seconds, bool noise) { return u.runSamples ((int) std::ceil (seconds * u.rate), noise); }
};
} // namespace

TEST_P (ModulatedRest, ResumesInStepWithItsTwinAfterLongAndShortRests)
{
    ASSERT_EQ (u.resting->getSilentRest(), VoFxEngineBase::SilentRest::afterTail);
    const double tail = u.resting->getTailSeconds();
    ASSERT_TRUE (std::isfinite (tail) && tail < 5.0) << tail;

    // A long rest (many LFO cycles, far longer than the wobble's smoother remembers), then a
    // rest shorter than that memory, each followed by sound.
    float worst = run (0.7, true);
    for (double restSeconds : { 7.3, 0.05 })
    {
        worst = std::max (worst, run (tail + 0.6, false));
        const int before = u.restedBlocks;
        worst = std::max (worst, run (restSeconds, false));
        EXPECT_GT (u.restedBlocks, before) << "did not rest after " << tail << " s of tail";
        EXPECT_TRUE (u.resting->isResting());
        worst = std::max (worst, run (0.4, true));
    }
    EXPECT_LE (worst, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Settings, ModulatedRest, ::testing::ValuesIn (restCases),
                          [] (const ::testing::TestParamInfo<RestCase>& p) { return std::string (p.param.name); });

// The grain phase skipped at rest takes whole runs of frames at once; it must land on the
// very float that frame-by-frame processing reaches, for any phase and increment.
TEST (PhaseRuns, GrainPhaseEqualsTheFrameByFrameWrapBitForBit)
{
    TestRandom rnd (3);
    std::vector<float> increments { 0.0f, 1.0e-7f, -1.0e-7f, 0.5f, -0.5f, 0.999f, 1.5f, -1.25f,
                                    std::ldexp (3.0f, -25), -std::ldexp (3.0f, -25), // halfway between grid steps near 1
                                    std::ldexp (1.0f, -12), -std::ldexp (5.0f, -30) };
    for (int i = 0; i < 120; ++i)
    {
        // Grain delay and shifter increments: ratio - 1 over 5..150 ms, 8 .. 192 kHz.
        const float ratio = std::exp2 (rnd.bipolar() * 24.5f / 12.0f) - 1.0f;
        increments.push_back (ratio / (0.005f + 0.145f * rnd.uniform()) / (8000.0f + 184000.0f * rnd.uniform()));
    }

    for (const float inc : increments)
        for (const float start : { 0.0f, 0.5f, 0.9999999f, 1.0f, 1.0e-30f, rnd.uniform(), rnd.uniform() })
            for (const int steps : { 1, 3, 256, 4097, 60000 })
            {
                float expected = start;
                for (int j = 0; j < steps; ++j)
                    expected = VoGrainShifter5::stepPhase (expected, inc);
                const float got = VoGrainShifter5::advancePhase (start, inc, steps);
                ASSERT_EQ (std::bit_cast<uint32_t> (got), std::bit_cast<uint32_t> (expected))
                    << "phase " << start << " increment " << inc << " steps " << steps << ": " << got << " vs " << expected;
            }
}

// A settled wave skipped at rest lands on the phase that processing the block reaches.
TEST (PhaseRuns, SettledRampSkipEqualsAProcessedBlock)
{
    TestRandom rnd (8);
    VoSimdPhasor wave;
    wave.prepare ({ 48000.0, 4096, 1 });
    std::vector<float> out (4096);
    for (int i = 0; i < 400; ++i)
    {
        const float hz = i % 4 == 0 ? 12000.0f * rnd.uniform() : 0.3f + 80.0f * rnd.uniform();
        wave.setRate (hz);
        wave.snapIncrement();
        const float start = i % 7 == 0 ? 0.0f : rnd.uniform();
        const int n = 1 + rnd.below (4096);
        wave.setPhase (start);
        wave.process (out.data(), n);
        const float inc = std::fmin (wave.getTargetIncrement(), vo::phase::maxIncrement);
        const float skipped = vo::phase::settledRampAfter (start, inc, n);
        ASSERT_EQ (std::bit_cast<uint32_t> (skipped), std::bit_cast<uint32_t> (wave.getPhase()))
            << hz << " Hz, " << n << " samples from " << start;
    }
}

// A delay line at rest takes silence, and stops writing once all of it is silent: its
// position and every sample equal those of a line that was written the zeros frame by frame.
TEST (DelayLineRest, SilenceOfARestEqualsZerosWrittenByTheLoop)
{
    TestRandom rnd (4);
    DlDelayLine rested, written;
    for (auto* line : { &rested, &written })
        line->allocate (2, 1000);
    const int size = rested.getSize();

    const auto writeFrames = [&] (DlDelayLine& line, int n, bool silent) {
        for (int ch = 0; ch < 2; ++ch)
            for (int f = 0; f < n; ++f)
                line.channelPointer (ch)[(line.writeIndex() + f) % size] = silent ? 0.0f : rnd.bipolar();
        line.advance (n);
    };
    const auto expectSame = [&] (const char* when) {
        ASSERT_EQ (rested.writeIndex(), written.writeIndex()) << when;
        ASSERT_EQ (rested.getFramesWritten(), written.getFramesWritten()) << when;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (rested.channelPointer (ch)[i], written.channelPointer (ch)[i]) << when << ", channel " << ch << " index " << i;
    };

    for (const int restFrames : { 300, 5000, 37 })
    {
        // Sound into both, the same samples (the first time all through the line).
        const auto seed = rnd.next();
        const int soundFrames = restFrames == 300 ? size : 700;
        for (auto* line : { &rested, &written })
        {
            TestRandom same (seed);
            for (int ch = 0; ch < 2; ++ch)
                for (int f = 0; f < soundFrames; ++f)
                    line->channelPointer (ch)[(line->writeIndex() + f) % size] = same.bipolar();
            line->advance (soundFrames);
        }
        // A rest in uneven pieces against the loop writing its zeros.
        for (int left = restFrames; left > 0;)
        {
            const int n = std::min (left, 1 + rnd.below (600));
            rested.writeSilence (n);
            writeFrames (written, n, true);
            left -= n;
        }
        expectSame ("after a rest");
    }
}
