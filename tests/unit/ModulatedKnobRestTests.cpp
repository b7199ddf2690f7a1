// Units whose knobs follow modulation sources, resting in silence beside a twin that never
// rests: two sources keep moving through the rest (a slow sine and a faster triangle, as LFOs
// of the modulation rack publish them once per block), so a unit that rests must follow its
// modulated knobs and glides meanwhile and wake where its twin is. Units whose modulated
// knobs drive something that cannot move on at rest keep running instead.
#include "RestTwinsSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using vo::test::UnitTwins;

constexpr int sourceA = 10100, sourceB = 10200;

struct ModCase
{
    const char* name;
    int type;
    std::vector<std::pair<const char*, float>> props; // "<knob>1"/"<knob>3" a source, "<knob>2"/"<knob>4" its depth in %
    bool rests;
    double rate = 48000.0;
    bool synced = false; // the host plays at 128 BPM
    bool holdAtRest = false; // the sources stand still while the unit rests (its glides arrive meanwhile)
};

void PrintTo (const ModCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ModCase> modCases {
    // biquad: the cutoff alone; a peak filter with all three knobs, one of them on both sources
    { "BiquadCutoff", 24, { { "c1", sourceA }, { "c2", 40 } }, true },
    { "BiquadPeakAllKnobs", 24, { { "b", 5 }, { "c1", sourceA }, { "c2", 30 }, { "d1", sourceB }, { "d2", -50 },
                                  { "e1", sourceA }, { "e2", 20 }, { "e3", sourceB }, { "e4", 15 } }, true, 44100.0 },
    // phaser: the centre; its LFO's rate with depth and feedback; the centre under a synced LFO
    { "PhaserCentre", 20, { { "d1", sourceB }, { "d2", 30 } }, true },
    { "PhaserRateDepthFeedback", 20, { { "c1", sourceA }, { "c2", 50 }, { "e1", sourceB }, { "e2", 40 }, { "f1", sourceA }, { "f2", -60 } }, true },
    { "PhaserSyncedCentre", 20, { { "j", 1 }, { "c0", 0.6f }, { "d1", sourceA }, { "d2", 45 } }, true, 48000.0, true },
    // ladder: the cutoff (its glide steps per oversampled chunk)
    { "LadderCutoff", 25, { { "c1", sourceA }, { "c2", 30 }, { "f", 0.8f } }, true },
    { "LadderCutoffAt96k", 25, { { "c1", sourceB }, { "c2", -40 } }, true, 96000.0 },
    // delays: the time glides for seconds behind a moving time
    { "ModDelayTime", 13, { { "e1", sourceA }, { "e2", 20 }, { "h0", 0.1f } }, true },
    { "SimpleDelayTimes", 10, { { "e1", sourceB }, { "e2", 10 }, { "f1", sourceA }, { "f2", 30 }, { "g1", sourceB }, { "g2", -20 }, { "h0", 0.1f } }, true },
    // tilt and three-band EQs: shelves and bands that glide per chunk
    { "TiltEqCentreTiltQuality", 28, { { "b1", sourceA }, { "b2", 30 }, { "c1", sourceB }, { "c2", 40 }, { "d1", sourceA }, { "d2", -20 }, { "e", 0.3f }, { "f", 0.7f } }, true },
    { "ThreeBandGainsAndFrequency", 26, { { "b1", sourceA }, { "b2", 40 }, { "d1", sourceB }, { "d2", -30 }, { "f1", sourceB }, { "f2", 30 } }, true, 44100.0 },
    // Sources that stand still while the unit rests: its glides arrive during the rest, and
    // the coefficients they lead must be where the twin's are when it wakes.
    { "BiquadSourcesHoldAtRest", 24, { { "c1", sourceA }, { "c2", 40 }, { "d1", sourceB }, { "d2", 30 } }, true, 48000.0, false, true },
    { "PhaserSourcesHoldAtRest", 20, { { "d1", sourceB }, { "d2", 30 }, { "f1", sourceA }, { "f2", 40 } }, true, 48000.0, false, true },
    { "LadderSourcesHoldAtRest", 25, { { "c1", sourceA }, { "c2", 30 } }, true, 48000.0, false, true },
    { "TiltEqSourcesHoldAtRest", 28, { { "b1", sourceA }, { "b2", 30 }, { "c1", sourceB }, { "c2", 40 } }, true, 48000.0, false, true },
    { "ThreeBandSourcesHoldAtRest", 26, { { "b1", sourceA }, { "b2", 40 }, { "e1", sourceB }, { "e2", 30 } }, true, 48000.0, false, true },
    { "DelayTimeSourcesHoldAtRest", 10, { { "e1", sourceA }, { "e2", 10 }, { "h0", 0.1f } }, true, 48000.0, false, true },
    // Knobs that drive a ramp the unit cannot skip keep it running.
    { "PhaserMix", 20, { { "h1", sourceA }, { "h2", 30 } }, false },
    { "LadderResonance", 25, { { "d1", sourceA }, { "d2", 30 } }, false },
    { "ModDelayDepth", 13, { { "q1", sourceA }, { "q2", 30 }, { "h0", 0.1f } }, false },
    { "DelayFeedback", 10, { { "h1", sourceB }, { "h2", 20 }, { "h0", 0.1f } }, false },
    { "TapeDelayTime", 14, { { "e1", sourceA }, { "e2", 20 }, { "h0", 0.1f } }, false },
};

// The two sources' values for the block starting at sample `at`: a 0.7 Hz sine and a 2.3 Hz
// triangle.
std::pair<float, float> sourcesAt (int64_t at, double rate)
{
    const double t = (double) at / rate;
    const double tri = 2.3 * t - std::floor (2.3 * t);
    return { (float) std::sin (juce::MathConstants<double>::twoPi * 0.7 * t), (float) (4.0 * std::abs (tri - 0.5) - 1.0) };
}

// Blocks of the prepared length and of a length that is not a multiple of four, in turn.
class ModulatedKnobRest : public ::testing::TestWithParam<ModCase>
{
protected:
    ModulatedKnobRest()
    {
        u.beforeBlock = [this] (int n) {
            const bool hold = GetParam().holdAtRest && u.resting->isResting();
            if (! hold)
            {
                const auto [a, b] = sourcesAt (samples, u.rate);
                u.rig.md.modSigMap.set (sourceA, a);
                u.rig.md.modSigMap.set (sourceB, b);
            }
            samples += n;
        };
        if (GetParam().synced)
        {
            u.setTempo (128.0f);
            u.play (2.0);
        }
    }

    // Silence until the unit rests (or a long wait passed); whether it rests.
    bool silenceUntilRest (float& worst)
    {
        for (int s = 0; s < 30 && ! u.resting->isResting(); ++s)
            worst = std::max (worst, u.run (1.0, false));
        return u.resting->isResting();
    }

    UnitTwins u { GetParam().type, GetParam().props, UnitTwins::Drive { GetParam().rate, { 256, 87 }, 19 } };
    int64_t samples = 0;
};
} // namespace

TEST_P (ModulatedKnobRest, WakesWhereATwinThatNeverRestedIs)
{
    ASSERT_EQ (u.resting->getSilentRest(), VoFxEngineBase::SilentRest::afterTail);
    float worst = u.run (0.5, true);

    // A long rest (the sources sweep their whole range many times), then a short one, each
    // followed by sound that the glides must meet where the twin's are.
    for (const double restSeconds : { 6.1, 0.04 })
    {
        const bool rested = silenceUntilRest (worst);
        EXPECT_EQ (rested, GetParam().rests) << (rested ? "rests although " : "does not rest although ")
                                             << (GetParam().rests ? "it can follow its knobs" : "a ramp it cannot skip moves");
        const int before = u.restedBlocks;
        worst = std::max (worst, u.runSamples ((int) std::lround (restSeconds * u.rate), false));
        if (GetParam().rests)
            EXPECT_TRUE (u.resting->isResting() && u.restedBlocks > before) << "woke while silent";
        worst = std::max (worst, u.run (0.6, true));
    }
    EXPECT_LE (worst, 1.0e-5f) << "output differs from the twin's (rested " << u.restedBlocks << " blocks)";
    if (! GetParam().rests)
        EXPECT_FALSE (u.everRested);
}

INSTANTIATE_TEST_SUITE_P (Table, ModulatedKnobRest, ::testing::ValuesIn (modCases),
                          [] (const ::testing::TestParamInfo<ModCase>& p) { return std::string (p.param.name); });
