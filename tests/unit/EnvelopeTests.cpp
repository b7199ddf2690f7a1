/*
 * Tests two envelope types and a morphing state-variable filter by driving them sample by sample.
 * Each envelope test sets public fields, calls recalculateRates (always after the fields and
 * before trigger, since it also moves a running envelope out of a segment that no longer exists),
 * triggers, then records value and state per sample into a Trace until idle. The assertions locate
 * segment boundaries as indices in that trace and compare them with time times sample rate. The
 * filter tests prepare, set cutoff and q, call update, and either read the coefficients or measure
 * the power ratio of a small settled sine.
 */
#include "modulation/VoAHDR.h"
#include "modulation/VoMorphSvf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Passed as targetRatio to the follower envelope and to several cases; the tests judge it only
// through the resulting timings and shapes.
constexpr float followerRatio = 0.89024365f;
constexpr double pi = 3.141592653589793;

// Two parallel vectors filled together by run, so index k of both always describes the same
// sample.
struct Trace
{
    std::vector<float> value;
    std::vector<int> state;

    // First sample index at which `pred` holds, or -1.
    template <typename Pred>
    int first (Pred pred) const
    {
        // Scans up to the size of value, relying on state having the same length.
        for (size_t k = 0; k < value.size(); ++k)
            if (pred (value[k], state[k]))
                return (int) k;
        return -1;
    }
    int firstInState (int s) const { return first ([s] (float, int st) { return st == s; }); }
};

// Steps at most maxSamples times and stops right after recording the first idle sample, so
// value.size() - 1 is the index of that idle sample; a release starting at index 10 that ends idle
// at index 20 gives size 21 and length 21 - 1 - 10 = 10.
template <typename Env>
Trace run (Env& env, int maxSamples)
{
    Trace t;
    for (int k = 0; k < maxSamples; ++k)
    {
        // next() is called before getState, so each recorded state is the one in force after that
        // sample was produced.
        t.value.push_back (env.next());
        t.state.push_back (env.getState());
        if (env.getState() == vo::env::idle)
            break;
    }
    return t;
}

// An envelope with the given times and ratio, its rates computed.
template <typename Env>
Env envelope (double fs, float attack, float decay, float release, float r)
{
    // holdSec and sustainLevel keep their defaults; recalculateRates runs last because the rates
    // are derived from the fields set above it.
    Env e;
    e.sampleRate = fs;
    e.attackSec = attack;
    e.decaySec = decay;
    e.releaseSec = release;
    e.targetRatio = r;
    e.recalculateRates();
    return e;
}

// The envelope follower's setting: short attack, hold, no decay, decay end at full level.
VoAHDR2 followerEnvelope (double fs, float attack, float hold, float release)
{
    // Decay time 0 with decay end level 1 keeps the value at full level through the single decay
    // sample, before the release falls linearly.
    VoAHDR2 e;
    e.sampleRate = fs;
    e.attackSec = attack;
    e.holdSec = hold;
    e.decaySec = 0.0f;
    e.decayEndLevel = 1.0f;
    e.releaseSec = release;
    e.targetRatio = followerRatio;
    e.recalculateRates();
    return e;
}
} // namespace

//==============================================================================
// The attack crosses full level after its time (VoAHDR at 1, VoAHDR2 at 0.9999) and the
// value is then held at exactly 1, also for long attacks at high rates with small ratios.
TEST (Envelope, AttackReachesFullLevelInItsTime)
{
    // second selects VoAHDR2, and tolerance is in samples; the two slow VoAHDR2 cases get a wider
    // window, for example 0.002 * 44100 = 88.2 samples.
    struct Case { bool second; double fs; float attack, r; double tolerance; };
    const Case cases[] = {
        { false, 48000.0, 0.01f, followerRatio, 1.0 },   { false, 44100.0, 0.01f, followerRatio, 1.0 },
        { false, 44100.0, 0.5f, 0.0001f, 2.0 },         { false, 192000.0, 0.5f, 0.0001f, 2.0 },
        { false, 48000.0, 0.25f, 0.00000001f, 2.0 },    { false, 48000.0, 0.001f, 2.0f, 1.0 },
        { true, 48000.0, 0.01f, followerRatio, 2.0 },    { true, 44100.0, 1.0f, followerRatio, 0.002 * 44100 },
        { true, 44100.0, 0.0001f, followerRatio, 1.0 },  { true, 192000.0, 0.5f, followerRatio, 0.002 * 96000 },
    };
    for (const auto& c : cases)
    {
        // Expected attack length in samples, for example 0.01 * 48000 = 480.
        const double n = c.attack * c.fs;
        const int holdSamples = 100;
        Trace t;
        if (c.second)
        {
            VoAHDR2 e;
            e.sampleRate = c.fs;
            e.attackSec = c.attack;
            // VoAHDR2 takes its hold in seconds while VoAHDR takes holdSamples directly; 100 / fs
            // seconds is meant to give the same 100 samples.
            e.holdSec = (float) (holdSamples / c.fs);
            e.decaySec = 0.1f;
            e.releaseSec = 0.1f;
            e.targetRatio = c.r;
            e.recalculateRates();
            e.trigger();
            // The 5000 extra samples cover the 100 hold samples and the start of the decay; the
            // trace need not reach idle.
            t = run (e, (int) n + 5000);
        }
        else
        {
            VoAHDR e;
            e.sampleRate = c.fs;
            e.attackSec = c.attack;
            e.decaySec = 0.1f;
            e.releaseSec = 0.1f;
            e.targetRatio = c.r;
            e.holdSamples = holdSamples;
            e.recalculateRates();
            e.trigger();
            t = run (e, (int) n + 5000);
        }
        // Index of the first sample no longer in attack; since indices start at 0, full + 1
        // samples have been produced by then, which is what is compared with n.
        const int full = t.first ([] (float, int st) { return st != vo::env::attack; });
        ASSERT_GE (full, 0) << "fs " << c.fs << " attack " << c.attack << " r " << c.r;
        EXPECT_NEAR (full + 1, n, c.tolerance) << "fs " << c.fs << " attack " << c.attack << " r " << c.r;
        // Checks that the attack never falls while it rises.
        for (int k = 1; k < full; ++k)
            ASSERT_GE (t.value[(size_t) k], t.value[(size_t) k - 1]) << "rising, k " << k;
        // Every sample of the hold after the crossing must be exactly 1, not merely near it.
        for (int k = full; k < full + holdSamples - 1; ++k)
            ASSERT_EQ (t.value[(size_t) k], 1.0f) << "held, k " << k;
        EXPECT_EQ (t.state[(size_t) full], vo::env::hold);
        EXPECT_EQ (t.value[(size_t) full], 1.0f);
    }
}

// The exponential decay reaches its end after the decay time and hands over to the release
// at the sustain level; with a sustain level above 0 it hands over where it meets that
// level, without a jump.
TEST (Envelope, DecayEndsAfterItsTime)
{
    struct Case { double fs; float decay, r, sustain; };
    const Case cases[] = {
        { 48000.0, 0.2f, followerRatio, 0.0f }, { 44100.0, 0.2f, followerRatio, 0.0f },
        { 44100.0, 0.05f, 2.0f, 0.0f },         { 48000.0, 1.0f, 0.5f, 0.0f },
        { 44100.0, 0.05f, 2.0f, 0.5f },         { 48000.0, 1.0f, 0.5f, 0.25f },
    };
    for (const auto& c : cases)
    {
        VoAHDR e;
        e.sampleRate = c.fs;
        e.decaySec = c.decay;
        e.sustainLevel = c.sustain;
        e.releaseSec = 0.01f;
        e.targetRatio = c.r;
        e.recalculateRates();
        e.trigger(); // no attack: full level, then decay
        ASSERT_EQ (e.getState(), vo::env::decay);
        ASSERT_EQ (e.getValue(), 1.0f);

        const auto t = run (e, 200000);
        // Index of the first release sample, which must carry the sustain value.
        const int end = t.firstInState (vo::env::release);
        ASSERT_GT (end, 1);
        const double n = c.decay * c.fs;
        // Upper bound: the decay takes at most its time, for example 0.2 * 48000 = 9600 samples.
        EXPECT_LE (end + 1, n + 1) << "fs " << c.fs << " decay " << c.decay;
        if (c.sustain == 0.0f)
        {
            // Lower bound only with sustain 0, because a higher sustain level is met, and handed
            // over, before the decay time runs out.
            EXPECT_GE (end + 1, 0.99 * n) << "fs " << c.fs << " decay " << c.decay;
        }
        EXPECT_FLOAT_EQ (t.value[(size_t) end], c.sustain);
        // The last decay sample lies at most 0.001 above the sustain level, so the hand-over has
        // no step.
        EXPECT_LT (t.value[(size_t) end - 1] - c.sustain, 0.001f) << "no jump at the hand-over";
        for (int k = 1; k < end; ++k)
            ASSERT_LT (t.value[(size_t) k], t.value[(size_t) k - 1]);
        // Exponential: halfway through the time the curve is below the straight line.
        if (c.sustain == 0.0f)
        {
            // At index n / 2, for example 4800 of 9600, an exponential fall is already below 0.5,
            // where a straight line would be.
            EXPECT_LT (t.value[(size_t) (n / 2)], 0.5f);
        }
    }
}

// The envelope follower's shape: up to 1.0, 1.0 for the hold (and the one decay sample),
// then a straight fall to 0 over the release time.
TEST (Envelope, FollowerShapeHoldsThenReleasesLinearly)
{
    struct Case { double fs; float attack, hold, release; };
    const Case cases[] = {
        { 44100.0, 0.0001f, 0.01f, 0.1f }, { 48000.0, 0.0001f, 0.01f, 0.1f },
        { 48000.0, 0.005f, 0.0f, 0.05f },  { 44100.0, 0.02f, 0.3f, 1.0f },
    };
    for (const auto& c : cases)
    {
        auto e = followerEnvelope (c.fs, c.attack, c.hold, c.release);
        e.trigger();
        // Truncated, for example 0.01 * 44100 = 441 hold samples.
        const int holdSamples = (int) ((double) c.hold * c.fs);
        EXPECT_EQ (e.getHoldSamples(), holdSamples);
        const auto t = run (e, 200000);

        const int full = t.first ([] (float v, int) { return v >= 1.0f; });
        int lastFull = full;
        // Extends from the first full sample across the run of samples that are exactly 1.
        while ((size_t) lastFull + 1 < t.value.size() && t.value[(size_t) lastFull + 1] == 1.0f)
            ++lastFull;
        const int atFull = lastFull - full + 1;
        // The sample that reaches 1, the hold samples and the one decay sample.
        EXPECT_EQ (atFull, holdSamples > 0 ? holdSamples + 2 : 1) << "fs " << c.fs << " hold " << c.hold;

        // Counts from the last full sample to the final, idle sample.
        const int releaseLength = (int) t.value.size() - 1 - lastFull;
        const double r = (double) c.release * c.fs;
        EXPECT_NEAR (releaseLength, r, 1.0) << "fs " << c.fs << " release " << c.release;
        // Halfway through a linear release the value is near 0.5; the tolerance is two steps, for
        // example 2 / 4410 at 44100 Hz with a 0.1 s release.
        EXPECT_NEAR (t.value[(size_t) lastFull + (size_t) (r / 2)], 0.5f, 2.0 / r);
        EXPECT_EQ (t.value.back(), 0.0f);
        EXPECT_EQ (t.state.back(), vo::env::idle);
    }
}

// Sustain 1 with release 0.005 checks that the release starts from the full level and still lasts
// its time.
TEST (Envelope, TriggerEnvelopeReleasesFromItsSustainLevel)
{
    struct Case { double fs; float sustain, release; };
    const Case cases[] = { { 48000.0, 0.5f, 0.1f }, { 44100.0, 0.25f, 0.02f }, { 44100.0, 1.0f, 0.005f } };
    for (const auto& c : cases)
    {
        VoAHDR e;
        e.sampleRate = c.fs;
        e.decaySec = 0.01f;
        e.sustainLevel = c.sustain;
        e.releaseSec = c.release;
        e.targetRatio = 0.5f;
        e.recalculateRates();
        e.trigger();
        const auto t = run (e, 200000);
        const int start = t.firstInState (vo::env::release);
        ASSERT_GE (start, 0);
        EXPECT_FLOAT_EQ (t.value[(size_t) start], c.sustain);
        const int length = (int) t.value.size() - 1 - start;
        // Release length in samples, for example 0.1 * 48000 = 4800, within 1.
        EXPECT_NEAR (length, c.release * c.fs, 1.0) << "fs " << c.fs << " sustain " << c.sustain;
        for (float v : t.value)
            ASSERT_GE (v, 0.0f);
    }
}

//==============================================================================
TEST (Envelope, SecondEnvelopeTriggerWithoutAttack)
{
    // state is the one expected right after trigger with no attack: decay, hold, or the held level
    // when both hold and decay are 0.
    struct Case { float hold, decay; int state; };
    const Case cases[] = {
        { 0.0f, 0.1f, vo::env::decay },
        { 0.01f, 0.1f, vo::env::hold }, // the new hold length counts at the first trigger
        { 0.0f, 0.0f, vo::env::heldLevel },
    };
    for (const auto& c : cases)
    {
        VoAHDR2 e;
        e.sampleRate = 48000.0;
        e.holdSec = c.hold;
        e.decaySec = c.decay;
        e.releaseSec = 0.1f;
        e.recalculateRates();
        e.trigger();
        EXPECT_EQ (e.getValue(), 1.0f);
        EXPECT_EQ (e.getState(), c.state) << "hold " << c.hold << " decay " << c.decay;
    }

    // End of an attack without hold or decay: release on the next sample, value unchanged.
    VoAHDR2 e;
    e.sampleRate = 48000.0;
    e.releaseSec = 0.01f;
    e.recalculateRates();
    e.trigger();
    EXPECT_EQ (e.next(), 1.0f);
    EXPECT_EQ (e.getState(), vo::env::release);
}

// Decay 0 and hold 0: after the attack the release removes the remaining value in its time.
TEST (Envelope, SecondEnvelopeWithoutDecayOrHoldGoesStraightToRelease)
{
    auto e = envelope<VoAHDR2> (48000.0, 0.002f, 0.0f, 0.05f, followerRatio);
    e.trigger();
    const auto t = run (e, 10000);
    // The first sample at full level is already in release, and the release then lasts 0.05 *
    // 48000 = 2400 samples, within 1.
    const int full = t.first ([] (float v, int) { return v >= 1.0f; });
    ASSERT_GE (full, 0);
    EXPECT_EQ (t.state[(size_t) full], vo::env::release);
    EXPECT_NEAR ((int) t.value.size() - 1 - full, 0.05 * 48000.0, 1.0);
}

// recalculateRates moves a running envelope out of a segment that no longer exists.
TEST (Envelope, RecalculationCorrectsTheRunningState)
{
    // After 100 of the 4800 attack samples the envelope is still in attack; each following
    // recalculation removes the segment it is currently in.
    auto e = envelope<VoAHDR2> (48000.0, 0.1f, 0.1f, 0.1f, followerRatio);
    e.trigger();
    for (int k = 0; k < 100; ++k)
        e.next();
    ASSERT_EQ (e.getState(), vo::env::attack);

    e.attackSec = 0.0f; // no hold: on to the decay
    e.recalculateRates();
    EXPECT_EQ (e.getState(), vo::env::decay);

    e.decaySec = 0.0f;
    e.recalculateRates();
    EXPECT_EQ (e.getState(), vo::env::release);

    e.releaseSec = 0.0f;
    e.recalculateRates();
    EXPECT_EQ (e.getState(), vo::env::idle);
    EXPECT_EQ (e.getValue(), 0.0f);

    // VoAHDR: a decay that is already at or below the sustain level hands over at once.
    auto a = envelope<VoAHDR> (48000.0, 0.0f, 0.1f, 0.1f, 0.5f);
    a.trigger();
    for (int k = 0; k < 2000; ++k)
        a.next();
    ASSERT_EQ (a.getState(), vo::env::decay);
    a.sustainLevel = 0.99f;
    a.recalculateRates();
    EXPECT_EQ (a.getState(), vo::env::release);
}

// A release without a step ends at once instead of holding or growing its value.
TEST (Envelope, ReleaseWithoutStepEnds)
{
    // The attack is about 44 samples at 44100 Hz; with a zero release step the whole trace must
    // end within 60 samples.
    auto a = envelope<VoAHDR> (44100.0, 0.001f, 0.0f, 0.005f, 0.00000001f); // sustain 0: step 0
    a.trigger();
    const auto ta = run (a, 10000);
    EXPECT_EQ (ta.state.back(), vo::env::idle);
    EXPECT_LT ((int) ta.value.size(), 60);

    // Release time 0 must end the envelope rather than let the value overshoot 1.
    auto b = envelope<VoAHDR2> (44100.0, 0.001f, 0.0f, 0.0f, followerRatio); // no release time: step -1
    b.trigger();
    const auto tb = run (b, 10000);
    EXPECT_EQ (tb.state.back(), vo::env::idle);
    for (float v : tb.value)
        ASSERT_LE (v, 1.0f);
}

// A new trigger during the release resumes the attack from the current value.
TEST (Envelope, RetriggerContinuesFromTheCurrentValue)
{
    // Attack 480 samples, no hold, release 4800 samples; after 480 + 2400 samples the release is
    // partway, hence the 0.3 to 0.9 window.
    auto e = followerEnvelope (48000.0, 0.01f, 0.0f, 0.1f);
    e.trigger();
    for (int k = 0; k < 480 + 2400; ++k)
        e.next();
    ASSERT_EQ (e.getState(), vo::env::release);
    const float before = e.getValue();
    ASSERT_GT (before, 0.3f);
    ASSERT_LT (before, 0.9f);
    e.trigger();
    // The resumed attack rises from the current value by less than 0.05 in one sample rather than
    // jumping to 0 or 1.
    const float after = e.next();
    EXPECT_GT (after, before);
    EXPECT_LT (after - before, 0.05f);
}

TEST (Envelope, StartReleaseFallsToZeroInItsTime)
{
    // The 0.2 s decay spans 9600 samples, so after 1000 it is still decaying; startRelease
    // replaces the release time with 0.05 s, 2400 samples including the idle one.
    auto a = envelope<VoAHDR> (48000.0, 0.01f, 0.2f, 0.005f, 0.00000001f);
    a.trigger();
    for (int k = 0; k < 1000; ++k)
        a.next();
    ASSERT_EQ (a.getState(), vo::env::decay);
    a.startRelease (0.05f);
    const auto t = run (a, 10000);
    EXPECT_NEAR ((int) t.value.size(), 0.05 * 48000.0, 1.0);

    // An envelope that was never triggered stays idle when asked to release.
    VoAHDR idle;
    idle.startRelease (0.05f);
    EXPECT_EQ (idle.getState(), vo::env::idle);
}

TEST (Envelope, RenderZeroesTheBlockAfterTheEnd)
{
    // Attack about 5 samples, release 480 samples, so the envelope is idle well before index 1000;
    // the buffer is prefilled with -1 so untouched samples would show.
    auto e = followerEnvelope (48000.0, 0.0001f, 0.0f, 0.01f);
    e.trigger();
    std::vector<float> out (1024, -1.0f);
    e.render (out.data(), 1024);
    EXPECT_EQ (e.getState(), vo::env::idle);
    EXPECT_EQ (out[1000], 0.0f);
    EXPECT_EQ (out[1023], 0.0f);
    EXPECT_GT (out[100], 0.0f);

    // An untriggered envelope renders silence over the whole block.
    VoAHDR a;
    std::vector<float> silent (64, -1.0f);
    a.render (silent.data(), 64);
    for (float v : silent)
        ASSERT_EQ (v, 0.0f);
}

TEST (Envelope, InvalidSettingsNeverYieldNaN)
{
    // NaN, infinite and negative settings must still give finite output, and for VoAHDR also
    // non-negative output.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    VoAHDR2 e;
    e.sampleRate = std::numeric_limits<double>::quiet_NaN();
    e.attackSec = nan;
    e.holdSec = inf;
    e.decaySec = -1.0f;
    e.releaseSec = 0.01f;
    e.targetRatio = nan;
    e.decayEndLevel = nan;
    e.recalculateRates();
    e.trigger();
    for (int k = 0; k < 1000; ++k)
        ASSERT_TRUE (std::isfinite (e.next()));

    VoAHDR a;
    a.sampleRate = -5.0;
    a.attackSec = inf;
    a.targetRatio = -1.0f;
    a.sustainLevel = nan;
    a.recalculateRates();
    a.trigger();
    for (int k = 0; k < 1000; ++k)
    {
        const float v = a.next();
        ASSERT_TRUE (std::isfinite (v));
        ASSERT_GE (v, 0.0f);
    }
}

//==============================================================================
class MorphSvfTest : public ::testing::Test
{
protected:
    // Shared by each test's calls; gainDb resets its state before every measurement, but not its
    // coefficients.
    VoMorphSvf f;

    // Gain in dB of output (wLP, wBP, wHP) for a small sine at `hz` (the saturation
    // stays out of play), measured after the filter has settled.
    double gainDb (double fs, double hz, float wLP, float wBP, float wHP, int channel = 0)
    {
        f.reset();
        // Settle and measure windows in samples, for example 9600 and 24000 at 48000 Hz.
        const int settle = (int) (fs * 0.2), measure = (int) (fs * 0.5);
        const float amp = 0.001f;
        double in2 = 0.0, out2 = 0.0;
        for (int k = 0; k < settle + measure; ++k)
        {
            const float x = amp * (float) std::sin (2.0 * pi * hz * k / fs);
            const auto o = f.processSample (channel, x);
            const float y = o.lp * wLP + o.bp * wBP + o.hp * wHP;
            if (k >= settle)
            {
                in2 += (double) x * x;
                out2 += (double) y * y;
            }
        }
        // Ratio of summed squares in dB; the sine is 0.001 so only the linear response is
        // measured.
        return 10.0 * std::log10 (out2 / in2);
    }
};

// The expected g is tan(pi * 1000 / 44100), about 0.07135, k is 1 / q = 1.41421, and h is 1 / (1 +
// k g + g squared).
TEST_F (MorphSvfTest, CoefficientAtOneKilohertz)
{
    f.prepare (44100.0, 2);
    f.cutoff = 1000.0f;
    f.q = 0.70710677f;
    f.update();
    EXPECT_NEAR (f.g[0], 0.07135, 1.0e-4);
    EXPECT_NEAR (f.k[0], 1.41421356, 1.0e-5);
    EXPECT_NEAR (f.h[0], 1.0 / (1.0 + 1.41421356 * 0.07135 + 0.07135 * 0.07135), 1.0e-4);
}

TEST_F (MorphSvfTest, ResponsesOfTheThreeOutputs)
{
    // output 0, 1 and 2 select lp, bp and hp; the test frequency is fc * ratio, so low-pass at
    // four times the cutoff is expected at -24.55 dB, and q 2 at the cutoff at +6.02 dB, a gain of
    // 2.
    struct Case { double fs; float fc, q; double ratio; int output; double db, tol; };
    const Case cases[] = {
        { 44100.0, 1000.0f, 0.70710677f, 1.0, 0, -3.01, 0.1 },  { 44100.0, 1000.0f, 0.70710677f, 0.1, 0, 0.0, 0.1 },
        { 44100.0, 1000.0f, 0.70710677f, 4.0, 0, -24.55, 0.15 },  { 48000.0, 1000.0f, 0.70710677f, 1.0, 2, -3.01, 0.1 },
        { 48000.0, 1000.0f, 0.70710677f, 0.1, 2, -40.0, 0.5 },  { 48000.0, 1000.0f, 0.70710677f, 1.0, 1, -3.01, 0.1 },
        { 48000.0, 1000.0f, 0.70710677f, 0.1, 1, -20.0, 0.5 },  { 44100.0, 500.0f, 2.0f, 1.0, 0, 6.02, 0.15 },
        { 44100.0, 500.0f, 2.0f, 1.0, 1, 6.02, 0.15 },          { 48000.0, 4000.0f, 0.5f, 1.0, 1, -6.02, 0.15 },
    };
    for (const auto& c : cases)
    {
        f.prepare (c.fs, 1);
        f.cutoff = c.fc;
        f.q = c.q;
        f.update();
        // One-hot weights, so exactly one of the three outputs is measured.
        const float w[3] = { c.output == 0 ? 1.0f : 0.0f, c.output == 1 ? 1.0f : 0.0f, c.output == 2 ? 1.0f : 0.0f };
        EXPECT_NEAR (gainDb (c.fs, c.fc * c.ratio, w[0], w[1], w[2]), c.db, c.tol)
            << "fs " << c.fs << " fc " << c.fc << " q " << c.q << " at x" << c.ratio << " output " << c.output;
    }
}

TEST_F (MorphSvfTest, ChannelsShareOrSplitTheCutoff)
{
    // With split 0 both channels use cutoff, so identical input must give identical output; with
    // split 1 channel 1 follows cutoff2.
    f.prepare (48000.0, 2);
    f.cutoff = 500.0f;
    f.cutoff2 = 4000.0f;
    f.split = 0.0f;
    f.update();
    std::vector<float> a (2000), b (2000);
    for (size_t k = 0; k < a.size(); ++k)
        a[k] = b[k] = (float) std::sin (0.05 * (double) k) + (k % 7 == 0 ? 0.3f : 0.0f);
    f.process (0, a.data(), (int) a.size(), 1.0f, 0.0f, 0.0f);
    f.process (1, b.data(), (int) b.size(), 1.0f, 0.0f, 0.0f);
    for (size_t k = 0; k < a.size(); ++k)
        ASSERT_EQ (a[k], b[k]) << k;

    f.split = 1.0f;
    f.update();
    EXPECT_NEAR (gainDb (48000.0, 4000.0, 1.0f, 0.0f, 0.0f, 1), -3.01, 0.1);
    EXPECT_NEAR (gainDb (48000.0, 500.0, 1.0f, 0.0f, 0.0f, 0), -3.01, 0.1);
}

// Cutoffs stay below Nyquist; loud or invalid input never yields NaN; the band-pass
// state is saturated.
TEST_F (MorphSvfTest, StaysFiniteAndBelowNyquist)
{
    struct Case { double fs; float cutoff, q; };
    const Case cases[] = {
        { 32000.0, 30000.0f, 0.7f }, { 44100.0, 22050.0f, 50.0f }, { 800.0, 1000.0f, 1.0f },
        { 48000.0, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() },
        { 48000.0, -100.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        f.prepare (c.fs, 1);
        f.cutoff = c.cutoff;
        f.q = c.q;
        f.update();
        // update clamps cutoff below half of fs, with fs floored at 1000, so the 800 Hz case must
        // end below 500.
        EXPECT_LT (f.cutoff, 0.5f * (float) std::max (c.fs, 1000.0));
        EXPECT_TRUE (std::isfinite (f.g[0]) && f.g[0] > 0.0f) << c.fs << " " << c.cutoff;
        EXPECT_TRUE (std::isfinite (f.h[0]));
        for (int k = 0; k < 5000; ++k)
        {
            // An infinite sample every 500 samples tests recovery from invalid input, while the
            // 100-amplitude sine drives the saturation.
            const float x = (k % 500 == 0) ? std::numeric_limits<float>::infinity() : 100.0f * (float) std::sin (0.3 * k);
            const auto o = f.processSample (0, x);
            ASSERT_TRUE (std::isfinite (o.lp) && std::isfinite (o.bp) && std::isfinite (o.hp)) << c.fs << " k " << k;
            // The band-pass output stays within 1, as its saturated state would make it.
            ASSERT_LE (std::abs (o.bp), 1.0f);
        }
    }
}

TEST_F (MorphSvfTest, FlushClearsTinyStates)
{
    f.prepare (48000.0, 2);
    // Channel 0's tiny states must be cleared while channel 1's s1 is left as it is.
    f.s1[0] = 1.0e-9f;
    f.s2[0] = -1.0e-8f;
    f.s1[1] = 2.0e-8f;
    f.flushStates();
    EXPECT_EQ (f.s1[0], 0.0f);
    EXPECT_EQ (f.s2[0], 0.0f);
    EXPECT_EQ (f.s1[1], 2.0e-8f);
    EXPECT_EQ (f.processSample (5, 0.5f).lp, 0.5f) << "a channel without state passes through";
}
