// The modulated-delay units (types 15 to 18) measured at their outputs: LFO rates, delay
// swings and wave shapes read back from echoes, mix laws, the power switch and the
// published modulation offsets.
#include "FxTestSupport.h"
#include "ModFxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vo::test::clickTrain;
using vo::test::echoTrace;
using vo::test::ModUnit;
using vo::test::Stereo;

constexpr int chorusType = 15, triChorusType = 16, vibratoType = 17, flangerType = 18;
constexpr int lfo1 = 10100;

// The free rate curve of the units' rate tables.
double freeRate (double v, double span) { return 0.1 + span * (std::pow (64.0, std::max (v, 0.00001)) - 1.0) / 63.0; }

//==============================================================================
// Chorus: one line per channel, its delay swinging up from the delay knob's setting by at
// most 5 ms x depth.
// The LFO rate of a unit with a dry share, from the echoes of clicks on `channel` (both
// when -1) read on the left output; the knob `rateKnob` at 0, 0.5 and 1.
void checkEchoRates (int type, const char* rateKnob, std::initializer_list<std::pair<const char*, float>> props, int clickChannel)
{
    struct Case { float knob; double hz; };
    for (const auto& c : { Case { 0.0f, 0.1000019 }, Case { 0.5f, freeRate (0.5, 2.9) }, Case { 1.0f, 3.0 } })
    {
        constexpr double fs = 16000.0;
        ModUnit unit (type, props, fs);
        unit.set (rateKnob, c.knob);
        const int seconds = c.knob == 0.0f ? 13 : 4;
        auto s = clickTrain (512, (int) (seconds * fs / 512), 1.0f, clickChannel);
        unit.run (s);
        const double period = vo::test::echoPeriod (echoTrace (s.l, 512, 16));
        ASSERT_GT (period, 0.0) << c.knob;
        EXPECT_NEAR (fs / period, c.hz, 0.01 * c.hz) << "rate knob " << c.knob;
    }
}

TEST (ChorusUnit, RateFollowsTheRateKnob)
{
    checkEchoRates (chorusType, "c0", { { "d0", 0.0f }, { "e0", 1.0f }, { "h0", 1.0f }, { "j", 1.0f } }, -1);
}

TEST (ChorusUnit, DelaySwingsFromTheDelayKnobByFiveMsTimesDepth)
{
    constexpr double fs = 48000.0, msToSamples = fs / 1000.0;
    struct Case { float delayKnob, depthKnob; double baseMs, swingMs; };
    const Case cases[] = { { 0.0f, 0.0f, 2.0, 5.0 * 0.0100098 * 0.99999 },
                           { 0.0f, 1.0f, 2.0, 5.0 * 0.99 * 0.99999 },
                           { 1.0f, 1.0f, 2.0 + 18.0 * 0.99896, 5.0 * 0.99 * 0.99999 } };
    for (const auto& c : cases)
    {
        ModUnit unit (chorusType, { { "c0", 0.5f }, { "d0", c.delayKnob }, { "e0", c.depthKnob }, { "h0", 1.0f }, { "j", 1.0f } });
        auto s = clickTrain (2048, 60);
        unit.run (s);
        const auto trace = echoTrace (s.l, 2048, 48);
        const auto [lo, hi] = std::minmax_element (trace.begin(), trace.end(), [] (auto& a, auto& b) { return a.lag < b.lag; });
        EXPECT_NEAR (lo->lag, c.baseMs * msToSamples, 1.0) << c.delayKnob << " " << c.depthKnob;
        EXPECT_NEAR (hi->lag - lo->lag, c.swingMs * msToSamples, 1.0) << c.delayKnob << " " << c.depthKnob;
    }
}

// The triangle shape 1 - |sin (pi (p + 0.5))| at the phase each echo leaves the line, the
// right channel half a cycle behind (stereo knob 1); a mono block runs the left channel.
TEST (ChorusUnit, TriangleShapeAtEveryPhaseAndTheRightChannelHalfACycleOn)
{
    constexpr double fs = 48000.0;
    const double hz = freeRate (0.5, 2.9), base = 2.0 * fs / 1000.0, swing = 5.0 * 0.99 * 0.99999 * fs / 1000.0;
    const std::initializer_list<std::pair<const char*, float>> settings { { "b", 1.0f }, { "c0", 0.5f }, { "d0", 0.0f }, { "e0", 1.0f },
                                                                          { "g0", 1.0f }, { "h0", 1.0f }, { "j", 1.0f } };
    ModUnit unit (chorusType, settings);
    auto s = clickTrain (1024, 150);
    const auto input = s;
    unit.run (s);

    auto expected = [&] (const vo::test::Echo& e, double offset) {
        const double p = hz * e.time / fs + offset;
        return base + swing * (1.0 - std::abs (std::sin (juce::MathConstants<double>::pi * (p + 0.5))));
    };
    const auto left = echoTrace (s.l, 1024, 48), right = echoTrace (s.r, 1024, 48);
    for (size_t k = 0; k < left.size(); ++k)
    {
        EXPECT_NEAR (left[k].lag, expected (left[k], 0.0), 1.5) << "click " << k;
        EXPECT_NEAR (right[k].lag, expected (right[k], 0.5), 1.5) << "click " << k;
    }

    ModUnit mono (chorusType, settings);
    auto m = input;
    mono.run (m, 1);
    EXPECT_EQ (m.l, s.l) << "a mono block is the left channel of a stereo one";
}

// Feedback enters the line with a negative sign: the second echo of a click is -0.9 times
// the first at feedback knob 1 (0.9 v^2), shifted by one more line delay.
TEST (ChorusUnit, FeedbackKnobSetsTheNegativeLoopGain)
{
    constexpr double fs = 96000.0;
    for (const float knob : { 1.0f, 0.5f })
    {
        ModUnit unit (chorusType, { { "c0", 0.0f }, { "d0", 0.5f }, { "e0", 0.0f }, { "f0", knob }, { "h0", 1.0f }, { "j", 1.0f } }, fs);
        Stereo s (8192);
        s.l[0] = s.r[0] = 0.01f;
        unit.run (s);
        const auto [first, e1] = vo::test::clusterAt (s.l, 50, 2048);
        const auto [second, e2] = vo::test::clusterAt (s.l, first + first / 2, first * 2 + first / 2);
        EXPECT_NEAR (e2 / e1, -0.9 * knob * knob, 0.02) << knob;
        EXPECT_NEAR ((double) second, 2.0 * (double) first, 3.0);
    }
}

//==============================================================================
// Flanger: fully wet by default, so the delay of its line is read from the phase of a sine.
// The line adds 31 samples at every rate; the loop holds the tone filters and a tanh.
// Where delay traces start: past the first arrival of the longest delay (26 ms).
size_t traceStart (double rate) { return (size_t) (0.03 * rate); }

// A fully wet unit fed with a sine: the delay of its line, per sample, from the sine's phase.
struct SineProbe
{
    double fs;
    double sineHz;
    std::vector<double> delays; // samples, per output sample

    SineProbe (int type, std::initializer_list<std::pair<const char*, float>> props, double rate, double seconds, double hz,
               double firstDelay, ModUnit* keep = nullptr)
        : fs (rate), sineHz (hz)
    {
        ModUnit own (type, props, rate);
        ModUnit& unit = keep != nullptr ? *keep : own;
        Stereo s ((size_t) (seconds * rate));
        for (size_t i = 0; i < s.size(); ++i)
            s.l[i] = s.r[i] = (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate);
        unit.run (s);
        delays = vo::test::sineDelayTrace (s.l, hz, rate, firstDelay, traceStart (rate));
    }

    double lfoHz() const
    {
        std::vector<double> t (delays.size());
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = (double) i;
        const double period = vo::test::crossingPeriod (t, delays);
        return period > 0.0 ? fs / period : 0.0;
    }
};

TEST (FlangerUnit, RateFreeAndSyncedAt120Bpm)
{
    struct Case { float sync, knob; double hz; };
    const Case cases[] = { { 0.0f, 0.0f, 0.1000019 }, { 0.0f, 0.5f, freeRate (0.5, 2.9) }, { 0.0f, 1.0f, 3.0 },
                           // 64 bars, half a bar and 1/64 bar at 2 s a bar
                           { 1.0f, 0.0f, 1.0 / 128.0 }, { 1.0f, 0.5f, 1.0 }, { 1.0f, 1.0f, 32.0 } };
    constexpr double fs = 8000.0;
    for (const auto& c : cases)
    {
        const SineProbe probe (flangerType, { { "k", c.sync }, { "c0", c.knob }, { "d0", 0.0f }, { "e0", 1.0f }, { "f0", 0.5f }, { "j", 1.0f } },
                                  fs, 1.4 / c.hz + 0.2, 500.0, 31.0 + 16.0);
        EXPECT_NEAR (probe.lfoHz(), c.hz, 0.01 * c.hz) << "sync " << c.sync << ", rate knob " << c.knob;
    }
}

TEST (FlangerUnit, DelaySwingsFrom31SamplesPlusTheDelayKnobBy5p5MsTimesDepth)
{
    constexpr double fs = 48000.0, ms = fs / 1000.0;
    struct Case { float depthKnob; double swingMs; };
    for (const auto& c : { Case { 0.0f, 5.5 * 0.0100098 }, Case { 1.0f, 5.5 * 0.99 } })
    {
        const SineProbe probe (flangerType, { { "c0", 1.0f }, { "d0", 0.0f }, { "e0", c.depthKnob }, { "f0", 0.5f }, { "j", 1.0f } }, fs, 1.0, 1000.0,
                                  31.0 + 2.0 * ms);
        const auto [lo, hi] = std::minmax_element (probe.delays.begin() + 2400, probe.delays.end());
        EXPECT_NEAR (*lo, 31.0 + 2.0 * ms, 0.6) << c.depthKnob;
        EXPECT_NEAR (*hi - *lo, c.swingMs * ms, 0.3) << c.depthKnob;
    }
}

// The raised triangle (1 - 2 |p - 0.5|)^0.7 at every phase, and the right channel 0.5 v^2
// cycles behind (stereo knob 1: half a cycle).
TEST (FlangerUnit, RaisedTriangleShapeAndStereoOffset)
{
    constexpr double fs = 48000.0, ms = fs / 1000.0;
    ModUnit unit (flangerType, { { "b", 1.0f }, { "c0", 1.0f }, { "d0", 0.0f }, { "e0", 1.0f }, { "f0", 0.5f }, { "g0", 1.0f }, { "j", 1.0f } });
    Stereo s (48000);
    for (size_t i = 0; i < s.size(); ++i)
        s.l[i] = s.r[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / fs);
    unit.run (s);
    const double base = 31.0 + 2.0 * ms, swing = 5.5 * 0.99 * ms;
    const auto skip = traceStart (fs);
    // The demodulation window of entry i ends at skip + i; its middle is 24 samples earlier,
    // and the delay read there left the LFO then.
    auto phase = [&] (size_t i, double offset) { return std::fmod (3.0 * ((double) (skip + i) - 24.0) / fs + offset, 1.0); };
    auto expected = [&] (size_t i, double offset) {
        return base + swing * std::pow (1.0 - 2.0 * std::abs (phase (i, offset) - 0.5), 0.7) + 0.23;
    };
    // The window rounds the shape's two corners (p = 0 and 0.5): they are left out.
    auto nearCorner = [&] (size_t i, double offset) {
        const double p = std::fmod (phase (i, offset), 0.5);
        return p < 0.04 || p > 0.46;
    };
    const auto left = vo::test::sineDelayTrace (s.l, 1000.0, fs, expected (0, 0.0), skip);
    const auto right = vo::test::sineDelayTrace (s.r, 1000.0, fs, expected (0, 0.5), skip);
    for (size_t i = 1200; i < left.size(); i += 97)
    {
        if (! nearCorner (i, 0.0))
            EXPECT_NEAR (left[i], expected (i, 0.0), 1.0) << "sample " << i;
        if (! nearCorner (i, 0.5))
            EXPECT_NEAR (right[i], expected (i, 0.5), 1.0) << "sample " << i;
    }
}

// The loop gain of each pass is the feedback table at the knob: -0.95 at 0, none at 0.5,
// +0.95 at 1 (a quiet click keeps the tanh linear).
TEST (FlangerUnit, FeedbackFollowsItsTable)
{
    constexpr double fs = 96000.0;
    struct Case { float knob; double gain; };
    const double mid = 0.95 * std::pow (0.5, 0.7);
    for (const auto& c : { Case { 0.0f, -0.95 }, Case { 0.25f, -mid }, Case { 0.5f, 0.0 }, Case { 0.75f, mid }, Case { 1.0f, 0.95 } })
    {
        ModUnit unit (flangerType, { { "c0", 0.0f }, { "d0", 0.5f }, { "e0", 0.0f }, { "f0", c.knob }, { "j", 1.0f } }, fs);
        Stereo s (4096);
        s.l[0] = s.r[0] = 0.01f;
        unit.run (s);
        const auto [first, e1] = vo::test::clusterAt (s.l, 40, 1000);
        EXPECT_NEAR (e1, 0.01, 0.0003) << "first pass at " << c.knob;
        const auto [second, e2] = vo::test::clusterAt (s.l, first + 100, 2 * first + 100);
        EXPECT_NEAR (e2 / e1, c.gain, 0.02) << "feedback knob " << c.knob;
    }
}

// Mix knob v is the wet share itself: dry gain sqrt (1 - v), wet gain sqrt (v).
TEST (FlangerUnit, MixKnobIsTheWetShare)
{
    auto dryAndWet = [] (float v) {
        ModUnit unit (flangerType, { { "d0", 0.0f }, { "e0", 0.0f }, { "f0", 0.5f }, { "h0", v }, { "j", 1.0f } });
        Stereo s (1024);
        s.l[0] = 1.0f;
        unit.run (s);
        const double wet = vo::test::clusterAt (s.l, 100, s.size()).second;
        return std::make_pair ((double) s.l[0], wet);
    };
    const double fullWet = dryAndWet (1.0f).second;
    EXPECT_NEAR (fullWet, 1.0, 0.05); // the tone filters in the loop spread the click a little
    for (const float v : { 0.25f, 0.5f, 0.81f })
    {
        const auto [dry, wet] = dryAndWet (v);
        EXPECT_NEAR (dry, std::sqrt (1.0 - v), 1.0e-4) << v;
        EXPECT_NEAR (wet / fullWet, std::sqrt (v), 1.0e-3) << v;
    }
}

// Synced, unmodulated and the host playing: from the second block on, every block starts
// at the LFO phase of the song position (here always beat 1 of a 2-beat cycle: the LFO's
// peak, so the delay stays at its longest). A modulated rate runs free.
TEST (FlangerUnit, SyncedPhaseFollowsTheSongPosition)
{
    constexpr double fs = 48000.0, ms = fs / 1000.0;
    for (const bool modulated : { false, true })
    {
        ModUnit unit (flangerType, { { "k", 1.0f }, { "c0", 0.5f }, { "d0", 0.0f }, { "e0", 1.0f }, { "f0", 0.5f }, { "j", 1.0f } });
        if (modulated)
        {
            unit.set ("c1", (float) lfo1);
            unit.set ("c2", 1.0f);
        }
        unit.rig.md.bpm = 120.0f;
        unit.rig.md.isPlaying = true;
        unit.rig.md.ppqPos = 1.0f;
        const double longest = 31.0 + (2.0 + 5.5 * 0.99) * ms;
        const SineProbe probe (flangerType, {}, fs, 1.0, 1000.0, longest, &unit);
        const auto [lo, hi] = std::minmax_element (probe.delays.begin() + 2400, probe.delays.end());
        if (modulated)
            EXPECT_GT (*hi - *lo, 100.0) << "a modulated rate is not locked";
        else
        {
            EXPECT_NEAR (*hi, longest, 1.0);
            EXPECT_LT (*hi - *lo, 2.0) << "the phase is set back every block";
        }
    }
}

//==============================================================================
// Vibrato: fully wet; the delay swings from 1 ms up to 7 ms x depth (the part of the swing
// below 1 ms is cut off).
TEST (VibratoUnit, RateFollowsTheRateKnob)
{
    struct Case { float knob; double hz; };
    for (const auto& c : { Case { 0.0f, freeRate (0.0, 9.9) }, Case { 0.5f, 1.2 }, Case { 1.0f, 10.0 } })
    {
        // The lifted sine starts above its middle: two upward crossings take over two cycles.
        const SineProbe probe (vibratoType, { { "c0", c.knob }, { "d0", 1.0f }, { "h", 1.0f } }, 8000.0, 2.2 / c.hz + 0.2, 500.0,
                               0.6156 * 7.0 * 0.99 * 8.0);
        EXPECT_NEAR (probe.lfoHz(), c.hz, 0.01 * c.hz) << "rate knob " << c.knob;
    }
}

TEST (VibratoUnit, DelaySwingsFromOneMsToSevenMsTimesDepth)
{
    constexpr double fs = 48000.0, ms = fs / 1000.0;
    struct Case { float depthKnob; double longestMs; };
    for (const auto& c : { Case { 0.0f, 1.0 }, Case { 1.0f, 7.0 * 0.99 * 0.99999 } })
    {
        // Where the trace starts (30 ms in, LFO phase 0.036): the longest delay times the
        // lifted sine there, or the 1 ms floor.
        const double first = std::max (ms, c.longestMs * ms * std::pow (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 0.035), 0.7));
        const SineProbe probe (vibratoType, { { "c0", 0.5f }, { "d0", c.depthKnob }, { "h", 1.0f } }, fs, 1.5, 1000.0, first);
        const auto [lo, hi] = std::minmax_element (probe.delays.begin() + 2400, probe.delays.end());
        EXPECT_NEAR (*lo, ms, 0.6) << c.depthKnob;
        EXPECT_NEAR (*hi, c.longestMs * ms, 0.6) << c.depthKnob;
    }
}

// Both shapes at every phase: (0.5 + 0.5 sin 2 pi p)^0.7 and the triangle t^1.5; the right
// channel half a cycle behind at stereo knob 1.
TEST (VibratoUnit, ShapesAtEveryPhaseAndTheStereoOffset)
{
    constexpr double fs = 48000.0, ms = fs / 1000.0, hz = 1.2;
    const double swing = 7.0 * 0.99 * 0.99999 * ms;
    auto shape0 = [] (double p) { return std::pow (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * p), 0.7); };
    auto shape1 = [] (double p) { return std::pow (p <= 0.5 ? 2.0 * p : 2.0 - 2.0 * p, 1.5); };
    for (const int shape : { 0, 1 })
    {
        ModUnit unit (vibratoType, { { "b", (float) shape }, { "c0", 0.5f }, { "d0", 1.0f }, { "e0", 1.0f }, { "h", 1.0f } });
        Stereo s (96000);
        for (size_t i = 0; i < s.size(); ++i)
            s.l[i] = s.r[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / fs);
        unit.run (s);

        const auto skip = traceStart (fs);
        auto phase = [&] (size_t i, double offset) { return std::fmod (hz * ((double) (skip + i) - 24.0) / fs + offset, 1.0); };
        auto expected = [&] (size_t i, double offset) {
            const double p = phase (i, offset);
            return std::max (ms, swing * (shape == 0 ? shape0 (p) : shape1 (p))) + 0.2;
        };
        const auto left = vo::test::sineDelayTrace (s.l, 1000.0, fs, expected (0, 0.0), skip);
        const auto right = vo::test::sineDelayTrace (s.r, 1000.0, fs, expected (0, 0.5), skip);
        for (size_t i = 1200; i < left.size(); i += 97)
        {
            // Away from the corners (the 1 ms floor and the triangle's peak), which the
            // measuring window rounds.
            auto clean = [&] (double offset) {
                const double v = (expected (i, offset) - 0.2) / swing, p = phase (i, offset);
                return v > ms / swing + 0.04 && (shape == 0 || std::abs (p - 0.5) > 0.04);
            };
            if (clean (0.0))
                EXPECT_NEAR (left[i], expected (i, 0.0), 1.0) << "shape " << shape << ", sample " << i;
            if (clean (0.5))
                EXPECT_NEAR (right[i], expected (i, 0.5), 1.0) << "shape " << shape << ", sample " << i;
        }
    }
}

// The gain knob scales the wet signal: -12 dB at 0, +12 dB at 1 (a 1 kHz sine, after the
// tone filters' small loss).
TEST (VibratoUnit, GainKnobFromMinus12ToPlus12Db)
{
    struct Case { float knob; double db; };
    for (const auto& c : { Case { 0.0f, -11.99976 }, Case { 0.5f, 0.0 }, Case { 1.0f, 12.0 } })
    {
        ModUnit unit (vibratoType, { { "d0", 0.0f }, { "f0", c.knob }, { "h", 1.0f } });
        Stereo s (24000);
        for (size_t i = 0; i < s.size(); ++i)
            s.l[i] = s.r[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / 48000.0);
        unit.run (s);
        const double db = 20.0 * std::log10 (vo::test::rms (s.l, 4800) * std::sqrt (2.0));
        EXPECT_NEAR (db, c.db, 0.05) << c.knob;
    }
}

// A vibrato loaded with its power off passes its input from the first sample (it used to
// be silent until its first powered block); switched on, it comes in at its own gain.
TEST (VibratoUnit, LoadedOffPassesTheInputAndStartsAtItsGain)
{
    ModUnit unit (vibratoType, { { "a", 0.0f }, { "d0", 0.0f }, { "f0", 1.0f }, { "h", 1.0f } });
    Stereo s (9600);
    for (size_t i = 0; i < s.size(); ++i)
        s.l[i] = s.r[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / 48000.0);
    const auto input = s;
    unit.run (s);
    EXPECT_EQ (s.l, input.l);

    unit.set ("a", 1.0f);
    auto on = input;
    unit.run (on);
    const double db = 20.0 * std::log10 (vo::test::rms (on.l, 4800) * std::sqrt (2.0));
    EXPECT_NEAR (db, 12.0, 0.05);
}

//==============================================================================
// Tri-chorus: a centre voice on 0.7 (L + R) in both outputs, a left and a right voice,
// each at 6.5 ms swept up by 3.5 ms x its depth, offset by 0, -23 and +37 samples.
TEST (TriChorusUnit, RateFollowsTheRateKnob)
{
    // Clicks on the right only: the left output holds the centre voice alone.
    checkEchoRates (triChorusType, "f0", { { "c0", 0.0f }, { "d0", 0.0f }, { "e0", 1.0f }, { "h0", 1.0f }, { "j", 1.0f } }, 1);
}

// Depths at 0: every voice sits at 6.5 ms plus its offset, at every sample rate.
TEST (TriChorusUnit, VoicesSitAtTheirFixedOffsets)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        const std::initializer_list<std::pair<const char*, float>> settings { { "c0", 0.0f }, { "d0", 0.0f }, { "e0", 0.0f }, { "h0", 1.0f }, { "j", 1.0f } };
        const double centre = 6.5 * fs / 1000.0;
        const int period = (int) (0.02 * fs);
        for (const int channel : { 0, 1 })
        {
            ModUnit unit (triChorusType, settings, fs);
            auto s = clickTrain (period, 4, 1.0f, channel);
            unit.run (s);
            const auto& own = channel == 0 ? s.l : s.r;
            const auto& other = channel == 0 ? s.r : s.l;
            // The other channel hears the centre voice only; the clicked one its own voice too.
            const auto c = echoTrace (other, period, 16);
            EXPECT_NEAR (c.back().lag, centre, 1.0) << fs;
            const double voice = centre + (channel == 0 ? -23.0 : 37.0);
            const auto mine = vo::test::clusterAt (own, (size_t) (3 * period) + (size_t) voice - 8, (size_t) (3 * period) + (size_t) voice + 8);
            EXPECT_NEAR ((double) mine.first - 3.0 * period, voice, 1.0) << fs << " channel " << channel;
        }
    }
}

// The centre voice swings from 6.5 ms up by 3.5 ms x depth: at depth 0 (0.00001) and 1.
TEST (TriChorusUnit, CentreVoiceSwingsByDepth)
{
    constexpr double fs = 48000.0, ms = fs / 1000.0;
    for (const float depth : { 0.0f, 1.0f })
    {
        ModUnit unit (triChorusType, { { "c0", 0.0f }, { "d0", 0.0f }, { "e0", depth }, { "f0", 0.5f }, { "h0", 1.0f }, { "j", 1.0f } });
        auto s = clickTrain (1024, 130, 1.0f, 0);
        unit.run (s);
        const auto trace = echoTrace (s.r, 1024, 48);
        const auto [lo, hi] = std::minmax_element (trace.begin(), trace.end(), [] (auto& a, auto& b) { return a.lag < b.lag; });
        EXPECT_NEAR (lo->lag, 6.5 * ms, 0.6) << depth;
        EXPECT_NEAR (hi->lag - lo->lag, 3.5 * std::max (depth, 0.00001f) * ms, 0.6) << depth;
    }
}

// The right voice follows its linear triangle, two thirds of a cycle ahead:
// 1 - 2 |frac (p + 0.666666) - 0.5|, on the phase the voices share.
TEST (TriChorusUnit, RightVoiceFollowsItsTriangle)
{
    constexpr double fs = 48000.0, ms = fs / 1000.0;
    const double hz = freeRate (0.5, 2.9);
    ModUnit unit (triChorusType, { { "c0", 0.0f }, { "d0", 1.0f }, { "e0", 0.0f }, { "f0", 0.5f }, { "h0", 1.0f }, { "j", 1.0f } });
    auto s = clickTrain (1024, 130, 1.0f, 1);
    unit.run (s);
    // The centre voice sits at 312 samples; the right voice starts at 349.
    const auto trace = echoTrace (s.r, 1024, (int) (6.5 * ms) + 30);
    for (size_t k = 0; k < trace.size(); ++k)
    {
        const double q = hz * trace[k].time / fs + 0.666666;
        const double expected = 6.5 * ms + 37.0 + 3.5 * ms * (1.0 - 2.0 * std::abs (q - std::floor (q) - 0.5));
        EXPECT_NEAR (trace[k].lag, expected, 1.5) << "click " << k;
    }
}

// Shape and stereo are stored and change nothing; a mono block is the left side of a
// stereo block with the same signal in both channels; the wet share is 0.5 x mix.
TEST (TriChorusUnit, ShapeAndStereoAreSilentMonoBlocksAndWetShare)
{
    juce::Random rnd (5);
    Stereo noise (24000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise.l[i] = noise.r[i] = rnd.nextFloat() - 0.5f;

    auto a = noise, b = noise, m = noise;
    ModUnit plain (triChorusType, { { "b", 0.0f }, { "g0", 0.0f } }), other (triChorusType, { { "b", 1.0f }, { "g0", 1.0f } });
    ModUnit mono (triChorusType, { { "b", 0.0f }, { "g0", 0.0f } });
    plain.run (a);
    other.run (b);
    mono.run (m, 1);
    EXPECT_EQ (a.l, b.l);
    EXPECT_EQ (a.r, b.r);
    EXPECT_EQ (m.l, a.l);

    for (const float mix : { 1.0f, 0.5f })
    {
        ModUnit unit (triChorusType, { { "h0", mix } });
        Stereo click (64);
        click.l[0] = 1.0f;
        unit.run (click);
        EXPECT_NEAR (click.l[0], std::sqrt (1.0 - 0.5 * mix), 1.0e-3) << mix; // the dry share at the click
    }
}

//==============================================================================
// What every unit of the family does with its power switch and its display keys.
class ModUnitFrame : public ::testing::TestWithParam<int>
{
};

// Off: the output reaches the dry input within 0.1 s, to the sample; on again: the line
// restarts empty, so silence in gives silence out (no burst of what the line held).
TEST_P (ModUnitFrame, PowerOffReachesTheDryInputAndPowerOnBringsNoOldContent)
{
    ModUnit unit (GetParam(), { { "f0", 0.9f } });
    juce::Random rnd (3);
    Stereo noise (48000);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        noise.l[i] = rnd.nextFloat() - 0.5f;
        noise.r[i] = rnd.nextFloat() - 0.5f;
    }

    auto on = noise;
    unit.run (on);
    unit.set ("a", 0.0f);
    auto off = noise;
    unit.run (off);
    const size_t settled = 4800; // 0.1 s
    for (size_t i = settled; i < off.size(); ++i)
    {
        ASSERT_EQ (off.l[i], noise.l[i]) << "sample " << i;
        ASSERT_EQ (off.r[i], noise.r[i]) << "sample " << i;
    }

    unit.set ("a", 1.0f);
    Stereo silence (24000);
    unit.run (silence);
    EXPECT_TRUE (vo::test::allZero (silence.l) && vo::test::allZero (silence.r)) << "old line content came back";
}

// Knob k publishes its modulation offset m (not the knob's value) under id x 100 + k; a
// knob without modulation publishes 0; the keys keep their values while the unit is off.
TEST_P (ModUnitFrame, PublishesTheModulationOffsetsOfItsKnobs)
{
    const int knobs = GetParam() == vibratoType ? 4 : 6;
    ModUnit unit (GetParam(), { { "c0", 0.9f }, { "c1", (float) lfo1 }, { "c2", 50.0f }, { "e0", 1.0f }, { "e1", (float) lfo1 }, { "e2", -100.0f } });
    unit.rig.md.modSigMap.set (lfo1, 0.6f);
    Stereo s (512);
    unit.run (s);
    for (int k = 0; k < knobs; ++k)
    {
        const float expected = k == 0 ? 0.3f : (k == 2 ? -0.6f : 0.0f);
        EXPECT_FLOAT_EQ (unit.display (k), expected) << "key " << k;
    }

    unit.set ("a", 0.0f);
    unit.rig.md.modSigMap.set (lfo1, -0.2f);
    unit.run (s);
    EXPECT_FLOAT_EQ (unit.display (0), 0.3f) << "the keys keep their last values while off";
}

// Shape letters from states and presets are truncated and clamped to the two shapes:
// -0.7 and -3 read 0, 1.9 and 250 read 1 (the output is that of the shape read).
TEST_P (ModUnitFrame, ShapeLetterIsClampedToItsTable)
{
    auto render = [&] (float shape) {
        ModUnit unit (GetParam(), { { "b", shape }, { "c0", 1.0f } });
        Stereo s (4800);
        juce::Random rnd (9);
        for (size_t i = 0; i < s.size(); ++i)
            s.l[i] = s.r[i] = rnd.nextFloat() - 0.5f;
        unit.run (s);
        return s.l;
    };
    const auto zero = render (0.0f), one = render (1.0f);
    EXPECT_EQ (render (-0.7f), zero);
    EXPECT_EQ (render (-3.0f), zero);
    EXPECT_EQ (render (1.9f), one);
    EXPECT_EQ (render (250.0f), one);
    if (GetParam() != triChorusType) // the tri-chorus stores its shape only
        EXPECT_NE (zero, one);
}

// Tone boxes at their tops ask for 1000 Hz and 20 kHz: at 22.05 kHz the low-pass is held
// below Nyquist, so the unit stays a gentle, bounded filter on noise.
TEST_P (ModUnitFrame, ToneCutoffsStayBelowNyquist)
{
    const bool vibrato = GetParam() == vibratoType;
    ModUnit unit (GetParam(), { { vibrato ? "g" : "i", 1.0f }, { vibrato ? "h" : "j", 1.0f } }, 22050.0);
    juce::Random rnd (4);
    Stereo s (22050);
    for (size_t i = 0; i < s.size(); ++i)
        s.l[i] = s.r[i] = rnd.nextFloat() - 0.5f;
    const double in = vo::test::rms (s.l);
    unit.run (s);
    EXPECT_TRUE (vo::test::allFinite (s.l) && vo::test::allFinite (s.r));
    EXPECT_LT (vo::test::rms (s.l, 2205), 2.0 * in);
}

INSTANTIATE_TEST_SUITE_P (Types, ModUnitFrame, ::testing::Values (chorusType, triChorusType, vibratoType, flangerType));
} // namespace
