// The pulse modulator (33), ring modulator (34), grain pitch shifter (35) and frequency
// shifter (36), measured from their output: pulse-train rate, step gains and latency,
// sideband lines, pitch ratios and shift frequencies.
#include "DelayTestSupport.h"
#include "FxTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/modpitch/FrqShftrEngine.h"
#include "effects/modpitch/GrnShftrEngine.h"
#include "effects/modpitch/PlsMdEngine.h"
#include "effects/modpitch/RingEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using vo::test::DelayUnit; // any unit type, built from its tree and fed block by block
using vo::test::Props;

constexpr int pulseType = 33, ringType = 34, grainType = 35, freqType = 36;
constexpr double rate = 48000.0;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

auto sineInput (double hz, float amp, double sampleRate = rate)
{
    return [=] (int, int i) { return amp * (float) std::sin (twoPi * hz * i / sampleRate); };
}

std::vector<float> tail (const std::vector<float>& v, size_t from) { return { v.begin() + (long) from, v.end() }; }

double levelDb (const std::vector<float>& out, double hz, double sampleRate, size_t from)
{
    return votest::toDb (votest::sineGain (tail (out, from), hz, sampleRate, 0));
}

// Pulse modulator settings whose train is almost all gap: PW at its top (0.08 ms steps),
// Train at its bottom (122 ms gap), the amplitude giving the gap step (4.1^6) a gain of 1.
const Props flatPulse { { "c0", 1.0f }, { "d0", 0.0f }, { "e0", 1.0f / (0.001f * 4750.1047f) } };

Props with (Props base, Props extra)
{
    base.insert (base.end(), extra.begin(), extra.end());
    return base;
}
} // namespace

//==============================================================================
TEST (PulseMod, TrainsRepeatAtTwiceThePhaseRate)
{
    // PW = Train = 0.5: steps and gap of note 63.5 (3.12 ms), f = 45.7 Hz, trains at 91.5 Hz.
    const double l = VoPulseMod::notePeriodMs (0.5f);
    EXPECT_NEAR (l, 3.1217, 0.001);
    const double trainHz = 2.0 * 1000.0 / (7.0 * l);
    EXPECT_NEAR (trainHz, 91.5, 0.05);

    DelayUnit u (pulseType, {}, rate, 256);
    u.run ((int) rate * 2, sineInput (3000.0, 0.05f));

    // The envelope (the squared output) repeats at the train rate.
    std::vector<float> env;
    for (size_t i = (size_t) rate / 2; i < u.out[0].size(); ++i)
        env.push_back (u.out[0][i] * u.out[0][i]);
    EXPECT_NEAR (votest::dominantHz (env, 0, rate, 30.0, 400.0), trainHz, 0.5);
}

TEST (PulseMod, StepsClimbBy4Point1AndClipAtFullScale)
{
    // Steps 1 to 5 last 75 samples each at 48 kHz, step 6 holds through the gap; the level
    // of a 6 kHz tone (five cycles) in the middle of step k of the 21st train.
    const double period = rate / (2.0 * 1000.0 / (7.0 * VoPulseMod::notePeriodMs (0.5f)));
    auto stepRms = [&] (const DelayUnit& u, int k) {
        const int centre = (int) std::lround ((20.0 + (k == 6 ? 6.25 : k) / 7.0) * period) + u.engine->getNumLatency();
        return u.rms (0, centre - 20, centre + 20);
    };

    {
        // The small steps sit under the ringing of the big ones: their ratios are measured
        // from step 3 up.
        DelayUnit u (pulseType, {}, rate, 64);
        u.run ((int) (21 * period), sineInput (6000.0, 0.1f));
        for (int k = 3; k < 6; ++k)
            EXPECT_NEAR (stepRms (u, k + 1) / stepRms (u, k), 4.1, 0.15) << "steps " << k << " and " << k + 1;
        EXPECT_NEAR (stepRms (u, 6), 0.1f * 0.8f * 0.001f * std::pow (4.1f, 6.0f) / std::sqrt (2.0f), 0.01f);
    }
    {
        // Amplitude near 1 and a full-scale input: step 4 is at 0.283; step 6 (gain 4.75)
        // is clipped to +-1 before the return to the host rate.
        DelayUnit u (pulseType, { { "e0", 0.9999999f } }, rate, 64);
        u.run ((int) (21 * period), sineInput (6000.0, 1.0f));
        EXPECT_NEAR (stepRms (u, 4), 0.283f / std::sqrt (2.0f), 0.01f);
        EXPECT_GT (stepRms (u, 6), 0.7f);
        EXPECT_LE (stepRms (u, 6), 1.0f);
    }
}

TEST (PulseMod, ReportsTwoSamplesOfLatencyAndItsDryPathFollowsThe2xStage)
{
    // The dry path (mix 0, power off) is the 2x stage's: it peaks a sample after the two
    // reported, as the stage does.
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& props : { Props { { "g0", 0.0f } }, Props { { "a", 0.0f } } })
        {
            DelayUnit u (pulseType, with (flatPulse, props), sampleRate, 64);
            EXPECT_EQ (u.engine->getNumLatency(), 2);
            const int at = (int) (0.02 * sampleRate);
            u.run (at + 512, [at] (int, int i) { return i == at ? 1.0f : 0.0f; });
            std::vector<float> impulse ((size_t) at + 512, 0.0f);
            impulse[(size_t) at] = 1.0f;
            const auto expected = votest::throughStageDryPath (impulse);
            for (int i = at - 16; i < at + 64; ++i)
                ASSERT_NEAR (u.out[0][(size_t) i], expected[(size_t) i], 1.0e-5f) << props[0].first << " at " << sampleRate << ", sample " << i;
            EXPECT_EQ (u.peakIndex (0, at - 16, at + 64), at + 3) << props[0].first << " at " << sampleRate;
        }

    // The pulse stage at a gain of 1: a 3 kHz tone comes out between 2 and 3 samples late
    // (the oversampler's 2.34 samples), so 2 whole samples is what the unit reports.
    for (const double sampleRate : { 44100.0, 96000.0 })
    {
        VoPulseMod stage;
        stage.prepare ({ sampleRate, 64, 2 });
        stage.setPulseWidth (1.0f);
        stage.setTrain (0.0f);
        stage.setAmplitude (1.0f / (0.001f * 4750.1047f));
        const double hz = 3000.0;
        const int skip = (int) sampleRate / 2;
        auto l = votest::sine (hz, sampleRate, (int) sampleRate, 0.25f), r = l;
        vo::test::runStereo (stage, l, r, 64);
        double re = 0.0, im = 0.0;
        for (int i = skip; i < (int) l.size(); ++i)
        {
            const double ph = twoPi * hz * i / sampleRate;
            re += l[(size_t) i] * std::sin (ph);
            im += l[(size_t) i] * std::cos (ph);
        }
        const double samples = -std::atan2 (im, re) / (twoPi * hz / sampleRate);
        EXPECT_GE (samples, 2.0) << sampleRate;
        EXPECT_LT (samples, 3.0) << sampleRate;
    }
}

TEST (PulseMod, PartialMixDoesNotComb)
{
    // Wet and dry are both two samples late: an even blend keeps a 10 kHz tone within 1 dB
    // of a 1 kHz one (a dry path without the delay would notch near fs / 4.7).
    const Props halfMix = with (flatPulse, { { "g0", std::pow (0.5f, 1.0f / 1.5f) } });
    double ref = 0.0;
    for (const double hz : { 1000.0, 5000.0, 10000.0 })
    {
        DelayUnit u (pulseType, halfMix, rate, 256);
        u.run ((int) rate / 2, sineInput (hz, 0.25f));
        const double db = levelDb (u.out[0], hz, rate, (size_t) rate / 4);
        if (hz == 1000.0)
            ref = db;
        EXPECT_NEAR (db, ref, 1.0) << hz << " Hz";
    }
}

TEST (PulseMod, DcFilterCornerIsTwentyHzAtEveryRate)
{
    // The stage's 20 Hz high-pass and the tone high-pass at its lowest (20 Hz): -6 dB at
    // 20 Hz against 1 kHz, whatever the host rate.
    for (const double sampleRate : { 48000.0, 192000.0 })
    {
        double db[2] {};
        for (int t = 0; t < 2; ++t)
        {
            const double hz = t == 0 ? 20.0 : 1000.0;
            DelayUnit u (pulseType, flatPulse, sampleRate, 512);
            u.run ((int) (2.5 * sampleRate), sineInput (hz, 0.25f, sampleRate));
            db[t] = levelDb (u.out[0], hz, sampleRate, (size_t) (0.5 * sampleRate));
        }
        EXPECT_NEAR (db[0] - db[1], -6.02, 0.4) << sampleRate;
    }
}

TEST (PulseMod, RectifierModes)
{
    // A 1 kHz tone at -6 dBFS through the stage at a gain of 1: none keeps it, half-wave
    // rectification halves the fundamental and adds the second harmonic at 2 / (3 pi), the
    // full wave leaves the second harmonic alone at 4 / (3 pi).
    struct Case
    {
        int mode;
        double fundamental, second; // amplitude relative to the input; 0: below -40 dB
    };
    const Case cases[] = { { 0, 1.0, 0.0 }, { 1, 0.5, 2.0 / (3.0 * juce::MathConstants<double>::pi) },
                           { 2, 0.0, 4.0 / (3.0 * juce::MathConstants<double>::pi) } };
    for (const auto& c : cases)
    {
        DelayUnit u (pulseType, with (flatPulse, { { "b", (float) c.mode } }), rate, 256);
        u.run ((int) rate / 2, sineInput (1000.0, 0.5f));
        const auto from = (size_t) rate / 4;
        for (const auto& [hz, expected] : { std::pair { 1000.0, c.fundamental }, std::pair { 2000.0, c.second } })
        {
            const double db = levelDb (u.out[0], hz, rate, from) - votest::toDb (0.5);
            if (expected > 0.0)
                EXPECT_NEAR (db, votest::toDb (expected), 0.5) << "mode " << c.mode << " at " << hz << " Hz";
            else
                EXPECT_LT (db, -40.0) << "mode " << c.mode << " at " << hz << " Hz";
        }
    }

    // Half-wave rectification also limits the signal to 1 before the gain: a tone at
    // +6 dBFS with the gap step at 0.25 swings over 0.25 (and a little overshoot of the
    // flat tops through the return to the host rate), not 0.5.
    DelayUnit u (pulseType, { { "c0", 1.0f }, { "d0", 0.0f }, { "e0", 0.25f / (0.001f * 4750.1047f) }, { "b", 1.0f } }, rate, 256);
    u.run ((int) rate / 2, sineInput (1000.0, 2.0f));
    const auto [lo, hi] = std::minmax_element (u.out[0].begin() + (long) rate / 4, u.out[0].begin() + (long) rate / 4 + 960);
    EXPECT_NEAR (*hi - *lo, 0.25f, 0.05f);
}

TEST (PitchFxUnits, PublishTheModulationOfEachKnobUnderItsIndex)
{
    struct Case
    {
        int type;
        const char* knobs;
    };
    const Case cases[] = { { pulseType, "cdefg" }, { ringType, "bcd" }, { grainType, "bcde" }, { freqType, "bcde" } };
    for (const auto& c : cases)
    {
        Props props;
        std::vector<std::string> names;
        const std::string letters (c.knobs);
        for (size_t k = 0; k < letters.size(); ++k)
        {
            names.push_back (letters.substr (k, 1) + "1");
            names.push_back (letters.substr (k, 1) + "2");
        }
        for (size_t k = 0; k < letters.size(); ++k)
        {
            props.push_back ({ names[2 * k].c_str(), 10100.0f });
            props.push_back ({ names[2 * k + 1].c_str(), 10.0f * (float) (k + 1) });
        }
        DelayUnit u (c.type, props, rate, 64);
        u.rig.md.modSigMap.set (10100, 0.5f);
        u.runSilence (64);
        for (size_t k = 0; k < letters.size(); ++k)
            EXPECT_NEAR (u.rig.md.fxDispSigMap.get (u.fxId * 100 + (int) k), 0.05f * (float) (k + 1), 1e-6f)
                << "type " << c.type << " knob " << letters[k];
    }
}

//==============================================================================
TEST (RingMod, SidebandsSixDbApartWithoutTheCarrierLine)
{
    // Carrier 19.06 Hz at its default 0.3; a 1 kHz tone at -6 dBFS.
    EXPECT_NEAR (VoRingMod::carrierHz (0.3f), 19.06, 0.01);
    DelayUnit u (ringType, {}, rate, 256);
    u.run ((int) (2.5 * rate), sineInput (1000.0, 0.5f));

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto from = (size_t) (0.5 * rate);
        const double upper = levelDb (u.out[ch], 1019.06, rate, from);
        const double lower = levelDb (u.out[ch], 980.94, rate, from);
        const double line = levelDb (u.out[ch], 1000.0, rate, from);
        const double input = votest::toDb (0.5);
        EXPECT_NEAR (upper - lower, 6.02, 0.5) << "channel " << ch;
        EXPECT_NEAR (std::max (upper, lower) - input, votest::toDb (0.4 * std::sqrt (0.5) * 2.0), 0.5);
        EXPECT_LT (line - input, -30.0) << "channel " << ch;
    }
}

TEST (RingMod, OffsetGivesTheRightChannelItsOwnCarrier)
{
    struct Case
    {
        float offset;
        double rightHz;
    };
    const double f = VoRingMod::carrierHz (0.3f);
    const Case cases[] = {
        { 0.5f, f },           // centre
        { 0.503f, f },         // inside the dead zone
        { 1.0f, f + 500.0 },   // top
        { 0.75f, f + 500.0 * (std::pow (150.0, 0.5) - 1.0) / 149.0 },
        { 0.0f, 1.0 },         // -500 Hz held at 1 Hz
    };
    for (const auto& c : cases)
    {
        DelayUnit u (ringType, { { "c0", c.offset } }, rate, 256);
        u.run ((int) (2.5 * rate), sineInput (1000.0, 0.5f));
        const auto from = (size_t) (0.5 * rate);
        EXPECT_NEAR (u.engine->getTailSeconds(), 600.0 / rate, 1e-9);
        const double strongest = std::max (levelDb (u.out[1], 1000.0 + c.rightHz, rate, from),
                                           levelDb (u.out[1], 1000.0 - c.rightHz, rate, from));
        EXPECT_NEAR (strongest, votest::toDb (0.5 * 0.4 * std::sqrt (0.5) * 2.0), 0.5) << "offset " << c.offset;
        const double left = std::max (levelDb (u.out[0], 1000.0 + f, rate, from), levelDb (u.out[0], 1000.0 - f, rate, from));
        EXPECT_NEAR (left, votest::toDb (0.5 * 0.4 * std::sqrt (0.5) * 2.0), 0.5) << "offset " << c.offset;
    }
}

//==============================================================================
TEST (GrainShifter, ShiftsA400HzTone)
{
    struct Case
    {
        float tune, fine;
        float semitones;
    };
    const Case cases[] = {
        { 0.75f, 0.5f, 12.0f },
        { 0.25f, 0.5f, -12.0f },
        { 0.5f, 0.999999f, 0.499999f },
        { 1.0f, 1.0f, 24.499999f }, // the widest shift of the unit
        { 0.0f, 0.0f, -24.49999f },
    };
    for (const auto& c : cases)
    {
        // 80 ms grains: the heads, 40 ms apart, read the 400 Hz tone in phase, so the
        // cross-fades add no beating and the shifted tone is one clean line.
        DelayUnit u (grainType, { { "b0", c.tune }, { "c0", c.fine }, { "d0", 0.075f / 0.145f } }, rate, 256);
        u.run ((int) rate, sineInput (400.0, 0.5f));
        EXPECT_NEAR (u.rig.md.fxDispSigMap.get (u.fxId * 100 + 50), c.semitones, 1.0e-4f);
        const double expected = 400.0 * std::exp2 (c.semitones / 12.0);
        EXPECT_NEAR (votest::dominantHz (u.out[0], (size_t) rate / 4, rate), expected, 0.003 * expected)
            << "tune " << c.tune << " fine " << c.fine;
    }
}

TEST (GrainShifter, CentreGivesTheInputDelayedByHalfAGrain)
{
    for (const float grain : { 0.0f, 0.5f, 1.0f })
    {
        DelayUnit u (grainType, { { "d0", grain } }, rate, 256);
        u.run ((int) (0.2 * rate), [] (int, int i) { return i == 0 ? 1.0f : 0.0f; });
        const double seconds = 0.005 + 0.145 * vo::clampFinite (grain, 0.00001f, 0.999999f, 0.0f);
        const int at = u.peakIndex (0, 0, (int) (0.2 * rate));
        EXPECT_NEAR (at, seconds / 2.0 * rate, 1.0) << "grain " << grain;
        // One head at full weight reads it (split over two samples at a fractional delay).
        const auto& o = u.out[0];
        EXPECT_NEAR (o[(size_t) at - 1] + o[(size_t) at] + o[(size_t) at + 1], 1.0f, 0.01f) << "grain " << grain;
        EXPECT_EQ (u.rig.md.fxDispSigMap.get (u.fxId * 100 + 50), 0.0f);
    }
}

//==============================================================================
TEST (FreqShifter, CoarseAndFineFollowTheirFormula)
{
    EXPECT_EQ (FrqShftrEngine::coarseShiftHz (0.5f), 0.0f);
    EXPECT_NEAR (FrqShftrEngine::coarseShiftHz (0.50001f), 1.0f, 0.01f);
    EXPECT_NEAR (FrqShftrEngine::coarseShiftHz (0.49999f), -1.0f, 0.1f);
    EXPECT_NEAR (FrqShftrEngine::coarseShiftHz (0.999999f), 999.95f, 0.01f);
    EXPECT_NEAR (FrqShftrEngine::coarseShiftHz (0.00001f), -999.99f, 0.01f);
    EXPECT_EQ (FrqShftrEngine::fineShiftHz (0.5f), 0.0f);
    EXPECT_NEAR (FrqShftrEngine::fineShiftHz (0.999999f), 49.9999f, 1e-3f);
    EXPECT_NEAR (FrqShftrEngine::fineShiftHz (0.00001f), -49.999f, 1e-3f);
}

TEST (FreqShifter, MovesA1kHzLineByTheShiftInEveryBlockSize)
{
    struct Case
    {
        Props props;
        double shiftHz, gainDb;
    };
    const Case cases[] = {
        { { { "d0", 0.5f } }, 0.0, 0.0 },                                   // centre: the line stays
        { {}, 0.0, -12.0 },                                                 // initial gain knob
        { { { "c0", 1.0f }, { "d0", 0.5f } }, 49.9999, 0.0 },               // fine +50 Hz
        { { { "c0", 0.0f }, { "d0", 0.5f } }, -49.999, 0.0 },
        { { { "b0", 0.75f }, { "d0", 0.5f } }, 1.0 + 1000.0 * (std::sqrt (20.0) - 1.0) / 19.0, 0.0 }, // coarse
    };
    for (const int block : { 17, 64, 512 })
        for (const auto& c : cases)
        {
            DelayUnit u (freqType, c.props, rate, block);
            u.run ((int) rate, sineInput (1000.0, 0.5f));
            EXPECT_NEAR (u.rig.md.fxDispSigMap.get (u.fxId * 100 + 50), c.shiftHz, 0.05);

            const auto from = (size_t) (rate / 4);
            const double target = 1000.0 + c.shiftHz;
            EXPECT_NEAR (votest::dominantHz (u.out[0], from, rate), target, 0.5) << "block " << block;
            // The filter pair's passband ripple is within +-0.4 dB each.
            EXPECT_NEAR (levelDb (u.out[0], target, rate, from) - votest::toDb (0.5), c.gainDb, 0.9) << "block " << block;
            // A clean line: the angle runs on across blocks (a jump at every block would
            // spread the energy), and the unwanted side and the input line stay low.
            double total = 0.0;
            for (size_t i = from; i < u.out[0].size(); ++i)
                total += (double) u.out[0][i] * u.out[0][i];
            const double lineRms = votest::sineGain (tail (u.out[0], from), target, rate, 0) / std::sqrt (2.0);
            const double restDb = 10.0 * std::log10 (std::max (1e-30, total / (double) (u.out[0].size() - from) - lineRms * lineRms))
                                - 20.0 * std::log10 (lineRms);
            EXPECT_LT (restDb, -40.0) << "block " << block << " shift " << c.shiftHz;
        }
}

//==============================================================================
TEST (PitchFxUnits, MixZeroPassesTheInput)
{
    struct Case
    {
        int type;
        const char* mixKnob;
        bool stage; // the dry path follows a 2x stage
    };
    const Case cases[] = { { pulseType, "g0", true }, { ringType, "d0", false }, { grainType, "e0", false }, { freqType, "e0", false } };
    for (const auto& c : cases)
    {
        DelayUnit u (c.type, { { c.mixKnob, 0.0f } }, rate, 64);
        const auto in = votest::sine (440.0, rate, 4096, 0.5f);
        u.run (4096, [&] (int, int i) { return in[(size_t) i]; });
        const auto dry = c.stage ? votest::throughStageDryPath (in) : in;
        for (int i = 2400; i < 4096; ++i)
            ASSERT_NEAR (u.out[0][(size_t) i], dry[(size_t) i], 2.0e-6f) << "type " << c.type << " sample " << i;
    }
}

TEST (PitchFxUnits, MonoBlocksProcessChannelZeroAsTheLeft)
{
    for (const int type : { pulseType, ringType, grainType, freqType })
    {
        DelayUnit stereo (type, { { "c0", 0.8f } }, rate, 64);
        const auto in = votest::sine (440.0, rate, 2048, 0.5f);
        stereo.run (2048, [&] (int, int i) { return in[(size_t) i]; });

        DelayUnit mono (type, { { "c0", 0.8f } }, rate, 64);
        std::vector<float> left (in);
        for (size_t start = 0; start < left.size(); start += 64)
        {
            float* chans[] = { left.data() + start };
            juce::dsp::AudioBlock<float> b (chans, 1, std::min<size_t> (64, left.size() - start));
            mono.engine->process (juce::dsp::ProcessContextReplacing<float> (b));
        }
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_NEAR (left[i], stereo.out[0][i], 1.0e-6f) << "type " << type << " sample " << i;
    }
}

TEST (PitchFxUnits, PowerOnAgainFadesTheWetSignalIn)
{
    // The ring modulator, the pitch shifter and the frequency shifter are reset when they
    // are switched on again, and their wet signal ramps in over the mixer's 0.05 s: the
    // first block after the switch is still almost the dry input. The pulse modulator is
    // not reset: its train runs on where it was.
    struct Case
    {
        int type;
        Props props;
    };
    const Case cases[] = {
        { ringType, {} },
        { grainType, { { "b0", 0.75f } } },
        { freqType, { { "c0", 1.0f }, { "d0", 0.5f } } },
    };
    for (const auto& c : cases)
    {
        DelayUnit u (c.type, c.props, rate, 64);
        const auto in = sineInput (700.0, 0.5f);
        u.run ((int) (0.2 * rate), in);
        u.set ({ { "a", 0.0f } });
        u.run ((int) (0.1 * rate), in);
        u.set ({ { "a", 1.0f } });
        const int on = (int) u.out[0].size();
        u.run (64, in);
        double diff = 0.0, ref = 0.0;
        for (int i = on; i < on + 64; ++i)
        {
            diff += std::pow (u.out[0][(size_t) i] - in (0, i), 2.0f);
            ref += std::pow (in (0, i), 2.0f);
        }
        EXPECT_LT (std::sqrt (diff / ref), 0.2) << "type " << c.type;
    }

    DelayUnit toggled (pulseType, {}, rate, 64), steady (pulseType, {}, rate, 64);
    for (auto* u : { &toggled, &steady })
        u->runSilence (4096);
    toggled.set ({ { "a", 0.0f } });
    for (auto* u : { &toggled, &steady })
        u->runSilence (640);
    toggled.set ({ { "a", 1.0f } });
    for (auto* u : { &toggled, &steady })
        u->runSilence (64);
    const auto phaseOf = [] (DelayUnit& u) { return dynamic_cast<PlsMdEngine&> (*u.engine).getPulseStage().getPhase(); };
    EXPECT_EQ (phaseOf (toggled), phaseOf (steady));
    EXPECT_GT (phaseOf (toggled), 0.0);
}
