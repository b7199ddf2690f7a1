// Units resting in silence: every type at 48 kHz against a twin of itself that processes all
// along. A unit of a type that may rest must stop processing once its tail has passed and
// resume exactly where its twin is; a unit that may not must never rest. (The lo-fi's twins
// draw their dither from one seed.)
#include "RestTwinsSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using vo::test::UnitTwins;

constexpr double maxWaitedTail = 10.0;  // longer tails are not waited for
constexpr float floatNoise = 1.0e-5f;    // -100 dBFS
constexpr int maxGlideWait = 20;         // seconds

class SilentRest : public ::testing::TestWithParam<int>
{
};

using Settings = std::vector<std::pair<const char*, float>>;

// A unit at its defaults plus `settings` against its twin: noise, silence until it rests, a
// change of settings while it rests, silence until it rests again, noise.
void expectRestsLikeItsTwin (int type, const Settings& settings)
{
    UnitTwins u (type, settings);
    const bool mayRest = u.resting->getSilentRest() == VoFxEngineBase::SilentRest::afterTail;

    float worst = u.run (0.5, true);

    // Silence past the tail; a glide of the unit's own that is still under way keeps it
    // running a while longer. Returns whether it came to rest.
    const auto waitForRest = [&] {
        const double tail = u.resting->getTailSeconds();
        const bool waited = std::isfinite (tail) && tail <= maxWaitedTail;
        worst = std::max (worst, u.run ((waited ? tail : maxWaitedTail) + 1.0, false));
        for (int s = 0; mayRest && waited && s < maxGlideWait && ! u.resting->isResting(); ++s)
            worst = std::max (worst, u.run (1.0, false));
        return u.resting->isResting() || ! waited;
    };
    const bool restedAfterTail = waitForRest();

    // Settings that change while the unit rests wake it: its ramps and glides (a delay's time
    // glide takes seconds) run as its twin's do, until it rests again; a longer delay reads
    // the silence its line took while it rested.
    u.tree.setProperty ("c0", 0.7f, nullptr);
    u.tree.setProperty ("e0", 0.95f, nullptr);
    worst = std::max (worst, u.run (0.05, false));
    const bool wokeForTheSetting = ! u.resting->isResting();
    const bool restedAgain = waitForRest();
    worst = std::max (worst, u.run (2.0, true)); // long enough for the first echoes

    if (mayRest)
    {
        EXPECT_LE (worst, floatNoise) << "output differs from the twin's";
        EXPECT_TRUE (restedAfterTail && restedAgain) << "still processing long after its tail";
        EXPECT_TRUE (wokeForTheSetting);
    }
    else
    {
        EXPECT_FALSE (u.everRested) << "a unit of this type must not rest";
    }
}
} // namespace

TEST_P (SilentRest, ResumesWhereATwinThatNeverRestedIs)
{
    expectRestsLikeItsTwin (GetParam(), {});
}

// Settings the defaults do not reach: glides that take seconds to arrive, oscillators fast
// enough to wrap every few samples and slow enough to cross a binade only now and then.
TEST (SilentRestAtSettings, ResumesWhereATwinThatNeverRestedIs)
{
    const std::pair<int, Settings> cases[] = {
        { 27, { { "d0", 1.0f } } },                    // formants glide for seconds
        { 33, { { "c0", 0.98f }, { "d0", 0.98f } } },  // pulse train at 1.5 kHz
        { 33, { { "c0", 0.02f }, { "d0", 0.02f } } },  // pulse train at 1.4 Hz
        { 34, { { "b0", 0.92f } } },                   // carrier near 5 kHz
        { 34, { { "b0", 0.02f }, { "c0", 0.9f } } },   // 1.3 Hz carrier, the right one 182 Hz above
        { 36, { { "b0", 0.95f } } },                   // shift up by hundreds of Hz
        { 36, { { "b0", 0.2f } } },                    // and down
    };
    for (const auto& [type, settings] : cases)
    {
        SCOPED_TRACE (type);
        expectRestsLikeItsTwin (type, settings);
    }
}

// A unit rests only once every ramp and glide it runs has arrived: every knob and box moves
// as the input stops, so glides (seconds long for the Haas delays, tens of blocks for the
// tone boxes and the compressor's threshold at 192 kHz with blocks of 2048) are under way
// while the unit would otherwise come to rest.
class SilentRestWithAGlide : public ::testing::TestWithParam<std::tuple<int, double, int>>
{
};

TEST_P (SilentRestWithAGlide, ResumesWhereATwinThatNeverRestedIs)
{
    const auto [type, rate, block] = GetParam();
    SCOPED_TRACE (rate);
    UnitTwins u (type, Settings {}, UnitTwins::Drive { rate, { block }, 11 });
    if (u.resting->getSilentRest() != VoFxEngineBase::SilentRest::afterTail)
        GTEST_SKIP() << "never rests";

    float worst = u.run (0.5, true);
    for (char c = 'b'; c <= 'p'; ++c)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) c);
        const float v = 0.1f + 0.8f * (float) ((type * 31 + c * 17) % 97) / 97.0f;
        u.tree.setProperty (letter + "0", v, nullptr);
        u.tree.setProperty (letter, v, nullptr);
    }
    worst = std::max (worst, u.run (8.0, false));
    worst = std::max (worst, u.run (2.0, true));
    EXPECT_LE (worst, floatNoise) << "output differs from the twin's (rested " << u.restedBlocks << " blocks)";
}

// The ladder's slowest Smooth at 44.1 kHz: its cutoff glide takes seconds to arrive.
TEST (SilentRestWithASlowGlide, LadderCutoffAt44k)
{
    UnitTwins u (25, Settings { { "f", 1.0f } }, UnitTwins::Drive { 44100.0, { 256 }, 13 });
    float worst = u.run (0.5, true);
    u.tree.setProperty ("c0", 0.2f, nullptr);
    worst = std::max (worst, u.run (8.0, false));
    worst = std::max (worst, u.run (2.0, true));
    EXPECT_LE (worst, floatNoise) << "output differs from the twin's (rested " << u.restedBlocks << " blocks)";
}

std::string glideCaseName (const ::testing::TestParamInfo<std::tuple<int, double, int>>& p)
{
    const int type = std::get<0> (p.param);
    return std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName + "_" + std::to_string ((int) std::get<1> (p.param))
         + "_" + std::to_string (std::get<2> (p.param));
}

INSTANTIATE_TEST_SUITE_P (AllTypes48k, SilentRestWithAGlide,
                          ::testing::Combine (::testing::Range (FxUnitRegistry::firstType, FxUnitRegistry::lastType + 1),
                                              ::testing::Values (48000.0), ::testing::Values (256)),
                          glideCaseName);
INSTANTIATE_TEST_SUITE_P (AllTypes44k, SilentRestWithAGlide,
                          ::testing::Combine (::testing::Range (FxUnitRegistry::firstType, FxUnitRegistry::lastType + 1),
                                              ::testing::Values (44100.0), ::testing::Values (256)),
                          glideCaseName);
INSTANTIATE_TEST_SUITE_P (AllTypes192k, SilentRestWithAGlide,
                          ::testing::Combine (::testing::Range (FxUnitRegistry::firstType, FxUnitRegistry::lastType + 1),
                                              ::testing::Values (192000.0), ::testing::Values (2048)),
                          glideCaseName);

TEST (SilentRestRule, TypesWhoseOutputOrStateRunsOnInSilenceNeverRest)
{
    // Loops, triggers and envelopes of the buffer units, and the scope's display.
    for (int type : { 44, 45, 46, 47, 51 })
        EXPECT_EQ (FxUnitRegistry::find (type)->silentRest, VoFxEngineBase::SilentRest::never) << type;
}

INSTANTIATE_TEST_SUITE_P (AllTypes, SilentRest,
                          ::testing::Range (FxUnitRegistry::firstType, FxUnitRegistry::lastType + 1),
                          [] (const ::testing::TestParamInfo<int>& p) {
                              return std::to_string (p.param) + "_" + FxUnitRegistry::find (p.param)->engineName;
                          });
