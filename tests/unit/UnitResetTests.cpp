// Resets (every transport start) and what they leave: a unit settles at the targets its
// modulated knobs have in the block after the reset; a tempo-synced LFO is locked to the song
// position from that block on, also far into a song; the ring modulator's carriers start at
// their settings and the right one keeps its phase; the envelope trigger lets a sounding
// envelope fall and fires once per rise of its trigger; the ladder and formant filters sweep
// up when a lane creates them, and only then.
#include "EngineTestSupport.h"
#include "UnitDriverSupport.h"
#include "effects/modpitch/BbpFlangerEngine.h"
#include "effects/modpitch/FlangerEngine.h"
#include "effects/modpitch/PhaserEngine.h"
#include "effects/modpitch/VoRingMod.h"
#include "effects/modpitch/TrePanEngine.h"
#include "effects/tone/FormantEngine.h"
#include "effects/tone/LadderEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using vo::test::UnitDriver;
using vo::test::UnitSettings;

constexpr double rate = 48000.0;

float largestDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    float worst = 0.0f;
    for (size_t i = from; i < std::min (a.size(), b.size()); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

// A unit whose knobs follow a modulation source against a twin whose knobs stand where the
// modulation takes them: from its creation and from every reset the two must play alike.
struct ModulatedKnobs
{
    int type;
    const char* letters; // the modulated knobs
};

class ResetSettles : public ::testing::TestWithParam<ModulatedKnobs>
{
};
} // namespace

TEST_P (ResetSettles, AtTheTargetsOfTheModulatedKnobs)
{
    const auto [type, letters] = GetParam();
    // Base 0.375, a slot of 25 % on a source at 0.5: the knob sits at 0.5.
    std::vector<std::string> names;
    for (const char* c = letters; *c != 0; ++c)
        names.push_back (std::string (1, *c) + "0");
    UnitSettings modulated, still;
    for (const auto& name : names)
    {
        modulated.push_back ({ name.c_str(), 0.375f });
        still.push_back ({ name.c_str(), 0.5f });
    }
    UnitDriver u (type, modulated, rate, 64), twin (type, still, rate, 64);
    u.modulate (letters, 25.0f);
    u.unit->reset(); // the settings above reach both units the same way
    twin.unit->reset();

    const auto input = u.noise (0.5f);
    const auto twinInput = twin.noise (0.5f);
    u.runSeconds (0.3, input);
    twin.runSeconds (0.3, twinInput);
    EXPECT_LE (largestDifference (u.left(), twin.left()), 1.0e-5f) << "from the start";

    u.clearOutput();
    twin.clearOutput();
    u.unit->reset();
    twin.unit->reset();
    u.runSeconds (0.2, input);
    twin.runSeconds (0.2, twinInput);
    EXPECT_LE (largestDifference (u.left(), twin.left()), 1.0e-5f) << "after a reset";
    EXPECT_LE (largestDifference (u.right(), twin.right()), 1.0e-5f) << "after a reset";
}

INSTANTIATE_TEST_SUITE_P (ModulationAndPitchUnits, ResetSettles,
                          ::testing::Values (ModulatedKnobs { 15, "cdefgh" }, ModulatedKnobs { 16, "cdefgh" },
                                             ModulatedKnobs { 17, "cdef" }, ModulatedKnobs { 18, "cdefgh" },
                                             ModulatedKnobs { 19, "defgh" }, ModulatedKnobs { 20, "cdefgh" },
                                             ModulatedKnobs { 21, "efghij" }, ModulatedKnobs { 22, "cdefgh" },
                                             ModulatedKnobs { 33, "cdefg" }, ModulatedKnobs { 34, "bcd" },
                                             ModulatedKnobs { 35, "bcde" }, ModulatedKnobs { 36, "bcde" }),
                          [] (const ::testing::TestParamInfo<ModulatedKnobs>& p) { return std::to_string (p.param.type); });

namespace
{
// The LFO phase generator of a synced unit.
const VoStereoPhasor& phasorOf (VoFxEngineBase& unit)
{
    if (auto* f = dynamic_cast<FlangerEngine*> (&unit))
        return f->getProcessor().getPhasor();
    if (auto* b = dynamic_cast<BbpFlangerEngine*> (&unit))
        return b->getProcessor().phasor;
    if (auto* p = dynamic_cast<PhaserEngine*> (&unit))
        return p->getProcessor().phasor;
    return dynamic_cast<TrePanEngine&> (unit).getProcessor().phasor;
}

struct SyncedUnit
{
    int type;
    const char* syncLetter;
};

class ResetLocks : public ::testing::TestWithParam<SyncedUnit>
{
};
} // namespace

// The host plays from 37 quarter notes on; at 37.3 one of two alike units is reset (the
// transport restarting there): from the first block after the reset its LFO stands where
// the other's, locked to the song position all along, stands.
TEST_P (ResetLocks, TheSyncedLfoToTheSongFromTheFirstBlock)
{
    const auto [type, sync] = GetParam();
    const UnitSettings settings { { sync, 1.0f }, { "c0", 0.5f } };
    UnitDriver u (type, settings, rate, 256), twin (type, settings, rate, 256);
    for (auto* d : { &u, &twin })
    {
        d->play (37.0);
        while (d->ppq < 37.3)
            d->run (256, d->constant (0.5f));
    }
    u.unit->reset();
    u.clearOutput();
    twin.clearOutput();
    for (int b = 0; b < 2; ++b)
    {
        u.run (256, u.constant (0.5f));
        twin.run (256, twin.constant (0.5f));
        EXPECT_NEAR (phasorOf (*u.unit).getPhase(), phasorOf (*twin.unit).getPhase(), 1.0e-4f) << "block " << b;
    }
    if (type == 22) // the tremolo holds no memory of its own: it plays exactly what its twin does
    {
        EXPECT_LE (largestDifference (u.left(), twin.left()), 1.0e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P (SyncedLfoUnits, ResetLocks,
                          ::testing::Values (SyncedUnit { 18, "k" }, SyncedUnit { 19, "k" }, SyncedUnit { 20, "j" },
                                             SyncedUnit { 22, "b" }),
                          [] (const ::testing::TestParamInfo<SyncedUnit>& p) { return std::to_string (p.param.type); });

// A tremolo synced to 1/64 (32 Hz at 120 BPM) on a constant input, late in a long song: the
// step from one block's last sample to the next block's first is no larger than the steps
// within the blocks (the song position reaches the lock in full precision).
TEST (HostPosition, KeepsASyncedLfoContinuousLateInALongSong)
{
    for (const double from : { 3000.0, 30000.0 })
    {
        SCOPED_TRACE (from);
        UnitDriver u (22, { { "b", 1.0f }, { "c0", 1.0f } }, rate, 256);
        u.play (from);
        u.run (256 * 40, u.constant (0.5f));
        const auto& y = u.left();
        float within = 0.0f, across = 0.0f;
        for (size_t i = 256 * 4 + 1; i < y.size(); ++i)
        {
            const float step = std::abs (y[i] - y[i - 1]);
            (i % 256 == 0 ? across : within) = std::max (i % 256 == 0 ? across : within, step);
        }
        EXPECT_LE (across, 1.05f * within + 1.0e-5f);
    }
}

namespace
{
// Mean period in samples of the zero crossings (upwards) of y in [from, to).
double meanPeriod (const std::vector<float>& y, size_t from, size_t to)
{
    std::vector<size_t> ups;
    for (size_t i = from + 1; i < to; ++i)
        if (y[i - 1] < 0.0f && y[i] >= 0.0f)
            ups.push_back (i);
    return ups.size() < 2 ? 1.0e9 : (double) (ups.back() - ups.front()) / (double) (ups.size() - 1);
}
} // namespace

// The ring modulator on a constant input plays its carrier: after a reset and after being
// switched on again it plays the carrier of its setting from the start (no sweep up from
// 19 Hz, one step per block).
TEST (RingCarrier, StartsAtItsSettingAfterAResetOrPowerOn)
{
    const double carrierHz = VoRingMod::carrierHz (0.6f);
    for (const int block : { 64, 512 })
    {
        SCOPED_TRACE (block);
        UnitDriver u (34, { { "b0", 0.6f } }, rate, block);
        u.runSeconds (0.2, u.constant (0.5f));

        u.clearOutput();
        u.unit->reset();
        u.runSeconds (0.2, u.constant (0.5f));
        // Past the first 10 ms, in which the all-pass chains settle on the constant input.
        EXPECT_NEAR (rate / meanPeriod (u.left(), (size_t) (0.01 * rate), (size_t) (0.04 * rate)), carrierHz, 0.02 * carrierHz)
            << "after a reset";

        u.set ("a", 0.0f);
        u.runSeconds (0.1, u.constant (0.5f));
        u.clearOutput();
        u.set ("a", 1.0f);
        u.runSeconds (0.2, u.constant (0.5f));
        // Past the mixer's fade, so the dry signal no longer moves the crossings.
        EXPECT_NEAR (rate / meanPeriod (u.left(), (size_t) (0.06 * rate), (size_t) (0.15 * rate)), carrierHz, 0.02 * carrierHz)
            << "after power on";
    }
}

// The right carrier glides into and out of the centre of the left/right offset, where it
// runs at the left one's frequency: its phase goes on without a jump either way.
TEST (RingCarrier, RightCarrierKeepsItsPhaseThroughTheCentreOfTheOffset)
{
    UnitDriver u (34, { { "b0", 0.6f }, { "c0", 0.6f } }, rate, 64);
    u.runSeconds (0.2, u.constant (0.5f));
    u.set ("c0", 0.5f);
    u.runSeconds (0.2, u.constant (0.5f));
    u.set ("c0", 0.6f);
    u.runSeconds (0.2, u.constant (0.5f));

    const auto& y = u.right();
    float steady = 0.0f;
    for (size_t i = (size_t) (0.1 * rate); i < (size_t) (0.2 * rate); ++i)
        steady = std::max (steady, std::abs (y[i] - y[i - 1]));
    for (size_t i = (size_t) (0.2 * rate); i < y.size(); ++i)
        ASSERT_LE (std::abs (y[i] - y[i - 1]), 1.2f * steady) << "at sample " << i;
}

// A reset while the envelope sounds (a transport start) lets it fall linearly to 0 within
// 50 ms, as the envelope's release does, instead of cutting it in one sample.
TEST (EnvelopeTrigger, AResetLetsASoundingEnvelopeFallWithin50ms)
{
    // Attack 1 ms, hold 1 s, full mix, 0 dB, triggered at once.
    UnitDriver u (47, { { "b0", 0.0f }, { "c0", 1.0f }, { "e0", 1.0f }, { "g", 0.5f }, { "h0", 1.0f } }, rate, 64);
    u.runSeconds (0.1, u.constant (0.5f));
    const float before = u.left().back();
    ASSERT_GT (before, 0.4f);

    u.clearOutput();
    u.unit->reset();
    u.runSeconds (0.1, u.constant (0.5f));
    const auto& y = u.left();
    EXPECT_NEAR (y[0], before, 0.01f * before) << "cut at the reset";
    EXPECT_NEAR (y[(size_t) (0.025 * rate)], 0.5f * before, 0.05f * before) << "not a linear fall over 50 ms";
    EXPECT_EQ (y[(size_t) (0.05 * rate) + 1], 0.0f);
    for (size_t i = 1; i < y.size(); ++i)
        ASSERT_LE (y[i], y[i - 1]) << "at sample " << i;
}

// A trigger that a modulation source holds above 0.5 fires once: switching the unit off and
// on again does not fire it a second time; the next rise does.
TEST (EnvelopeTrigger, AHeldModulationFiresOncePerRise)
{
    // Attack 1 ms, no hold, decay 187 ms: a firing sounds for well over the power switch's fade.
    UnitDriver u (47, { { "b0", 0.0f }, { "c0", 0.0f }, { "d0", 0.5f }, { "e0", 1.0f }, { "g", 0.5f }, { "h0", 0.0f } }, rate, 64);
    u.modulate ("h", 100.0f);
    u.modValue = 1.0f;
    const auto peakOf = [&] (double from = 0.0) {
        return *std::max_element (u.left().begin() + (std::ptrdiff_t) (from * rate), u.left().end());
    };

    u.runSeconds (0.5, u.constant (0.5f));
    EXPECT_GT (peakOf(), 0.4f) << "the first rise fires";
    EXPECT_LT (u.left().back(), 1.0e-6f) << "still sounding";

    u.set ("a", 0.0f);
    u.runSeconds (0.05, u.constant (0.0f));
    u.set ("a", 1.0f);
    u.clearOutput();
    u.runSeconds (0.15, u.constant (0.5f));
    EXPECT_LT (peakOf (0.06), 1.0e-6f) << "fired again without a rise"; // past the power fade's dry part

    u.modValue = 0.0f;
    u.run (64, u.constant (0.5f));
    u.modValue = 1.0f;
    u.clearOutput();
    u.runSeconds (0.1, u.constant (0.5f));
    EXPECT_GT (peakOf(), 0.4f) << "the next rise fires";
}

// A ladder or formant filter that a lane creates sweeps up (the ladder's cutoff glide from
// 20 Hz, the formants from 0 Hz), as a new unit does; a transport reset later lands them on
// their targets at once.
TEST (NewUnits, SweepUpWhenTheLaneCreatesThemAndNotAfterAReset)
{
    vo::test::EngineRig rig (64);
    FxEngineMain lane (0, rig.masterTree, rig.md);
    lane.prepare ({ rate, 64, 2 });
    rig.setOrder (0, "25100 27100");
    juce::AudioBuffer<float> buffer (2, 64);
    const auto runBlocks = [&] (int n) {
        for (int b = 0; b < n; ++b)
        {
            lane.handleMessageThreadWork();
            buffer.clear();
            juce::dsp::AudioBlock<float> block (buffer);
            lane.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    };
    // The lane fades out, builds, and fades in: wait for the units, then one block more.
    for (int tries = 0; tries < 1000 && lane.getNumUnits() < 2; ++tries)
        runBlocks (1);
    ASSERT_EQ (lane.getNumUnits(), 2);

    auto& ladder = dynamic_cast<LadderEngine&> (*lane.getUnit (0));
    auto& formant = dynamic_cast<FormantEngine&> (*lane.getUnit (1));
    runBlocks (1);
    // After one block the ladder's glide has taken one step from 0 towards 0.7 (Smooth 0.3 at
    // 96 kHz: 0.7 x 0.0378) and the first formant is still far below the vowel's 730 Hz.
    EXPECT_LT (ladder.getGlide(), 0.2f);
    EXPECT_GT (ladder.getGlide(), 0.0f);
    EXPECT_LT (formant.getFilter().getCurrentHz (0), 100.0f);

    lane.reset();
    runBlocks (1);
    EXPECT_FLOAT_EQ (ladder.getGlide(), 0.7f);
    EXPECT_FLOAT_EQ (formant.getFilter().getCurrentHz (0), 730.0f);
}
