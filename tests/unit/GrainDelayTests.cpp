// The grain delay (type 11): the pitch of its repeats, measured as frequency ratios of a
// sine's echoes, in front of the line and inside the loop.
#include "DelayTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/time/GrnDlEngine.h"

#include <cmath>

namespace
{
using vo::test::DelayUnit;
using vo::test::Props;
using vo::test::wetOnly;

constexpr int grainType = 11;
constexpr double rate = 48000.0;
constexpr double toneHz = 500.0;
// 80 ms grains hold a whole number of cycles of every tone measured here (125 Hz .. 2 kHz),
// so the grains join without phase steps and the repeats are clean tones.
constexpr float grain80ms = 0.075f / 0.145f;

double dominantHz (const std::vector<float>& out, int from) { return votest::dominantHz (out, (size_t) from, rate); }

// A 0.35 s tone, repeated every 0.4 s (1/4 at 150 BPM): the settled middle of repeat k.
int repeatWindow (int k) { return (int) (rate * (0.4 * k + 0.12)); }

std::unique_ptr<DelayUnit> playTone (Props props)
{
    auto u = std::make_unique<DelayUnit> (grainType, wetOnly (props), rate, 256, 150.0f);
    const int tone = (int) (0.35 * rate);
    u->run ((int) (rate * 1.3), [tone] (int, int i) { return i < tone ? (float) std::sin (2.0 * juce::MathConstants<double>::pi * toneHz * i / rate) * 0.25f : 0.0f; });
    return u;
}
} // namespace

TEST (GrainDelay, CoarseAndFineSelectTheShift)
{
    EXPECT_EQ (GrnDlEngine::semitonesFor (0.75f, 0.5f), 12.0f);   // trunc (12.25)
    EXPECT_EQ (GrnDlEngine::semitonesFor (1.0f, 0.5f), 12.5f);    // 24 limited to 12.5
    EXPECT_EQ (GrnDlEngine::semitonesFor (0.25f, 0.5f), -12.0f);
    EXPECT_EQ (GrnDlEngine::semitonesFor (0.4797f, 0.5f), 0.0f);  // -0.995 truncates to 0
    EXPECT_EQ (GrnDlEngine::semitonesFor (0.5203f, 0.5f), 0.0f);
    EXPECT_EQ (GrnDlEngine::semitonesFor (0.4795f, 0.5f), -1.0f);
    EXPECT_NEAR (GrnDlEngine::semitonesFor (0.5f, 1.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (GrnDlEngine::semitonesFor (0.5f, 0.0f), -0.5f, 2.0e-6f);
}

TEST (GrainDelay, RepeatsCarryTheShiftedPitch)
{
    struct Case { float tune; float fine; double ratio; };
    const Case cases[] = {
        { 0.75f, 0.5f, 2.0 },                       // +12 semitones
        { 0.25f, 0.5f, 0.5 },                       // -12
        { 1.0f, 0.5f, std::exp2 (12.5 / 12.0) },    // +24 asked, +12.5 given
        { 0.5f, 1.0f, std::exp2 (0.5 / 12.0) },     // fine +0.5
        { 0.51f, 0.5f, 1.0 },                       // inside the dead zone
    };
    for (const auto& c : cases)
        for (const float pos : { 0.0f, 1.0f })
        {
            auto u = playTone ({ { "e0", 0.7333f }, { "p0", c.tune }, { "q0", c.fine }, { "r0", grain80ms }, { "s", pos } });
            const double hz = dominantHz (u->out[0], repeatWindow (1));
            EXPECT_NEAR (hz / toneHz, c.ratio, 0.002 * c.ratio) << "tune " << c.tune << " fine " << c.fine << " position " << pos;
        }
}

TEST (GrainDelay, InsideTheLoopEveryPassShiftsAgain)
{
    // +12 semitones with feedback: "Pre" repeats stay one octave up, "FDBK" repeats climb.
    for (const float pos : { 0.0f, 1.0f })
    {
        auto u = playTone ({ { "e0", 0.7333f }, { "p0", 0.75f }, { "q0", 0.5f }, { "r0", grain80ms }, { "s", pos }, { "h0", 0.9f } });
        const double first = dominantHz (u->out[0], repeatWindow (1)) / toneHz;
        const double second = dominantHz (u->out[0], repeatWindow (2)) / toneHz;
        EXPECT_NEAR (first, 2.0, 0.004) << "position " << pos;
        EXPECT_NEAR (second, pos == 0.0f ? 2.0 : 4.0, 0.002 * second) << "position " << pos;
    }
}

TEST (GrainDelay, PingPongShiftsBothSides)
{
    auto u = playTone ({ { "c", 1 }, { "e0", 0.7333f }, { "g0", 0.5f }, { "p0", 0.25f }, { "q0", 0.5f }, { "r0", grain80ms }, { "s", 1 } });
    EXPECT_NEAR (dominantHz (u->out[0], repeatWindow (1)) / toneHz, 0.5, 0.001);
    // The right line takes the shifted left repeat and shifts it once more.
    EXPECT_NEAR (dominantHz (u->out[1], repeatWindow (2)) / toneHz, 0.25, 0.0005);
}

TEST (GrainDelay, PublishesItsOwnModulationSums)
{
    DelayUnit u (grainType, { { "p1", 10100 }, { "p2", 50.0f }, { "q1", 10100 }, { "q2", -20.0f }, { "r1", 10100 }, { "r2", 100.0f } });
    u.rig.md.modSigMap.set (10100, 0.5f);
    u.runSilence (64);
    const int base = u.fxId * 100;
    EXPECT_NEAR (u.rig.md.fxDispSigMap.get (base + 8), 0.25f, 1.0e-6f);
    EXPECT_NEAR (u.rig.md.fxDispSigMap.get (base + 9), -0.1f, 1.0e-6f);
    EXPECT_NEAR (u.rig.md.fxDispSigMap.get (base + 10), 0.5f, 1.0e-6f);
}
