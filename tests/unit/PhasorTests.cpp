/*
 * Checks three phasors that write a ramp from 0 to 1, advancing by an increment each sample. A
 * typed suite runs the shared behaviour through rigs that give each phasor the same prepare, run
 * and phasor calls. Plain tests then cover what only one phasor has: the SIMD phasor's lanes,
 * output offset and one-shot mode; the stereo phasor's right and common offsets; and the smooth
 * phasor's glide set at prepare. Tests that want a settled ramp call prepare, setIncrement and
 * snapIncrement, then optionally setPhase, before processing. A setIncrement without snapIncrement
 * starts a glide instead.
 */
#include "modulation/VoSimdPhasor.h"
#include "modulation/VoSmoothPhasor.h"
#include "modulation/VoStereoPhasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Only the rate varies between tests; the block size is 512 and there are two channels.
juce::dsp::ProcessSpec setupAt (double fs) { return { fs, 512, 2 }; }

// Uniform handles on the three phasors for the behaviours they share.
struct SimdRig
{
    VoSimdPhasor p;
    void prepare (double fs) { p.prepare (setupAt (fs)); }
    void run (float* out, int n) { p.process (out, n); }
    VoSimdPhasor& phasor() { return p; }
};

struct StereoRig
{
    VoStereoPhasor p;
    // The rig discards the right channel into this buffer, so a single run may not ask for more
    // than 8192 samples.
    std::vector<float> right = std::vector<float> (8192);
    void prepare (double fs) { p.prepare (setupAt (fs)); }
    void run (float* out, int n) { p.process (out, right.data(), n); }
    VoStereoPhasor& phasor() { return p; }
};

struct SmoothRig
{
    VoSmoothPhasor p;
    // The second argument is the glide time in seconds: 0.01 s is 480 samples at 48 kHz, matching
    // smoothSteps below.
    void prepare (double fs) { p.prepare (fs, 0.01f); }
    void run (float* out, int n) { p.process (out, n); }
    VoSmoothPhasor& phasor() { return p; }
};

// Samples until a running increment glide has ended, one sample per block.
template <typename P>
int glideLength (P& p)
{
    // Counts one-sample calls until isGliding turns false. The cap of 100000 makes a glide that
    // never ends return the cap instead of hanging the test.
    int samples = 0;
    float out[1];
    while (p.isGliding() && samples < 100000)
    {
        p.process (out, 1);
        ++samples;
    }
    return samples;
}

template <typename Rig>
class PhasorCommon : public ::testing::Test
{
protected:
    Rig rig;

    // Runs `total` samples in blocks of `block` samples.
    std::vector<float> render (int total, int block)
    {
        // The last block is shortened: 4000 samples in blocks of 333 make twelve full blocks and
        // one of 4.
        std::vector<float> out ((size_t) total);
        for (int at = 0; at < total; at += block)
            rig.run (out.data() + at, std::min (block, total - at));
        return out;
    }

    // Consecutive differences with the wrap taken out.
    static std::vector<double> steps (const std::vector<float>& out, float start)
    {
        // Starting from the phase before rendering means the first output also yields a step. A
        // drop of more than 0.5 is treated as a wrap, which holds only for increments under 0.5:
        // 0.98 to 0.03 gives -0.95, then 0.05.
        std::vector<double> d;
        double prev = start;
        for (float v : out)
        {
            double s = v - prev;
            if (s < -0.5)
                s += 1.0;
            d.push_back (s);
            prev = v;
        }
        return d;
    }
};

using Rigs = ::testing::Types<SimdRig, StereoRig, SmoothRig>;
TYPED_TEST_SUITE (PhasorCommon, Rigs);
} // namespace

// A settled ramp follows frac(k x i) from phase 0 whatever the block sizes: lanes plus
// remainders, wraps at the right samples, outputs within [0, 1].
TYPED_TEST (PhasorCommon, SettledRampFollowsItsIncrementAcrossBlockSizes)
{
    struct Case { double fs; float inc; int block; };
    const Case cases[] = {
        { 48000.0, 0.01f, 512 }, { 48000.0, 0.01f, 5 },     { 44100.0, 0.0371f, 37 },
        { 44100.0, 0.0371f, 1 }, { 96000.0, 0.2499f, 64 },  { 48000.0, 2.0f / 48000.0f, 333 },
    };
    for (const auto& c : cases)
    {
        this->rig.prepare (c.fs);
        this->rig.phasor().setIncrement (c.inc);
        this->rig.phasor().snapIncrement();
        const int total = 4000;
        const auto out = this->render (total, c.block);

        double maxErr = 0.0;
        for (int k = 0; k < total; ++k)
        {
            ASSERT_GE (out[(size_t) k], 0.0f);
            ASSERT_LE (out[(size_t) k], 1.0f);
            // The first output is already one increment past phase 0, hence k + 1.
            const double ref = std::fmod ((k + 1) * (double) c.inc, 1.0);
            double e = std::abs (out[(size_t) k] - ref);
            maxErr = std::max (maxErr, std::min (e, 1.0 - e)); // 0.9999.. and 0.0 are the same point
        }
        // The tolerance leaves room for float error accumulating over 4000 samples.
        EXPECT_LT (maxErr, 2.0e-4) << "fs " << c.fs << " inc " << c.inc << " block " << c.block;
        EXPECT_GE (this->rig.phasor().getPhase(), 0.0f);
        EXPECT_LT (this->rig.phasor().getPhase(), 1.0f);
    }
}

// Four lanes plus one remainder sample: each adds one increment.
TYPED_TEST (PhasorCommon, BlockOfFiveAdvancesFiveIncrements)
{
    // The start phase and increment are exact binary fractions, so the five outputs and the end
    // phase 0.125 + 5 x 0.0625 = 0.4375 can be compared at float precision.
    this->rig.prepare (48000.0);
    this->rig.phasor().setIncrement (0.0625f);
    this->rig.phasor().snapIncrement();
    this->rig.phasor().setPhase (0.125f);
    const auto out = this->render (5, 5);
    EXPECT_FLOAT_EQ (this->rig.phasor().getPhase(), 0.4375f);
    const float expected[] = { 0.1875f, 0.25f, 0.3125f, 0.375f, 0.4375f };
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ (out[(size_t) k], expected[k]) << k;
}

// The increment glides linearly: step k of a glide over N samples from a to b is
// a + (b - a)(k + 1) / N, and b from sample N on.
TYPED_TEST (PhasorCommon, IncrementGlidesLinearlyOverItsLength)
{
    struct Case { double fs; int simdSteps, stereoSteps, smoothSteps; };
    const Case cases[] = { { 48000.0, 240, 480, 480 }, { 44100.0, 220, 441, 441 } };
    for (const auto& c : cases)
    {
        // Glide lengths differ by phasor: the SIMD phasor takes 240 samples at 48 kHz and 220 at
        // 44.1 kHz; the stereo and smooth phasors take 480 and 441.
        const int n = std::is_same_v<TypeParam, SimdRig> ? c.simdSteps
                    : std::is_same_v<TypeParam, StereoRig> ? c.stereoSteps : c.smoothSteps;
        this->rig.prepare (c.fs);
        // Increments are in cycles per sample: 2 Hz gliding to 50 Hz.
        const float a = 2.0f / (float) c.fs, b = 50.0f / (float) c.fs;
        this->rig.phasor().setIncrement (a);
        this->rig.phasor().snapIncrement();
        this->rig.phasor().setIncrement (b);
        EXPECT_TRUE (this->rig.phasor().isGliding());

        const float start = this->rig.phasor().getPhase();
        // Blocks of 16 make the glide run across many block boundaries.
        const auto d = this->steps (this->render (n + 20, 16), start);
        for (int k : { 0, n / 4, n / 2, n - 2 })
            EXPECT_NEAR (d[(size_t) k], a + (b - a) * (k + 1) / n, 1.0e-6) << "fs " << c.fs << " k " << k;
        // From sample n on, every step is the target increment.
        for (int k = n; k < n + 20; ++k)
            EXPECT_NEAR (d[(size_t) k], b, 1.0e-6) << "fs " << c.fs << " k " << k;
        EXPECT_FALSE (this->rig.phasor().isGliding());
    }
}

TYPED_TEST (PhasorCommon, IntakeKeepsOutputFiniteAndInRange)
{
    this->rig.prepare (48000.0);
    auto& p = this->rig.phasor();

    p.setIncrement (0.01f);
    p.snapIncrement();
    p.setIncrement (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (p.getTargetIncrement(), 0.01f) << "NaN keeps the previous target";
    p.setIncrement (-0.3f);
    EXPECT_EQ (p.getTargetIncrement(), 0.0f);
    p.setIncrement (std::numeric_limits<float>::infinity());
    EXPECT_EQ (p.getTargetIncrement(), (std::is_same_v<TypeParam, SimdRig> ? 1.0f : 0.25f))
        << "a one-shot ramp may take a whole cycle per sample, a periodic one a quarter";
    p.setIncrement (1.0e-40f);
    EXPECT_EQ (p.getTargetIncrement(), 0.0f) << "denormal increments read 0";

    // Phase inputs are wrapped into [0, 1): -0.25 becomes 0.75, 7.5 becomes 0.5, and NaN becomes
    // 0.
    p.setPhase (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (p.getPhase(), 0.0f);
    p.setPhase (-0.25f);
    EXPECT_FLOAT_EQ (p.getPhase(), 0.75f);
    p.setPhase (7.5f);
    EXPECT_FLOAT_EQ (p.getPhase(), 0.5f);

    // Each value is set without snapIncrement, so the render glides toward its clamped target.
    // Even 1e30, NaN and negative values must keep every output finite and within [0, 1].
    const float garbage[] = { 3.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.2f, 1.0e30f };
    for (float g : garbage)
    {
        p.setIncrement (g);
        for (const auto v : this->render (700, 100))
        {
            ASSERT_TRUE (std::isfinite (v));
            ASSERT_GE (v, 0.0f);
            ASSERT_LE (v, 1.0f);
        }
    }
}

TYPED_TEST (PhasorCommon, ZeroLengthWritesNothing)
{
    this->rig.prepare (48000.0);
    this->rig.phasor().setIncrement (0.1f);
    this->rig.phasor().snapIncrement();
    float out[4] = { -7.0f, -7.0f, -7.0f, -7.0f };
    // Zero and negative counts leave the buffer untouched and do not advance the phase, which
    // prepare set to 0.
    this->rig.run (out, 0);
    this->rig.run (out, -3);
    EXPECT_EQ (out[0], -7.0f);
    EXPECT_EQ (this->rig.phasor().getPhase(), 0.0f);
}

//==============================================================================
// Four lanes: lane k = phase + (k + 1) x i, a lane above 1 loses 1 once (exactly 1.0 stays);
// the offset wraps the written lanes again and never reaches the stored phase.
TEST (SimdPhasor, LanesOffsetsAndWrapsAsExactFractions)
{
    struct Case { float phase, inc, offset; int n; std::vector<float> out; float endPhase; };
    // In the fourth case the stored phase runs 0.25, 0.5, 0.75, 1.0, 0.25. The offset of 0.5 moves
    // only the written values: 0.75, 1.0, 0.25, 0.5, 0.75. The end phase stays 0.25.
    const Case cases[] = {
        { 0.2f, 0.05f, 0.0f, 4, { 0.25f, 0.3f, 0.35f, 0.4f }, 0.4f },
        { 0.5f, 0.25f, 0.0f, 4, { 0.75f, 1.0f, 0.25f, 0.5f }, 0.5f },
        { 0.875f, 0.125f, 0.0f, 5, { 1.0f, 0.125f, 0.25f, 0.375f, 0.5f }, 0.5f },
        { 0.0f, 0.25f, 0.5f, 5, { 0.75f, 1.0f, 0.25f, 0.5f, 0.75f }, 0.25f },
        { 0.5f, 0.125f, 0.75f, 6, { 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0.0f }, 0.25f },
    };
    for (const auto& c : cases)
    {
        VoSimdPhasor p;
        p.prepare (setupAt (48000.0));
        p.setIncrement (c.inc);
        p.snapIncrement();
        p.setPhase (c.phase);
        p.setPhaseOffset (c.offset);
        std::vector<float> out ((size_t) c.n);
        p.process (out.data(), c.n);
        for (size_t k = 0; k < out.size(); ++k)
            EXPECT_NEAR (out[k], c.out[k], 1.0e-6f) << "phase " << c.phase << " inc " << c.inc << " k " << k;
        EXPECT_NEAR (p.getPhase(), c.endPhase, 1.0e-6f) << "phase " << c.phase << " offset " << c.offset;
    }
}

// The offset shifts the output by the same amount in the gliding and in the settled path.
TEST (SimdPhasor, OffsetShiftsOutputInBothPaths)
{
    // Without snapIncrement, both phasors glide from their prepared increment toward 0.003, which
    // exercises the gliding path.
    for (bool gliding : { false, true })
    {
        VoSimdPhasor plain, shifted;
        for (auto* p : { &plain, &shifted })
        {
            p->prepare (setupAt (48000.0));
            p->setIncrement (0.003f);
            if (! gliding)
                p->snapIncrement();
        }
        shifted.setPhaseOffset (-0.25f); // the same point of the cycle as 0.75
        std::vector<float> a (300), b (300);
        plain.process (a.data(), 300);
        shifted.process (b.data(), 300);
        for (size_t k = 0; k < a.size(); ++k)
        {
            // Taking the difference modulo 1 and its distance from either end turns a shift of
            // 0.75 or -0.25 into 0.25 either way.
            double d = b[k] - a[k];
            d -= std::floor (d);
            ASSERT_NEAR (std::min (d, 1.0 - d), 0.25, 1.0e-5) << "gliding " << gliding << " k " << k;
        }
        // The offset changes only the written output, so both stored phases stay equal.
        EXPECT_FLOAT_EQ (plain.getPhase(), shifted.getPhase());
    }
}

TEST (SimdPhasor, OneShotStopsAtItsEndAndRaisesFinished)
{
    struct Case { float inc; int block; std::vector<float> out; };
    const float e = 0.9999f;
    const Case cases[] = {
        { 0.3f, 5, { 0.3f, 0.6f, 0.9f, e, e } },
        { 0.3f, 1, { 0.3f, 0.6f, 0.9f, e, e } },
        { 0.25f, 3, { 0.25f, 0.5f, 0.75f, e, e, e } },
        { 0.2f, 8, { 0.2f, 0.4f, 0.6f, 0.8f, e, e, e, e } },
    };
    for (const auto& c : cases)
    {
        VoSimdPhasor p;
        p.prepare (setupAt (48000.0));
        p.setOneShot (true);
        // With no glide, setIncrement takes effect at once without snapIncrement.
        p.setGlideSamples (0);
        p.setIncrement (c.inc);
        std::vector<float> out (c.out.size());
        for (size_t at = 0; at < out.size(); at += (size_t) c.block)
        {
            const size_t len = std::min ((size_t) c.block, out.size() - at);
            p.process (out.data() + at, (int) len);
            // The flag must rise in the block whose last sample reaches the end: with an increment
            // of 0.3, the fourth sample would be 1.2 and is held at 0.9999.
            EXPECT_EQ (p.isFinished(), c.out[at + len - 1] == e) << "inc " << c.inc << " at " << at;
        }
        for (size_t k = 0; k < out.size(); ++k)
            EXPECT_NEAR (out[k], c.out[k], 1.0e-6f) << "inc " << c.inc << " block " << c.block << " k " << k;
        EXPECT_TRUE (p.isFinished());
        EXPECT_FLOAT_EQ (p.getPhase(), e);

        // Clearing the flag and setting the phase back to 0 restarts the ramp; its second sample
        // is 2 x inc, held at the end value.
        p.clearFinished();
        p.setPhase (0.0f);
        float again[2] {};
        p.process (again, 2);
        EXPECT_NEAR (again[1], std::min (2 * c.inc, e), 1.0e-6f) << "a restarted one-shot runs again";
    }
}

// A one-shot ramp that ends while its increment still glides raises the flag as well.
TEST (SimdPhasor, OneShotFinishesDuringAGlide)
{
    VoSimdPhasor p;
    p.prepare (setupAt (48000.0));
    p.setOneShot (true);
    p.setIncrement (0.01f);
    // setIncrement without snapIncrement starts a glide from the prepared increment, so the ramp
    // ends within 240 samples while still gliding. The rising check shows that it never wraps.
    ASSERT_TRUE (p.isGliding());
    std::vector<float> out (240);
    p.process (out.data(), 240);
    EXPECT_TRUE (p.isFinished());
    EXPECT_FLOAT_EQ (out.back(), 0.9999f);
    for (size_t k = 1; k < out.size(); ++k)
        ASSERT_GE (out[k], out[k - 1]);
}

TEST (SimdPhasor, PrepareSetsRateTempoAndGlide)
{
    struct Case { double fs; float samplesPerBeat; float inv; int glide; };
    const Case cases[] = {
        { 48000.0, 24000.0f, 1.0f / 48000.0f, 240 },
        { 44100.0, 22050.0f, 1.0f / 44100.0f, 220 },
        { 800.0, 500.0f, 0.001f, 5 },
        { 1000.0, 500.0f, 0.001f, 5 },
    };
    for (const auto& c : cases)
    {
        VoSimdPhasor p;
        // prepare resets a phase set beforehand to 0.
        p.setPhase (0.3f);
        p.prepare (setupAt (c.fs));
        EXPECT_TRUE (p.isPrepared());
        // At 800 Hz these expectations are the same as at 1000 Hz (0.001 per sample, 500 samples
        // per beat, a 5-sample glide). At 48 kHz, 24000 samples per beat is 120 beats per minute.
        EXPECT_FLOAT_EQ (p.getSamplesPerBeat(), c.samplesPerBeat) << c.fs;
        EXPECT_FLOAT_EQ (p.getInvSampleRate(), c.inv) << c.fs;
        EXPECT_EQ (p.getPhase(), 0.0f);

        p.setIncrement (0.001f);
        EXPECT_EQ (glideLength (p), c.glide) << c.fs;
    }

    VoSimdPhasor p;
    p.prepare (setupAt (48000.0));
    p.setTempo (90.0f);
    // 90 beats per minute at 48 kHz: 48000 x 60 / 90 = 32000 samples per beat.
    EXPECT_FLOAT_EQ (p.getSamplesPerBeat(), 32000.0f);
    p.setTempo (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (p.getTempo(), 90.0f);
    // A NaN tempo keeps the previous one, and 0 is raised to 10.
    p.setTempo (0.0f);
    EXPECT_FLOAT_EQ (p.getTempo(), 10.0f);
    p.setRate (2.0f);
    // The rate is in Hz, so the increment is rate / fs.
    EXPECT_FLOAT_EQ (p.getTargetIncrement(), 2.0f / 48000.0f);
}

// A block view: the count is limited to the block, channel 0 only.
TEST (SimdPhasor, WritesChannelZeroOfABlockWithinItsLength)
{
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    juce::dsp::AudioBlock<float> whole (buffer);
    // A sub-block of 4 samples starting at sample 2. The count of 100 is limited to those 4, so
    // samples 2 to 5 get the ramp and the rest of channel 0, and all of channel 1, stay 0.
    auto block = whole.getSubBlock (2, 4);

    VoSimdPhasor p;
    p.prepare (setupAt (48000.0));
    p.setIncrement (0.125f);
    p.snapIncrement();
    EXPECT_TRUE (p.process (block, 100));
    const float expected[] = { 0.0f, 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.0f, 0.0f };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, k), expected[k]) << k;
        EXPECT_EQ (buffer.getSample (1, k), 0.0f) << k;
    }
}

//==============================================================================
class StereoPhasorTest : public ::testing::Test
{
protected:
    VoStereoPhasor p;
    std::vector<float> left = std::vector<float> (4096), right = std::vector<float> (4096);

    void SetUp() override
    {
        p.prepare (setupAt (48000.0));
        p.setIncrement (0.0123f);
        p.snapIncrement();
    }

    static double cyclicDiff (float a, float b)
    {
        double d = (double) a - (double) b;
        return d - std::floor (d);
    }
};

TEST_F (StereoPhasorTest, RightChannelCarriesTheOffset)
{
    struct Case { float offset; int n; };
    const Case cases[] = { { 0.25f, 517 }, { 0.5f, 64 }, { 0.9f, 3 }, { 1.0f, 100 } };
    for (const auto& c : cases)
    {
        p.setRightOffset (c.offset);
        // 600 samples outlast the offset glide, which at 48 kHz takes at most 480.
        p.process (left.data(), right.data(), 600); // let the offset glide settle
        p.process (left.data(), right.data(), c.n);
        for (int k = 0; k < c.n; ++k)
        {
            ASSERT_GE (right[(size_t) k], 0.0f);
            ASSERT_LT (right[(size_t) k], 1.0f);
            const double d = cyclicDiff (right[(size_t) k], left[(size_t) k]);
            // An offset of 1.0 is compared as its remainder 0, so a whole cycle behaves like no
            // offset.
            ASSERT_NEAR (std::min (std::abs (d - std::fmod (c.offset, 1.0f)), 1.0 - std::abs (d - std::fmod (c.offset, 1.0f))), 0.0, 1.0e-5)
                << "offset " << c.offset << " k " << k;
        }
    }
}

TEST_F (StereoPhasorTest, ZeroOffsetCopiesTheLeftChannel)
{
    p.process (left.data(), right.data(), 777);
    for (size_t k = 0; k < 777; ++k)
        ASSERT_EQ (right[k], left[k]);

    p.setRightOffset (0.3f);
    p.process (left.data(), right.data(), 1000);
    p.setRightOffset (0.0f);
    // After gliding back to 0 the channels match exactly again, so any remaining offset residue
    // would fail below.
    p.process (left.data(), right.data(), 1000); // glides back to 0, then copies
    p.process (left.data(), right.data(), 333);
    for (size_t k = 0; k < 333; ++k)
        ASSERT_EQ (right[k], left[k]);
}

TEST_F (StereoPhasorTest, CommonOffsetShiftsBothChannelsNotThePhase)
{
    VoStereoPhasor ref;
    ref.prepare (setupAt (48000.0));
    ref.setIncrement (0.0123f);
    ref.snapIncrement();
    std::vector<float> refLeft (4096);

    p.setCommonOffset (0.4f);
    p.setRightOffset (0.25f);
    p.process (left.data(), right.data(), 1000);
    // The reference has no offsets and writes only its left channel; a null right pointer is
    // passed.
    ref.process (refLeft.data(), nullptr, 1000);
    p.process (left.data(), right.data(), 257);
    ref.process (refLeft.data(), nullptr, 257);

    // The common offset moves the output but not the stored phase.
    EXPECT_FLOAT_EQ (p.getPhase(), ref.getPhase());
    for (size_t k = 0; k < 257; ++k)
    {
        const double l = cyclicDiff (left[k], refLeft[k]);
        const double r = cyclicDiff (right[k], refLeft[k]);
        ASSERT_NEAR (std::min (std::abs (l - 0.4), 1.0 - std::abs (l - 0.4)), 0.0, 1.0e-5) << k;
        // The right channel carries both offsets: 0.4 + 0.25 = 0.65.
        ASSERT_NEAR (std::min (std::abs (r - 0.65), 1.0 - std::abs (r - 0.65)), 0.0, 1.0e-5) << k;
    }
}

// The offsets glide over the float 10 ms: 9 steps at 1000 Hz or below, about 480 at 48 kHz.
TEST_F (StereoPhasorTest, OffsetGlideLength)
{
    struct Case { double fs; int lo, hi; };
    const Case cases[] = { { 800.0, 9, 9 }, { 1000.0, 9, 9 }, { 48000.0, 479, 480 }, { 44100.0, 440, 441 } };
    for (const auto& c : cases)
    {
        VoStereoPhasor s;
        s.prepare (setupAt (c.fs));
        s.setIncrement (0.0f);
        s.snapIncrement();
        s.setRightOffset (0.5f);
        int settled = -1;
        float l[1], r[1];
        for (int k = 0; k < 2000 && settled < 0; ++k)
        {
            s.process (l, r, 1);
            // Settled is the first sample at which right minus left reaches 0.5 within 1e-7. The
            // increment of 0 keeps the left channel still.
            if (std::abs (r[0] - l[0] - 0.5f) < 1.0e-7f)
                settled = k + 1;
        }
        EXPECT_GE (settled, c.lo) << c.fs;
        EXPECT_LE (settled, c.hi) << c.fs;
    }
}

TEST_F (StereoPhasorTest, MonoBlockAndIntake)
{
    juce::AudioBuffer<float> buffer (1, 16);
    juce::dsp::AudioBlock<float> block (buffer);
    p.setRightOffset (0.5f);
    EXPECT_TRUE (p.process (block, 16));
    // A one-channel block receives the left ramp: sample 15 is 16 x 0.0123 = 0.1968 past phase 0.
    EXPECT_NEAR (buffer.getSample (0, 15), 16 * 0.0123f, 1.0e-5f);

    p.setRightOffset (std::numeric_limits<float>::quiet_NaN());
    // A NaN right offset keeps the previous offset. The common offset is clamped to [0, 1] rather
    // than wrapped the way the phase is.
    EXPECT_EQ (p.getRightOffset(), 0.5f);
    p.setCommonOffset (-2.0f);
    EXPECT_EQ (p.getCommonOffset(), 0.0f);
    p.setCommonOffset (5.0f);
    EXPECT_EQ (p.getCommonOffset(), 1.0f);

    p.setIncrementGlideSeconds (0.0f);
    p.setIncrement (0.02f);
    EXPECT_FALSE (p.isGliding()) << "no glide: the new increment holds at once";
    EXPECT_FLOAT_EQ (p.getIncrement(), 0.02f);
}

//==============================================================================
TEST (SmoothPhasor, OwnersGlideAndReset)
{
    VoSmoothPhasor p;
    p.prepare (48000.0, 0.02f);
    p.setIncrement (0.001f);
    // A 0.02 s glide at 48 kHz is 960 samples.
    EXPECT_EQ (glideLength (p), 960);

    p.setPhase (0.7f);
    p.reset();
    EXPECT_EQ (p.getPhase(), 0.0f);

    // Preparing with a glide of 0 makes each new increment take effect at once, so the outputs are
    // k x 0.125 starting one increment past 0.
    p.prepare (48000.0, 0.0f);
    p.setIncrement (0.125f);
    EXPECT_FALSE (p.isGliding());
    float block[6];
    p.process (block, 6);
    const float expected[] = { 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f };
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ (block[k], expected[k]) << k;
}
