// The modulated delays (tri-chorus, vibrato, flanger) resting in silence: the swept line's
// silence matches what processing writes, and after a long rest at fast LFO rates, stereo
// offsets, both shapes and the strongest feedback a unit resumes exactly where a twin that
// processed all along is.
#include "RestTwinsSupport.h"
#include "effects/modpitch/ModDelayCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace
{
using vo::test::FxTestRig;
using vo::test::TestRandom;
using vo::test::UnitTwins;

TEST (SweptLineSilence, WritesWhatPushingZerosWritesAndMovesTheSamePositions)
{
    constexpr int maxDelay = 40, size = maxDelay + 1;
    for (int n : { 1, 5, 17, size - 1, size, size + 3, 3 * size + 7 })
        for (int start : { 0, 1, 12, size - 1 })
        {
            vo::fx::moddelay::SweptLine skipped, pushed;
            TestRandom rnd (7);
            for (auto* line : { &skipped, &pushed })
                line->prepare (2, maxDelay);
            // The same content and write position in both, then n silent samples each way.
            for (int i = 0; i < size + start; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = rnd.bipolar();
                    skipped.pushAndRead (ch, x, 0.0f);
                    pushed.pushAndRead (ch, x, 0.0f);
                }
            skipped.writeSilence (n);
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    pushed.pushAndRead (ch, 0.0f, 0.0f);

            // Every delay reads the same after the next write.
            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ (skipped.channelPosition (ch), pushed.channelPosition (ch)) << n << " " << start;
                for (int d = 0; d <= maxDelay; ++d)
                {
                    auto a = skipped, b = pushed;
                    EXPECT_EQ (a.pushAndRead (ch, 0.25f, (float) d), b.pushAndRead (ch, 0.25f, (float) d))
                        << "n " << n << " start " << start << " delay " << d;
                }
            }
        }
}

// The flanger's loop at the strongest feedback of either sign, the longest delay and the
// widest tone, driven hard with full-scale noise: its reported tail covers the ringing down
// to -120 dBFS.
TEST (FlangerTail, CoversTheStrongestLoopAfterFullScaleNoise)
{
    for (const float fbKnob : { 0.0f, 1.0f })
        for (const float lowPassBox : { 0.0f, 1.0f })
        {
            FxTestRig rig;
            const std::vector<std::pair<juce::Identifier, juce::var>> props {
                { "d0", 1.0f }, { "e0", 1.0f }, { "f0", fbKnob }, { "h0", 1.0f }, { "i", 0.0f }, { "j", lowPassBox }
            };
            auto unit = rig.build (18100, props, 48000.0, 256);
            const double tail = unit->getTailSeconds();
            ASSERT_TRUE (std::isfinite (tail));

            TestRandom rnd (3);
            std::vector<float> l (48000), r (48000);
            for (size_t i = 0; i < l.size(); ++i)
            {
                l[i] = rnd.bipolar();
                r[i] = rnd.bipolar();
            }
            FxTestRig::run (*unit, l.data(), r.data(), l.size(), 256);

            const auto tailSamples = (size_t) std::ceil (tail * 48000.0);
            std::vector<float> sl (tailSamples + 9600, 0.0f), sr (sl.size(), 0.0f);
            FxTestRig::run (*unit, sl.data(), sr.data(), sl.size(), 256);
            float peak = 0.0f;
            for (size_t i = tailSamples; i < sl.size(); ++i)
                peak = std::max ({ peak, std::abs (sl[i]), std::abs (sr[i]) });
            EXPECT_LT (peak, 1.0e-6f) << "feedback knob " << fbKnob << ", low-pass box " << lowPassBox << ", tail " << tail;
        }
}

struct RestCase
{
    const char* name;
    int type;
    std::vector<std::pair<const char*, float>> props;
    int block = 256; // samples per block (odd sizes leave single samples after the four-sample steps)
};

void PrintTo (const RestCase& c, std::ostream* os) { *os << c.name; }

class ModDelayRest : public ::testing::TestWithParam<RestCase>
{
};
} // namespace

TEST_P (ModDelayRest, ResumesAfterALongRestWhereItsTwinIs)
{
    const auto& c = GetParam();
    UnitTwins u (c.type, c.props, c.block);
    const double tail = u.resting->getTailSeconds();
    ASSERT_TRUE (std::isfinite (tail));

    constexpr double restSeconds = 40.0;
    float worst = u.run (0.5, true);
    worst = std::max (worst, u.run (std::max (tail, VoFxEngineBase::minAwakeSeconds) + restSeconds, false));
    EXPECT_TRUE (u.resting->isResting());
    // It came to rest within a second after its tail and stayed there.
    EXPECT_GE (u.restedBlocks, (int) ((restSeconds - 1.0) * u.rate / u.blockSize));

    worst = std::max (worst, u.run (1.0, true));
    EXPECT_LE (worst, 1.0e-5f) << "output differs from the twin's after the rest";
}

INSTANTIATE_TEST_SUITE_P (
    FastLfos, ModDelayRest,
    ::testing::Values (
        RestCase { "triChorusFastCurved", 16,
                   { { "f0", 1.0f }, { "c0", 1.0f }, { "d0", 0.3f }, { "e0", 0.8f }, { "b", 1.0f } }, 99 },
        RestCase { "triChorusSlow", 16, { { "f0", 0.13f }, { "g0", 0.2f }, { "h0", 0.6f } } },
        RestCase { "vibratoFastWideTriangle", 17, { { "c0", 1.0f }, { "d0", 1.0f }, { "e0", 1.0f }, { "b", 1.0f } } },
        RestCase { "vibratoOddOffset", 17, { { "c0", 0.37f }, { "e0", 0.37f }, { "f0", 0.8f } }, 101 },
        RestCase { "flangerFastStrongFeedback", 18,
                   { { "c0", 1.0f }, { "d0", 1.0f }, { "e0", 1.0f }, { "f0", 1.0f }, { "g0", 1.0f } } },
        RestCase { "flangerNegativeFeedbackTriangle", 18,
                   { { "c0", 0.8f }, { "f0", 0.0f }, { "g0", 0.6f }, { "b", 1.0f } }, 37 }),
    [] (const ::testing::TestParamInfo<RestCase>& p) { return std::string (p.param.name); });
