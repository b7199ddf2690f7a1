// The dynamics units (compressor, gate, envelope shaper, limiter) and the envelope trigger,
// measured at their outputs.
#include "DelayTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/tone/CompEngine.h"
#include "effects/tone/EnvShprEngine.h"
#include "effects/tone/GateEngine.h"
#include "effects/tone/LimiterEngine.h"
#include "effects/tone/TrigEnvEngine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
// Any unit built from its tree through the registry and fed block by block (the delay
// units' rig serves every type).
using Unit = vo::test::DelayUnit;
using vo::test::Props;

constexpr int compType = 37;
constexpr int gateType = 38;
constexpr int shaperType = 39;
constexpr int limiterType = 40;
constexpr int trigType = 47;

float dbOf (float x) { return 20.0f * std::log10 (x); }

// The knob position of a threshold in dB (66 t^0.7 - 60).
float thresholdKnob (float db) { return std::pow ((db + 60.0f) / 66.0f, 1.0f / 0.7f); }

// The ratio knob position that gives ratio R (1 + 9 L(r)), by bisection over the table.
float ratioKnob (float ratio)
{
    const VoCompressor c;
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 40; ++i)
    {
        const float mid = 0.5f * (lo + hi);
        (1.0f + 9.0f * c.curve (mid) < ratio ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

// A sine of `db` dBFS peak on both channels.
std::function<float (int, int)> sineAt (float db, double freq = 1000.0, double rate = 48000.0)
{
    const float amp = std::pow (10.0f, db / 20.0f);
    return [=] (int, int i) { return amp * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freq * i / rate); };
}

Props compAt (float thresholdDb, float ratio, bool withMakeup)
{
    return { { "b0", thresholdKnob (thresholdDb) }, { "c0", ratioKnob (ratio) }, { "d0", 0.5f }, { "e0", 1.0f },
             { "h", withMakeup ? 1.0f : 0.0f } };
}
} // namespace

//==============================================================================
TEST (Compressor, KnobCurvesAndMakeup)
{
    EXPECT_NEAR (dbOf (vo::dyn::thresholdFromKnob (0.8728f)), 0.0f, 0.01f);
    EXPECT_NEAR (dbOf (vo::dyn::thresholdFromKnob (0.0f)), -60.0f, 0.01f);
    EXPECT_NEAR (dbOf (vo::dyn::thresholdFromKnob (0.999999f)), 6.0f, 0.01f);

    const VoCompressor c;
    EXPECT_NEAR (1.0f + 9.0f * c.curve (0.00001f), 1.0f, 1.0e-3f) << "ratio 0 is about 1:1";
    EXPECT_NEAR (c.curve (1.0f), 0.99896f, 1.0e-4f);
    EXPECT_FLOAT_EQ (CompEngine::makeupFactor (0.1f, 4.0f), 3.75f);
    EXPECT_FLOAT_EQ (CompEngine::makeupFactor (1.0f, 4.0f), 1.0f) << "a threshold of 0 dB keeps the minimum";
    EXPECT_FLOAT_EQ (CompEngine::makeupFactor (0.1f, 1.0f), 1.0f);
}

TEST (Compressor, SteadySineSettlesAtTheStaticGainAndMakeupLiftsIt)
{
    // -20 dB threshold, 4:1, a -8 dBFS sine: 12 dB over, 9 dB of reduction, -17 dBFS out.
    Unit plain (compType, compAt (-20.0f, 4.0f, false));
    plain.run (plain.samples (1.0), sineAt (-8.0f));
    const int settled = plain.samples (0.8);
    const float peak = plain.peak (0, settled, plain.samples (1.0));
    EXPECT_NEAR (dbOf (peak), -17.0f, 0.15f);
    EXPECT_NEAR (plain.peak (1, settled, plain.samples (1.0)), peak, 1.0e-6f) << "both channels get one gain";

    Unit lifted (compType, compAt (-20.0f, 4.0f, true));
    lifted.run (lifted.samples (1.0), sineAt (-8.0f));
    EXPECT_NEAR (lifted.peak (0, settled, lifted.samples (1.0)) / peak, 3.75f, 0.01f);
}

TEST (Compressor, DetectorFollowsTheLouderChannelWhicheverItsSign)
{
    // Left at -6 dBFS below zero, right slightly positive: the left channel sets the level
    // (a signed maximum would see only the right's 0.05 and leave both untouched).
    Unit u (compType, compAt (-20.0f, 4.0f, false));
    u.run (u.samples (0.5), [] (int ch, int) { return ch == 0 ? -0.5f : 0.05f; });
    const int end = u.samples (0.5);
    const float expectedGain = std::pow (0.5f / 0.1f, 0.25f - 1.0f);
    EXPECT_NEAR (u.out[0][(size_t) end - 1], -0.5f * expectedGain, 0.005f);
    EXPECT_NEAR (u.out[1][(size_t) end - 1], 0.05f * expectedGain, 0.0005f);
}

TEST (Compressor, PublishesTheHistoryAndTheGainReduction)
{
    Unit u (compType, compAt (-20.0f, 4.0f, false));
    const int fxId = u.fxId;
    u.run (u.samples (1.0), sineAt (-8.0f));
    EXPECT_NEAR (u.rig.md.fxDispSigMap.get (fxId * 100 + 50), 1.0f - std::pow (10.0f, -9.0f / 20.0f), 0.01f);

    const auto* entry = u.rig.md.curveDataMap.find (fxId);
    ASSERT_NE (entry, nullptr);
    std::vector<double> values ((size_t) vo::CurveData::maxItems());
    const int count = entry->read (values.data());
    ASSERT_GT (count, 0);
    EXPECT_NEAR (values[(size_t) count - 1], 0.65 * std::pow (10.0, -8.0 / 20.0), 0.01) << "block peak x 0.65";

    // Long runs never hold more than 513 values; the history keeps filling while off.
    u.set ({ { "a", 0.0f } });
    int most = 0;
    for (int i = 0; i < 1200; ++i)
    {
        u.run (u.maxBlock, sineAt (-8.0f));
        most = std::max (most, dynamic_cast<CompEngine&> (*u.engine).getHistorySize());
    }
    EXPECT_EQ (most, CompEngine::historyLength);
}

TEST (Compressor, PowerOffFadesToDryAndPowerOnStartsTheDetectorAfresh)
{
    Unit u (compType, compAt (-40.0f, 10.0f, false));
    u.run (u.samples (0.3), sineAt (-6.0f));
    u.set ({ { "a", 0.0f } });
    u.run (u.samples (0.2), sineAt (-6.0f));
    const int n = (int) u.out[0].size();
    EXPECT_NEAR (dbOf (u.peak (0, n - u.samples (0.05), n)), -6.0f, 0.01f) << "dry after the fade";

    u.set ({ { "a", 1.0f } });
    u.run (u.maxBlock, sineAt (-6.0f));
    const auto& c = dynamic_cast<CompEngine&> (*u.engine).getCompressor();
    // The first powered block starts from gain 1: the attack takes the gain down gradually.
    EXPECT_GT (c.getBlockGain(), 0.9f);
}

//==============================================================================
TEST (Gate, ThresholdAndDepthCurves)
{
    EXPECT_NEAR (dbOf (vo::dyn::thresholdFromKnob (0.3f)), -31.6f, 0.1f);
    EXPECT_NEAR (dbOf (vo::dyn::thresholdFromKnob (0.5f)), -19.4f, 0.1f);

    VoGate g;
    const struct { float knob, db, tolerance; } cases[] = {
        { 0.00001f, 0.0f, 0.01f }, { 0.992f, -20.0f, 0.2f }, { 0.999999f, -98.0f, 0.5f } };
    for (const auto& c : cases)
    {
        g.setDepthFromKnob (c.knob);
        EXPECT_NEAR (g.getDepthDb(), c.db, c.tolerance) << c.knob;
    }
    EXPECT_NEAR (VoGate::closingMsFromBox (0.0f), 0.5f, 1.0e-4f);
    EXPECT_NEAR (VoGate::closingMsFromBox (1.0f), 150.0f, 1.0e-3f);
    EXPECT_NEAR (VoGate::openingMsFromBox (0.0f), 1.0f, 1.0e-4f);
    EXPECT_NEAR (VoGate::openingMsFromBox (1.0f), 1000.0f, 1.0e-2f);
}

TEST (Gate, LoudSinePassesAtUnityAndQuietOneIsShut)
{
    // Threshold about -19.4 dB, the deepest depth.
    const Props settings { { "b0", 0.5f }, { "c0", 1.0f } };
    Unit loud (gateType, settings);
    const auto in = sineAt (-10.0f);
    loud.run (loud.samples (0.5), in);
    float worst = 0.0f;
    for (int i = loud.samples (0.3); i < loud.samples (0.5); ++i)
        worst = std::max (worst, std::abs (loud.out[0][(size_t) i] - in (0, i)));
    EXPECT_LT (worst, 1.0e-6f) << "a -10 dBFS sine passes unchanged";
    EXPECT_NEAR (loud.rig.md.fxDispSigMap.get (loud.fxId * 100 + 50), 0.0f, 1.0e-6f) << "no reduction shown";

    Unit quiet (gateType, settings);
    quiet.run (quiet.samples (0.5), sineAt (-40.0f));
    const float peak = quiet.peak (0, quiet.samples (0.3), quiet.samples (0.5));
    EXPECT_LT (dbOf (peak), -40.0f - 90.0f) << "a -40 dBFS sine is attenuated by at least 90 dB";
    EXPECT_NEAR (quiet.rig.md.fxDispSigMap.get (quiet.fxId * 100 + 50), 1.0f, 1.0e-3f);
}

TEST (Gate, DetectorFollowsTheLouderChannelWhicheverItsSign)
{
    // Threshold about -19.4 dB: the left channel's 0.9 keeps the gate open; a signed maximum
    // would see only the right's 0.1 (-20 dB) and shut both.
    Unit u (gateType, { { "b0", 0.5f }, { "c0", 1.0f } });
    u.run (u.samples (0.3), [] (int ch, int) { return ch == 0 ? -0.9f : 0.1f; });
    const auto last = u.out[0].size() - 1;
    EXPECT_FLOAT_EQ (u.out[0][last], -0.9f);
    EXPECT_FLOAT_EQ (u.out[1][last], 0.1f);
}

TEST (Gate, HistoryStaysWithin65Values)
{
    Unit u (gateType, {});
    int most = 0;
    for (int i = 0; i < 200; ++i)
    {
        u.run (u.maxBlock, sineAt (-10.0f));
        most = std::max (most, dynamic_cast<GateEngine&> (*u.engine).getHistorySize());
    }
    EXPECT_EQ (most, GateEngine::historyLength);
    const auto* entry = u.rig.md.curveDataMap.find (u.fxId);
    ASSERT_NE (entry, nullptr);
    std::vector<double> values ((size_t) vo::CurveData::maxItems());
    EXPECT_GT (entry->read (values.data()), 0);
    EXPECT_NEAR (values[0], std::pow (10.0, -10.0 / 20.0) / std::sqrt (2.0), 0.01) << "the block's RMS level";
}

TEST (Gate, FirstPoweredBlockAfterOffStartsOpen)
{
    // Slowest closing: a gate that starts open is still mostly open after one block of
    // silence; one that kept its closed state would stay shut.
    Unit u (gateType, { { "d", 1.0f } });
    u.runSilence (u.samples (3.0));
    const auto& gate = dynamic_cast<GateEngine&> (*u.engine).getGate();
    EXPECT_GT (gate.getState(), 0.99f);
    u.set ({ { "a", 0.0f } });
    u.runSilence (u.samples (0.1));
    EXPECT_GT (gate.getState(), 0.99f) << "the gate runs on while off";
    u.set ({ { "a", 1.0f } });
    u.runSilence (u.maxBlock);
    EXPECT_LT (gate.getState(), 0.5f);
}

//==============================================================================
namespace
{
// A drum-like hit every 0.25 s: a 150 Hz sine under a 40 ms decay, after silence.
float hit (int, int i)
{
    const double t = std::fmod (i / 48000.0, 0.25);
    return 0.5f * (float) (std::exp (-t / 0.04) * std::sin (2.0 * juce::MathConstants<double>::pi * 150.0 * t));
}

float energy (const Unit& u, int from, int to)
{
    double e = 0.0;
    for (int i = from; i < to; ++i)
        e += (double) u.out[0][(size_t) i] * u.out[0][(size_t) i];
    return (float) e;
}
} // namespace

TEST (EnvShaper, NeutralSettingsGiveExactly1Point1TimesTheInput)
{
    const struct { const char* what; std::function<float (int, int)> in; } cases[] = {
        { "noise", [] (int ch, int i) { return std::sin (0.37f * (float) i + (float) ch) * std::cos (0.011f * (float) i); } },
        { "a hit", hit },
        { "a negative constant", [] (int, int) { return -0.3f; } },
    };
    for (const auto& c : cases)
    {
        Unit u (shaperType, {});
        u.run (u.samples (0.3), c.in);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < (int) u.out[ch].size(); ++i)
                ASSERT_EQ (u.out[ch][(size_t) i], c.in (ch, i) * 1.1f) << c.what << ", sample " << i;
    }
}

TEST (EnvShaper, CoefficientsAtTheEndsOfTheKnobs)
{
    VoEnvShaper s;
    s.setAttack (0.999999f);
    EXPECT_NEAR (std::log10 (s.getK2()), -4.0f, 0.001f);
    EXPECT_NEAR (std::log10 (s.getK1()), -1.5f, 0.001f);
    s.setSustain (0.00001f);
    EXPECT_NEAR (std::log10 (1.0f - s.getD1()), -3.177f, 0.002f);
    EXPECT_NEAR (std::log10 (1.0f - s.getD2()), -4.5f, 0.01f);
}

TEST (EnvShaper, AttackLiftsTheOnsetAndLowSustainShortensTheTail)
{
    Unit neutral (shaperType, {}), punchy (shaperType, { { "b0", 1.0f } }), tight (shaperType, { { "c0", 0.0f } });
    const int n = neutral.samples (1.0);
    for (auto* u : { &neutral, &punchy, &tight })
        u->run (n, hit);

    // The third hit: its first 5 ms, and its tail from 60 to 240 ms.
    const int start = neutral.samples (0.5);
    const float onsetGain = punchy.peak (0, start, start + neutral.samples (0.005)) / neutral.peak (0, start, start + neutral.samples (0.005));
    EXPECT_GT (dbOf (onsetGain), 2.0f) << "attack 1 makes the hit louder";

    const int tailFrom = start + neutral.samples (0.06), tailTo = start + neutral.samples (0.24);
    const float tailRatio = energy (tight, tailFrom, tailTo) / energy (neutral, tailFrom, tailTo);
    EXPECT_LT (10.0f * std::log10 (tailRatio), -3.0f) << "sustain 0 shortens the tail";
}

TEST (EnvShaper, MixAddsDryAndWetLinearly)
{
    Unit u (shaperType, { { "d0", 0.5f } });
    u.run (u.samples (0.1), [] (int, int i) { return 0.25f * std::sin (0.05f * (float) i); });
    const int i = u.samples (0.09);
    EXPECT_NEAR (u.out[0][(size_t) i], 1.05f * 0.25f * std::sin (0.05f * (float) i), 1.0e-6f);
}

//==============================================================================
TEST (Limiter, LookAheadDelayAndRingFollowTheRate)
{
    {
        vo::test::FxTestRig rig;
        rig.unitTree (limiterType * 1000 + 100);
        EXPECT_EQ (rig.create (limiterType * 1000 + 100)->getNumLatency(), 1) << "before prepare";
    }
    const struct { double rate; int latency, ring; } cases[] = {
        { 44100.0, 88, 128 }, { 48000.0, 96, 128 }, { 96000.0, 192, 256 }, { 192000.0, 384, 512 } };
    for (const auto& c : cases)
    {
        Unit u (limiterType, {}, c.rate);
        auto& lim = dynamic_cast<LimiterEngine&> (*u.engine);
        EXPECT_EQ (lim.getNumLatency(), c.latency) << c.rate;
        EXPECT_EQ (lim.getLimiter().getRingSize(), c.ring) << c.rate;
        EXPECT_FLOAT_EQ (lim.getDryDelay(), (float) c.latency) << "the dry path holds the look-ahead at " << c.rate;
    }

    // Built switched off, the unit already delays its dry path by the look-ahead.
    Unit off (limiterType, { { "a", 0.0f } });
    const auto in = sineAt (-3.0f, 300.0);
    off.run (off.samples (0.1), in);
    for (int i = 96; i < off.samples (0.1); ++i)
        ASSERT_NEAR (off.out[0][(size_t) i], in (0, i - 96), 1.0e-6f) << i;
}

TEST (Limiter, SpikesAreCaughtExactlyOneLookAheadLater)
{
    // Threshold 0 dB; +6 dBFS single-sample spikes every 0.1 s after silence.
    Unit u (limiterType, { { "b0", 1.0f } });
    const int every = u.samples (0.1);
    u.run (u.samples (1.0), [every] (int, int i) { return i > 0 && i % every == 0 ? 2.0f : 0.0f; });
    for (int spike = every; spike + every <= u.samples (1.0); spike += every)
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (u.peakIndex (ch, spike, spike + every), spike + 96);
            EXPECT_LE (u.peak (ch, spike, spike + every), 1.0052f);
            EXPECT_GE (u.peak (ch, spike, spike + every), 0.99f);
        }
}

TEST (Limiter, LevelsBelowAndAboveTheThreshold)
{
    const struct { const char* what; Props props; float inDb, outDb, tolerance; } cases[] = {
        { "below the threshold: unity", {}, -10.0f, -10.0f, 0.001f },
        { "default threshold -0.96 dB", { { "b0", 0.84f } }, 0.0f, -0.96f, 0.05f },
        { "threshold 0: -6 dB", { { "b0", 0.0f } }, 0.0f, -6.0f, 0.05f },
        { "+12 dB input gain into 0 dB", { { "b0", 1.0f }, { "c0", 1.0f } }, -6.0f, 0.0f, 0.05f },
    };
    for (const auto& c : cases)
    {
        Unit u (limiterType, c.props);
        u.run (u.samples (0.5), sineAt (c.inDb, 100.0));
        EXPECT_NEAR (dbOf (u.peak (0, u.samples (0.3), u.samples (0.5))), c.outDb, c.tolerance) << c.what;
    }
}

TEST (Limiter, PowerSwitchingStaysTimeAligned)
{
    // Below the threshold the wet path is the input delayed by the look-ahead; the dry path
    // is delayed as much, so the power fades never comb, and switching on again continues
    // the running delay instead of restarting it.
    Unit u (limiterType, {});
    const auto in = sineAt (-12.0f, 440.0);
    const auto checkAligned = [&] (int from, int to, float lo, float hi, const char* what) {
        for (int i = from; i < to; ++i)
        {
            const float ref = in (0, i - 96);
            if (std::abs (ref) > 0.05f)
            {
                const float ratio = u.out[0][(size_t) i] / ref;
                ASSERT_TRUE (ratio >= lo && ratio <= hi) << what << ": sample " << i << " ratio " << ratio;
            }
        }
    };
    u.run (u.samples (0.2), in);
    checkAligned (u.samples (0.1), u.samples (0.2), 0.9999f, 1.0001f, "on");
    u.set ({ { "a", 0.0f } });
    u.run (u.samples (0.2), in);
    checkAligned (u.samples (0.2), u.samples (0.4), 0.9999f, 1.4143f, "fading off");
    checkAligned (u.samples (0.3), u.samples (0.4), 0.9999f, 1.0001f, "off");
    u.set ({ { "a", 1.0f } });
    u.run (u.samples (0.2), in);
    checkAligned (u.samples (0.4), u.samples (0.6), 0.9999f, 1.4143f, "fading on");
}

namespace
{
// The limiter's detector and delay as written out one sample at a time (every sample through
// the detector, the ring read and written sample by sample), fed the coefficients of a
// VoLimiter: the arithmetic VoLimiter reorders and skips.
class SampleBySampleLimiter
{
public:
    explicit SampleBySampleLimiter (const VoLimiter& l) : lookAhead (l.getLatency()), ringMask (l.getRingSize() - 1)
    {
        for (auto& r : ring)
            r.assign ((size_t) l.getRingSize(), 0.0f);
        held = env = l.getThreshold();
    }

    void process (const VoLimiter& l, float* left, float* right, int n)
    {
        const float thr = l.getThreshold(), atk = l.getAttackCoef(), rel = l.getReleaseCoef();
        const float unityBelow = thr * (1.0f + FLT_EPSILON);
        std::vector<float> g ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const float level = right != nullptr ? std::max (std::abs (left[i]), std::abs (right[i])) : std::abs (left[i]);
            const float m = std::max (thr, level);
            if (++hold >= lookAhead || m > held)
            {
                hold = 0;
                held = m;
            }
            env = held + (env - held) * (held > env ? atk : rel);
            g[(size_t) i] = env <= unityBelow ? 1.0f : thr / env;
        }
        env = std::abs (env) <= 1.0e-8f ? 0.0f : env;
        for (int ch = 0; ch < 2; ++ch)
        {
            float* x = ch == 0 ? left : right;
            int w = writeIndex;
            for (int i = 0; i < n; ++i, w = (w + 1) & ringMask)
            {
                const float delayed = ring[ch][(size_t) ((w - lookAhead) & ringMask)];
                ring[ch][(size_t) w] = x != nullptr ? x[i] : 0.0f;
                if (x != nullptr)
                    x[i] = delayed * g[(size_t) i];
            }
        }
        writeIndex = (writeIndex + n) & ringMask;
    }

    float level() const { return env; }

private:
    int lookAhead, ringMask, hold = 0, writeIndex = 0;
    float held = 1.0f, env = 1.0f;
    std::vector<float> ring[2];
};
} // namespace

// The detector resting at the threshold while nothing rises above it, its loop without
// branches, the gains four at a time and the delay in runs give the samples of the detector
// and delay one sample at a time, bit for bit: quiet and loud stretches in turn (the detector
// settling and waking), a threshold and a release that change, blocks of odd lengths and
// longer than the ring, one-channel blocks.
TEST (Limiter, ReorderedDetectorAndDelayGiveTheSamplesOfOneAtATime)
{
    VoLimiter fast;
    fast.prepare ({ 48000.0, 1024, 2 });
    fast.setThreshold (0.8f);
    fast.reset();
    SampleBySampleLimiter slow (fast);

    vo::test::TestRandom rnd (5);
    int rested = 0, worked = 0;
    const int blocks[] = { 256, 1, 7, 96, 97, 200, 1024, 64, 3, 500 };
    for (int k = 0; k < 400; ++k)
    {
        const int n = blocks[k % 10];
        // Quiet (0.5) and loud (up to 2) stretches of noise in turn, and silence; the level
        // falls back onto the threshold within the quiet ones.
        const float amp = (k / 40) % 3 == 0 ? 0.5f : ((k / 40) % 3 == 1 ? 2.0f : 0.0f);
        if (k == 130)
            fast.setThreshold (0.6f);
        if (k == 250)
            fast.setReleaseSeconds (0.002f);
        std::vector<float> l ((size_t) n), r ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            l[(size_t) i] = amp * rnd.bipolar();
            r[(size_t) i] = 0.7f * amp * rnd.bipolar();
        }
        auto l2 = l, r2 = r;
        const bool mono = k % 11 == 5;
        float* chans[] = { l.data(), r.data() };
        auto block = juce::dsp::AudioBlock<float> (chans, mono ? 1 : 2, (size_t) n);
        const bool restingBefore = fast.getLevel() == fast.getThreshold();
        fast.process (juce::dsp::ProcessContextReplacing<float> (block));
        slow.process (fast, l2.data(), mono ? nullptr : r2.data(), n);
        if (restingBefore && amp <= 0.5f)
            ++rested;
        else
            ++worked;
        ASSERT_EQ (l, l2) << "block " << k;
        if (! mono)
        {
            ASSERT_EQ (r, r2) << "block " << k;
        }
        ASSERT_EQ (fast.getLevel(), slow.level()) << "block " << k;
    }
    EXPECT_GT (rested, 20);
    EXPECT_GT (worked, 20);
}

TEST (Limiter, ResetLeavesNoOldAudioInTheLookAhead)
{
    Unit u (limiterType, {});
    u.run (u.samples (0.1), sineAt (-3.0f));
    u.engine->reset();
    u.runSilence (u.samples (0.05));
    EXPECT_EQ (u.peak (0, u.samples (0.1), u.samples (0.15)), 0.0f);
    EXPECT_EQ (u.peak (1, u.samples (0.1), u.samples (0.15)), 0.0f);
}

//==============================================================================
namespace
{
// Fully wet at 0 dB, fed a constant 1: the output is the envelope itself.
Props trigWet (Props extra = {})
{
    Props p { { "e0", 1.0f }, { "g", 0.5f }, { "b0", 0.0f }, { "c0", 0.0f }, { "d0", 0.0f } };
    p.insert (p.end(), extra.begin(), extra.end());
    return p;
}

float one (int, int) { return 1.0f; }

// Bursts in the output so far: runs of non-zero samples that start after a zero.
int bursts (const Unit& u)
{
    int count = 0;
    float prev = 0.0f;
    for (const float y : u.out[0])
    {
        count += (prev == 0.0f && y != 0.0f) ? 1 : 0;
        prev = y;
    }
    return count;
}
} // namespace

TEST (EnvTrigger, FiresOncePerRiseOfTheTrigger)
{
    Unit u (trigType, trigWet());
    u.run (u.samples (0.2), one);
    EXPECT_EQ (bursts (u), 0) << "silent until triggered";

    u.set ({ { "h0", 1.0f } });
    u.run (u.samples (0.3), one);
    EXPECT_EQ (bursts (u), 1);
    EXPECT_NEAR (u.peak (0, u.samples (0.2), u.samples (0.5)), 1.0f, 1.0e-6f);
    EXPECT_EQ (u.out[0].back(), 0.0f) << "the burst (1 ms attack, 5 ms decay) is over";

    u.run (u.samples (0.3), one);
    EXPECT_EQ (bursts (u), 1) << "a trigger that stays at 1 does not fire again";

    u.set ({ { "h0", 0.9f } }); // a new write fires again
    u.run (u.samples (0.1), one);
    u.set ({ { "h0", 0.2f } });
    u.run (u.samples (0.1), one);
    EXPECT_EQ (bursts (u), 2);
}

TEST (EnvTrigger, AModulationSourceFiresOnEveryUpwardCrossing)
{
    constexpr int lfo = 10100;
    Unit u (trigType, trigWet ({ { "h1", (float) lfo }, { "h2", 100.0f } }));
    for (const float bus : { 0.0f, 0.8f, 0.8f, 0.3f, 0.9f, 1.0f, 0.0f, 0.6f })
    {
        u.rig.md.modSigMap.set (lfo, bus);
        u.run (u.samples (0.05), one);
    }
    EXPECT_EQ (bursts (u), 3);
}

TEST (EnvTrigger, ATriggerWrittenWhileOffFiresAtTheFirstPoweredBlock)
{
    Unit u (trigType, trigWet ({ { "a", 0.0f } }));
    u.run (u.samples (0.1), one);
    u.set ({ { "h0", 1.0f } });
    u.run (u.samples (0.1), one);
    const auto& env = dynamic_cast<TrigEnvEngine&> (*u.engine).getEnvelope();
    EXPECT_EQ (env.getState(), vo::env::idle);
    u.set ({ { "a", 1.0f } });
    u.run (u.maxBlock, one);
    EXPECT_NE (env.getState(), vo::env::idle);
}

TEST (EnvTrigger, SegmentTimesAndShape)
{
    // Attack 0 (about 1 ms), no hold, decay 1 (about 1000 ms); shape 0 nearly straight,
    // shape 1 strongly curved.
    Unit straight (trigType, trigWet ({ { "d0", 1.0f }, { "f", 0.0f }, { "h0", 1.0f } }));
    Unit curved (trigType, trigWet ({ { "d0", 1.0f }, { "f", 1.0f }, { "h0", 1.0f } }));
    for (auto* u : { &straight, &curved })
        u->run (u->samples (1.2), one);

    EXPECT_NEAR (straight.peakIndex (0, 0, straight.samples (0.1)), straight.samples (0.001), 2);
    EXPECT_NEAR (curved.peakIndex (0, 0, curved.samples (0.1)), curved.samples (0.001), 2);
    const int half = straight.samples (0.5);
    EXPECT_NEAR (straight.out[0][(size_t) half], 0.5f, 0.15f);
    EXPECT_LT (curved.out[0][(size_t) half], 0.05f);
    for (auto* u : { &straight, &curved })
    {
        EXPECT_GT (u->out[0][(size_t) u->samples (0.85)], 0.0f);
        EXPECT_EQ (u->out[0][(size_t) u->samples (1.05)], 0.0f) << "the decay ends after about 1000 ms";
    }
}

TEST (EnvTrigger, MixShapeAndGain)
{
    EXPECT_NEAR (TrigEnvEngine::wetShare (0.5f), 0.2333f, 0.0005f);
    EXPECT_FLOAT_EQ (TrigEnvEngine::wetShare (-0.2f), 0.0000001f);
    EXPECT_FLOAT_EQ (TrigEnvEngine::wetShare (1.4f), 1.0f);
    EXPECT_NEAR (TrigEnvEngine::ratioFromShape (1.0f), 0.0001f, 1.0e-5f);
    EXPECT_NEAR (TrigEnvEngine::ratioFromShape (0.0f), 2.0f, 0.01f);

    // Idle envelope at mix 0.5: only the dry share (1 - 0.233, linear rule) is left.
    Unit u (trigType, trigWet ({ { "e0", 0.5f } }));
    u.run (u.samples (0.1), one);
    EXPECT_NEAR (u.out[0].back(), 1.0f - std::pow (0.5f, 2.1f), 1.0e-4f);
}

//==============================================================================
TEST (DynamicsUnits, PublishTheModulationSumOfEachKnobUnderItsKey)
{
    constexpr int lfo = 10100;
    const struct { int type; const char* letter; int key; } cases[] = {
        { compType, "b", 0 }, { compType, "c", 1 }, { compType, "d", 2 }, { compType, "e", 3 },
        { gateType, "b", 0 }, { gateType, "c", 1 },
        { shaperType, "b", 0 }, { shaperType, "c", 1 }, { shaperType, "d", 2 },
        { limiterType, "b", 0 }, { limiterType, "c", 1 }, { limiterType, "d", 2 },
        { trigType, "h", 0 }, { trigType, "b", 1 }, { trigType, "c", 2 }, { trigType, "d", 3 }, { trigType, "e", 4 },
    };
    for (const auto& c : cases)
    {
        const juce::String letter (c.letter);
        Unit u (c.type, {});
        u.set ({ { (letter + "1").toRawUTF8(), (float) lfo }, { (letter + "2").toRawUTF8(), 50.0f } });
        u.rig.md.modSigMap.set (lfo, 0.8f);
        u.runSilence (u.maxBlock);
        for (int k = 0; k < 5; ++k)
            EXPECT_FLOAT_EQ (u.rig.md.fxDispSigMap.get (u.fxId * 100 + k), k == c.key ? 0.4f : 0.0f)
                << "type " << c.type << " knob " << c.letter << ", key " << k;
    }
}

TEST (DynamicsUnits, AOneChannelBlockIsProcessedWithTheLeftChannelsSettings)
{
    // The same signal on both channels (the envelope shaper, which sums its channels: left
    // only) gives the left output of a stereo run.
    const struct { int type; Props props; bool sums; } cases[] = {
        { compType, compAt (-20.0f, 4.0f, false), false },
        { gateType, { { "c0", 1.0f } }, false },
        { shaperType, { { "b0", 0.9f } }, true },
        { limiterType, { { "b0", 0.0f } }, false },
        { trigType, trigWet ({ { "h0", 1.0f }, { "d0", 0.3f } }), false },
    };
    for (const auto& c : cases)
    {
        Unit stereo (c.type, c.props);
        const auto in = [] (int, int i) { return (i / 700) % 2 ? 0.8f * std::sin (0.03f * (float) i) : 0.01f * std::sin (0.2f * (float) i); };
        stereo.run (4800, [&] (int ch, int i) { return ch == 1 && c.sums ? 0.0f : in (ch, i); });

        Unit mono (c.type, c.props);
        std::vector<float> out (4800);
        for (int start = 0; start < 4800; start += mono.maxBlock)
        {
            const int n = std::min (mono.maxBlock, 4800 - start);
            for (int i = 0; i < n; ++i)
                out[(size_t) (start + i)] = in (0, start + i);
            float* chans[] = { out.data() + start };
            juce::dsp::AudioBlock<float> block (chans, 1, (size_t) n);
            mono.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        for (int i = 0; i < 4800; ++i)
            ASSERT_NEAR (out[(size_t) i], stereo.out[0][(size_t) i], 1.0e-6f) << "type " << c.type << ", sample " << i;
    }
}
