// Units resting in silence: every type at 48 kHz against a twin of itself that processes all
// along. A unit of a type that may rest must stop processing once its tail has passed and
// resume exactly where its twin is; a unit that may not must never rest. (Twins of a type that
// draws random numbers are not alike; such types never rest, and only that is checked.)
#include "FxTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vo::test::FxTestRig;
using vo::test::TestRandom;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr double maxWaitedTail = 10.0;  // longer tails are not waited for
constexpr float floatNoise = 1.0e-5f;    // -100 dBFS
constexpr int maxGlideWait = 20;         // seconds

class UnitTwins
{
public:
    explicit UnitTwins (int type) : fxId (type * 1000 + 100), buffers { juce::AudioBuffer<float> (2, blockSize),
                                                                         juce::AudioBuffer<float> (2, blockSize) }
    {
        rig.prepareScratch (blockSize);
        tree = rig.unitTree (fxId);
        resting = rig.create (fxId);
        twin = rig.create (fxId);
        twin->setSilentRest (VoFxEngineBase::SilentRest::never);
        for (auto* e : { resting.get(), twin.get() })
            e->prepare ({ rate, (juce::uint32) blockSize, 2 });
    }

    // Runs `seconds` of noise (or silence) through both; returns the largest difference.
    float run (double seconds, bool noise)
    {
        float worst = 0.0f;
        for (int b = (int) std::ceil (seconds * rate / blockSize); --b >= 0;)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = noise ? 0.5f * rnd.bipolar() : 0.0f;
                    buffers[0].setSample (ch, i, x);
                    buffers[1].setSample (ch, i, x);
                }
            juce::dsp::AudioBlock<float> a (buffers[0]), t (buffers[1]);
            resting->processOrRest (juce::dsp::ProcessContextReplacing<float> (a));
            resting->updateDispSig();
            twin->process (juce::dsp::ProcessContextReplacing<float> (t));
            twin->updateDispSig();
            everRested = everRested || resting->isResting();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    worst = std::max (worst, std::abs (buffers[0].getSample (ch, i) - buffers[1].getSample (ch, i)));
        }
        return worst;
    }

    const int fxId;
    FxTestRig rig;
    juce::ValueTree tree;
    std::unique_ptr<VoFxEngineBase> resting, twin;
    std::array<juce::AudioBuffer<float>, 2> buffers;
    TestRandom rnd { 5 };
    bool everRested = false;
};

class SilentRest : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SilentRest, ResumesWhereATwinThatNeverRestedIs)
{
    UnitTwins u (GetParam());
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
    if (! mayRest)
        EXPECT_FALSE (u.everRested) << "a unit of this type must not rest";
}

TEST (SilentRestRule, TypesWhoseOutputOrStateRunsOnInSilenceNeverRest)
{
    // LFOs, oscillators, envelopes, loops, counters, triggers and the scope's display.
    for (int type : { 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 29, 33, 34, 35, 36, 44, 45, 46, 47, 51 })
        EXPECT_EQ (FxUnitRegistry::find (type)->silentRest, VoFxEngineBase::SilentRest::never) << type;
}

INSTANTIATE_TEST_SUITE_P (AllTypes, SilentRest,
                          ::testing::Range (FxUnitRegistry::firstType, FxUnitRegistry::lastType + 1),
                          [] (const ::testing::TestParamInfo<int>& p) {
                              return std::to_string (p.param) + "_" + FxUnitRegistry::find (p.param)->engineName;
                          });
