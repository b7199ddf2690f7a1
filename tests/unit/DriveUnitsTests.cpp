// The drive units: lo-fi (29), clipper (30), overdrive/distortion (31) and wavefolder (32),
// measured from their output against the figures of their curves and filters.
#include "FxTestRig.h"
#include "FxTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/tone/DriveCommon.h"
#include "effects/tone/DriveUnitBase.h"
#include "effects/tone/LofiEngine.h"
#include "effects/tone/VoBitCrusher.h"
#include "effects/tone/VoSrr.h"
#include "effects/tone/VoClip.h"
#include "effects/tone/VoWavefolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
using Props = std::vector<std::pair<const char*, float>>;

// One unit built from its tree through the registry and prepared; signals run through both
// channels block by block.
class DriveUnit
{
public:
    DriveUnit (int type, Props props, double rate = 48000.0, int block = 256)
        : fxId (type * 1000 + 100), sampleRate (rate), maxBlock (block)
    {
        rig.prepareScratch (block);
        set (props);
        engine = rig.create (fxId);
        engine->prepare ({ rate, (juce::uint32) block, 2 });
    }

    void set (const Props& props)
    {
        auto tree = rig.unitTree (fxId);
        for (const auto& [name, value] : props)
            tree.setProperty (name, value, nullptr);
    }

    // The left output for `in` on both channels (the right one kept in `right`).
    std::vector<float> run (std::vector<float> in)
    {
        right = in;
        vo::test::runStereo (*engine, in, right, maxBlock);
        return in;
    }

    float disp (int k) const { return rig.md.fxDispSigMap.get (fxId * 100 + k); }

    const int fxId;
    const double sampleRate;
    const int maxBlock;
    vo::test::FxTestRig rig;
    std::unique_ptr<VoFxEngineBase> engine;
    std::vector<float> right;
};

// Amplitude of harmonic h of f0 in the settled second half of `out`.
double harmonic (const std::vector<float>& out, double f0, int h, double rate)
{
    return votest::sineGain (out, f0 * h, rate, (int) out.size() / 2);
}

std::vector<float> impulse (int n, float amp = 1.0f)
{
    std::vector<float> v ((size_t) n, 0.0f);
    v[0] = amp;
    return v;
}
} // namespace


//==============================================================================
// The shared maths: the vector and scalar floor and sine agree with the library's.
TEST (DriveMaths, FloorAndSineMatchTheLibrary)
{
    using vo::drive::Vec4;
    for (float x : { -3.5f, -3.0f, -0.25f, -0.0f, 0.0f, 0.7f, 2.0f, 1.0e6f + 0.5f, -8388609.0f, 3.0e9f, -1.0e20f })
    {
        EXPECT_EQ (vo::drive::floorOf (x), std::floor (x)) << x;
        EXPECT_EQ (vo::drive::floorOf (Vec4 (x))[2], std::floor (x)) << x;
    }
    for (float x = -40.0f; x <= 40.0f; x += 0.01f)
    {
        ASSERT_NEAR (vo::drive::sine (x), std::sin (x), 3.0e-6f) << x;
        ASSERT_EQ (vo::drive::sine (Vec4 (x))[1], vo::drive::sine (x)) << x;
    }
}

// What the shortcuts of the overdrive and the wavefolder rely on: within +-polyOnlyLimit the
// sine is its series alone, and the fold's wrap into [-2, 2) leaves |v| <= 1.75 unchanged
// (its floor is 0), bit for bit, scalar and vector alike.
TEST (DriveMaths, ShortcutsLeaveTheirRangesUnchanged)
{
    using vo::drive::Vec4;
    for (float x = -vo::drive::polyOnlyLimit; x <= vo::drive::polyOnlyLimit; x = std::nextafter (x, 2.0f) + 1.0e-4f)
    {
        ASSERT_EQ (vo::drive::sine (x), vo::drive::sinePoly (x)) << x;
        ASSERT_EQ (vo::drive::sine (Vec4 (x))[3], vo::drive::sinePoly (Vec4 (x))[3]) << x;
    }
    for (float x : { -vo::drive::polyOnlyLimit, vo::drive::polyOnlyLimit })
        EXPECT_EQ (vo::drive::sine (x), vo::drive::sinePoly (x));
    for (float v = -1.75f; v <= 1.75f; v = std::nextafter (v, 2.0f) + 1.0e-4f)
    {
        ASSERT_EQ (vo::drive::floorOf (v * 0.25f + 0.5f), 0.0f) << v;
        ASSERT_EQ (vo::drive::floorOf (Vec4 (v) * 0.25f + 0.5f)[0], 0.0f) << v;
    }
}

// Dist runs its band split beside its final low-pass in pieces of the block; the output does
// not depend on where blocks and pieces fall (drive settled): short blocks take the plain path.
TEST (Overdrive, DistOutputIsTheSameForEveryBlockSize)
{
    std::vector<float> in (4800);
    vo::test::TestRandom rnd (3);
    for (auto& v : in)
        v = 0.6f * rnd.bipolar();
    std::vector<float> reference, referenceRight;
    for (int block : { 7, 37, 64, 256, 509 })
    {
        DriveUnit u (31, { { "b", 1.0f }, { "c0", 0.6f }, { "g", 0.8f } }, 48000.0, block);
        auto left = in;
        auto right = in;
        std::reverse (right.begin(), right.end());
        vo::test::runStereo (*u.engine, left, right, block);
        if (reference.empty())
        {
            reference = left;
            referenceRight = right;
            continue;
        }
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_EQ (left[i], reference[i]) << "block " << block << " sample " << i;
            ASSERT_EQ (right[i], referenceRight[i]) << "block " << block << " sample " << i;
        }
    }
}

//==============================================================================
// Clipper

// Every curve at the points its description names, and the vector body and the scalar
// remainder agree sample for sample on a block whose length is not a multiple of four.
TEST (Clipper, CurvesAtTheirPointsAndTheRemainderMatchesTheVectorBody)
{
    struct Case { int curve; float in, out; };
    const Case cases[] = {
        { 1, 1.0f, 0.70710678f }, { 1, -3.0f, -0.9486833f }, { 2, 0.5f, 0.45833333f }, { 2, 1.5f, 0.6666667f },
        { 2, -7.0f, -0.6666667f }, { 3, 1.0f, 0.9f }, { 3, 2.0f, 0.0f }, { 3, 10.0f, -0.0848f }, { 3, -10.0f, 0.0848f },
        { 7, 1.7f, 1.7f }, { -1, -2.5f, -2.5f },
    };
    for (const auto& c : cases)
    {
        float prev = 0.0f;
        float x = c.in;
        VoClip::shapeSamples (c.curve, &x, 1, prev);
        EXPECT_NEAR (x, c.out, 2.0e-4f) << "curve " << c.curve << " at " << c.in;
    }

    // Curve 0: a settled 3 clips to exactly 1; inside +-1 it averages this and the last input.
    float prev = 3.0f, x[] = { 3.0f, 3.0f, 0.2f, 0.6f, -0.4f };
    VoClip::shapeSamples (0, x, 5, prev);
    EXPECT_EQ (x[0], 1.0f);
    EXPECT_EQ (x[1], 1.0f);
    EXPECT_NEAR (x[3], 0.4f, 1.0e-6f);
    EXPECT_NEAR (x[4], 0.1f, 1.0e-6f);
    EXPECT_EQ (prev, -0.4f);

    // Steps just above the 1e-7 threshold keep their precision: the mean is still the average
    // of the two inputs inside +-1, and 1 across the knee (F(x) - F(x1) formed near 0.5 in
    // single precision is off by up to 25 % there: 0.75 for the first case).
    for (float from : { 0.998132586f, 0.73f, -0.41f, 0.99999994f })
    {
        float p = from, y = from + 1.2e-7f;
        const float expected = std::min (1.0f, 0.5f * (p + y));
        VoClip::shapeSamples (0, &y, 1, p);
        EXPECT_NEAR (y, expected, 1.0e-6f) << from;
    }

    for (int curve = 0; curve < 4; ++curve)
    {
        std::vector<float> block (11), single (11);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = single[i] = 2.5f * std::sin (0.9f * (float) i);
        float p1 = 0.3f, p2 = 0.3f;
        VoClip::shapeSamples (curve, block.data(), 11, p1);
        for (auto& v : single)
            VoClip::shapeSamples (curve, &v, 1, p2);
        for (size_t i = 0; i < block.size(); ++i)
            EXPECT_NEAR (block[i], single[i], 1.0e-6f) << "curve " << curve << " sample " << i;
    }
}

// Curve 2 on a 0.5 sine: u - u^3/3 gives 0.5 - 0.125/4 at the fundamental and 0.125/12 at
// the third harmonic, and an odd curve makes no second harmonic.
TEST (Clipper, CubicCurveHarmonicsFromTheOutput)
{
    const double rate = 48000.0, f0 = 1000.0;
    DriveUnit u (30, { { "b", 2.0f } }, rate);
    const auto out = u.run (votest::sine (f0, rate, 48000, 0.5f));
    EXPECT_NEAR (harmonic (out, f0, 1, rate), 0.46875, 0.002);
    EXPECT_NEAR (harmonic (out, f0, 3, rate), 0.010417, 0.0003);
    EXPECT_LT (votest::toDb (harmonic (out, f0, 2, rate)), -80.0);
}

// The 2x stage delays the wet signal by 2.34 samples; the unit reports 2 and its dry signal
// follows the stage (the stage's dry path), so a dry-only mix is the input through that path,
// and an even mix of the unshaped path does not comb.
TEST (Clipper, ReportsTwoSamplesAndItsDrySignalFollowsThe2xStage)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        DriveUnit dry (30, { { "e0", 0.0f } }, rate, 64);
        EXPECT_EQ (dry.engine->getNumLatency(), 2) << rate;
        std::vector<float> in (512);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * std::sin (0.37f * (float) i) + 0.2f * std::sin (2.1f * (float) i);
        const auto out = dry.run (in);
        // The hard clip (curve 0) takes the mean over each step at the doubled rate.
        const auto expected = votest::throughStageDryPath (in, vo::fx::StageDryPath::stageWithStepMean);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], expected[i], 1.0e-6f) << "sample " << i << " at " << rate;
    }

    // sqrt(0.5) of each path, in step but for the low-pass's 8 degrees at 3 kHz: +3 dB (a
    // dry signal delayed by the 2 reported samples would sit 0.34 samples off: +2.9 dB; an
    // undelayed one 52 degrees further: +1.8 dB).
    DriveUnit even (30, { { "b", 7.0f }, { "e0", 0.629960525f } }, 48000.0, 64); // wet share 0.5
    const auto tone = even.run (votest::sine (3000.0, 48000.0, 9600, 0.5f));
    EXPECT_NEAR (votest::toDb (harmonic (tone, 3000.0, 1, 48000.0) / 0.5), 3.0, 0.05);
}

// The tone boxes' ends per unit (the high-pass never switches off), and the low-pass held at
// 0.495 x the rate below Nyquist.
TEST (DriveUnits, ToneBoxEndsAndTheLowPassCap)
{
    struct Case { int type; const char *hp, *lp; float hpBox, lpBox; double rate; float hpHz, lpHz; };
    const Case cases[] = {
        { 29, "g", "h", 0.0f, 1.0f, 48000.0, 20.0f, 21000.0f },  { 29, "g", "h", 1.0f, 0.0f, 48000.0, 1500.0f, 100.0f },
        { 30, "f", "g", 0.0f, 1.0f, 48000.0, 20.0f, 21000.0f },  { 30, "f", "g", 0.0f, 1.0f, 32000.0, 20.0f, 15840.0f },
        { 32, "e", "f", 1.0f, 0.0f, 48000.0, 1000.0f, 500.0f },  { 32, "e", "f", 0.0f, 1.0f, 32000.0, 20.0f, 15840.0f },
        { 30, "f", "g", -7.0f, 40.0f, 44100.0, 20.0f, 21000.0f }, // boxes from a damaged tree are limited to 0..1
    };
    for (const auto& c : cases)
    {
        DriveUnit u (c.type, { { c.hp, c.hpBox }, { c.lp, c.lpBox } }, c.rate, 64);
        u.run (std::vector<float> (64, 0.0f));
        const auto* unit = dynamic_cast<DriveUnitBase*> (u.engine.get());
        ASSERT_NE (unit, nullptr);
        EXPECT_NEAR (unit->getTone().getHighPassHz(), c.hpHz, 0.01f) << c.type << " at " << c.rate;
        EXPECT_NEAR (unit->getTone().getLowPassHz(), c.lpHz, 0.05f) << c.type << " at " << c.rate;
    }
}

//==============================================================================
// Wavefolder

// For small signals the cascade is a gain of 64 x 0.9671 d: about 1.55 at drive 0.
TEST (Wavefolder, SmallSignalGainAndTheLevelAtPointOne)
{
    const double rate = 48000.0, f0 = 500.0;
    DriveUnit small (32, {}, rate);
    const auto quiet = small.run (votest::sine (f0, rate, 48000, 0.01f));
    EXPECT_NEAR (harmonic (quiet, f0, 1, rate) / 0.01, 1.54, 0.01);

    DriveUnit u (32, {}, rate);
    const auto out = u.run (votest::sine (f0, rate, 48000, 0.1f));
    EXPECT_NEAR (harmonic (out, f0, 1, rate), 0.1482, 0.0015);
    float peak = 0.0f;
    for (size_t i = out.size() / 2; i < out.size(); ++i)
        peak = std::max (peak, std::abs (out[i]));
    EXPECT_NEAR (peak, 0.1470, 0.0015);
    EXPECT_NEAR (u.disp (50), 0.00001f, 1.0e-7f);
}

// Inside |x| <= 1 / (0.9671 d) the folds keep the output within +-1; beyond it the input is
// wrapped, so an input of 2 at full drive stays in range too (unbounded it would reach 1.3e5).
TEST (Wavefolder, FoldsStayBoundedAndZeroMapsToZero)
{
    const float deep = 0.995f + 0.025f;
    for (float d : { 0.025f, 0.5f, deep })
    {
        EXPECT_EQ (VoWavefolder::fold (0.0f, d), 0.0f);
        for (float x = -60.0f; x <= 60.0f; x += 0.01f)
            ASSERT_LE (std::abs (VoWavefolder::fold (x, d)), 1.0f + 1.0e-5f) << x << " at depth " << d;
    }
    // Inside the range the curve is the plain cascade.
    auto plain = [] (float x, float d) {
        auto f = [] (float v) { return v * std::abs (v) - 2.0f * v; };
        return f (2.0f * f (2.0f * f (-1.9342f * d * x)));
    };
    for (float x : { -1.0f, -0.37f, 0.2f, 0.9f })
        EXPECT_NEAR (VoWavefolder::fold (x, deep), plain (x, deep), 1.0e-5f) << x;
    EXPECT_GT (std::abs (plain (2.0f, deep)), 1.0e4f);

    DriveUnit u (32, { { "b0", 1.0f } }, 48000.0);
    const auto out = u.run (votest::sine (300.0, 48000.0, 24000, 2.0f));
    for (size_t i = 4800; i < out.size(); ++i)
        ASSERT_LE (std::abs (out[i]), 1.2f) << i;
}

//==============================================================================
// Overdrive and distortion

// Settled constant inputs through each mode (flat EQ, mix 1, 0 dB): the curves' own values.
TEST (Overdrive, ModesMapSettledInputsOntoTheirCurves)
{
    struct Case { int mode; float drive, in, out; };
    const Case cases[] = {
        { 0, 1.0f, 1.0f, -0.9510565f },  // OD at full drive folds: sin(1.6 pi)
        { 0, 1.0f, -1.0f, 0.9510565f },
        { 0, 0.0f, 0.8f, 0.8f },         // sin(0.0314 x) / sin(0.0314) is nearly x
        { 1, 0.3f, 0.8f, 0.28f },        // Dist: the high band is 0, 0.35 x clamp (x, +-1.4)
        { 1, 0.9f, -2.0f, -0.49f },
        { 2, 0.0f, 2.0f, 1.0f },         // Satu at drive 0: a hard clip at 1
        { 2, 1.0f, 0.5f, 0.4f },         // at drive 1: x / (1 + x^2) up to 1...
        { 2, 1.0f, -3.0f, -0.5f },       // ...and 0.5 beyond
        { 3, 1.0f, 3.0f, 3.0f },         // any other mode: unshaped
    };
    for (const auto& c : cases)
    {
        DriveUnit u (31, { { "b", (float) c.mode }, { "c0", c.drive } }, 48000.0, 128);
        const auto out = u.run (std::vector<float> (9600, c.in));
        EXPECT_NEAR (out.back(), c.out, 2.0e-4f) << "mode " << c.mode << " drive " << c.drive << " input " << c.in;
        EXPECT_NEAR (u.right.back(), c.out, 2.0e-4f);
    }
}

// OD at drive 0 with the bands at 0 dB is nearly transparent: level and distortion of a 0.5 sine.
TEST (Overdrive, DriveZeroIsNearlyLinear)
{
    const double rate = 48000.0, f0 = 1000.0;
    DriveUnit u (31, {}, rate);
    const auto out = u.run (votest::sine (f0, rate, 48000, 0.5f));
    EXPECT_NEAR (votest::toDb (harmonic (out, f0, 1, rate) / 0.5), 0.0, 0.01);
    EXPECT_LT (votest::toDb (harmonic (out, f0, 3, rate)), -90.0);
}

// Each band box at 0 and 1 gives -10 and +10 dB where its filter acts (unshaped mode).
TEST (Overdrive, EqualiserBandsSpanTenDecibelsEachWay)
{
    struct Case { const char* band; double freq; };
    const Case cases[] = { { "h", 100.0 }, { "g", 976.0 }, { "f", 20000.0 } };
    const double rate = 96000.0;
    for (const auto& c : cases)
        for (float box : { 0.0f, 1.0f })
        {
            DriveUnit u (31, { { "b", 3.0f }, { c.band, box } }, rate, 512);
            const auto out = u.run (votest::sine (c.freq, rate, 96000, 0.1f));
            EXPECT_NEAR (votest::toDb (harmonic (out, c.freq, 1, rate) / 0.1), 20.0 * box - 10.0, 0.35)
                << c.band << " = " << box << " at " << c.freq << " Hz";
        }
}

//==============================================================================
// Lo-fi

// Rate 0.5 holds samples at 8140 Hz (counted against 44100): a 1 kHz sine at 44.1 kHz comes
// back with its strongest image at 8140 - 1000 Hz and another at 8140 + 1000 Hz. Blocks of
// 2205 samples hold a whole number of reduced samples (2205 x 8140 / 44100 = 407), so the
// hold counter that the two channels share starts every channel's block in step.
TEST (Lofi, ReducedRateFoldsImagesAroundIt)
{
    const double rate = 44100.0;
    DriveUnit u (29, { { "c0", 0.5f } }, rate, 2205);
    EXPECT_EQ (LofiEngine::rateOf (0.5f), 8140);
    const auto out = u.run (votest::sine (1000.0, rate, 8192 + 32768, 0.5f));
    EXPECT_EQ (u.disp (51), 8140.0f);
    EXPECT_EQ (u.disp (52), 65536.0f);
    EXPECT_EQ (u.disp (50), 1.0f);

    std::vector<float> tail (out.end() - 32768, out.end());
    for (size_t i = 0; i < tail.size(); ++i)
        tail[i] *= 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) tail.size());
    const auto mags = votest::magnitudeSpectrum (tail, 15);
    const double binHz = rate / 32768.0;
    auto binOf = [&] (double hz) { return (size_t) std::lround (hz / binHz); };
    auto around = [&] (double hz) {
        double m = 0.0;
        for (size_t b = binOf (hz) - 3; b <= binOf (hz) + 3; ++b)
            m = std::max (m, mags[b]);
        return m;
    };

    size_t strongest = binOf (1500.0);
    for (size_t b = binOf (1500.0); b < mags.size(); ++b)
        if (mags[b] > mags[strongest])
            strongest = b;
    EXPECT_NEAR ((double) strongest * binHz, 7140.0, 3.0 * binHz);
    const double fundamental = around (1000.0);
    EXPECT_GT (votest::toDb (around (9140.0) / fundamental), -20.0);
    EXPECT_LT (votest::toDb (around (4000.0) / fundamental), votest::toDb (around (9140.0) / fundamental) - 20.0);
}

// The rate table's ends; the glide reaches its target exactly (so 44100 Hz passes the
// signal untouched); 24000 Hz at a 48 kHz host takes a new sample every 1.8375 samples.
TEST (Lofi, RateEndsGlideArrivalAndSamplingInterval)
{
    EXPECT_EQ (LofiEngine::rateOf (1.0f), 44100);
    EXPECT_EQ (LofiEngine::rateOf (0.00001f), 100);

    VoSrr srr;
    srr.prepare ({ 48000.0, 256, 2 });
    srr.setRate (VoSrr::fullRate, false);
    std::vector<float> l (4800), r (4800);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = std::sin (0.05f * (float) i);
    vo::test::runStereo (srr, l, r, 256); // 0.1 s: the 50 ms glide is over
    EXPECT_EQ (srr.getCurrentRate (0), VoSrr::fullRate);
    EXPECT_EQ (srr.getCurrentRate (1), VoSrr::fullRate);
    std::vector<float> in (1000), l2, r2;
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin (0.3f * (float) i + 1.0f);
    l2 = r2 = in;
    vo::test::runStereo (srr, l2, r2, 256);
    EXPECT_EQ (l2, in);
    EXPECT_EQ (r2, in);

    srr.setRate (24000, true);
    std::vector<float> ramp (48000), other (48000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = other[i] = (float) i;
    vo::test::runStereo (srr, ramp, other, 256);
    int taken = 0;
    for (size_t i = 1; i < ramp.size(); ++i)
        taken += ramp[i] != ramp[i - 1] ? 1 : 0;
    EXPECT_NEAR (48000.0 / taken, 1.8375, 0.001);
}

// Bit depth 0 gives one bit: modes 0 and 1 quantise to whole numbers, mode 2 to halves;
// depth 1 gives 16 bits (mode 2 in steps of 2^-16).
TEST (Lofi, QuantiserStepsByModeAndDepth)
{
    struct Case { int mode; float depth, step; };
    const Case cases[] = { { 0, 0.0f, 1.0f }, { 1, 0.0f, 1.0f }, { 2, 0.0f, 0.5f }, { 2, 1.0f, 1.0f / 65536.0f },
                           { 1, 1.0f, 1.0f / 32768.0f } };
    for (const auto& c : cases)
    {
        VoBitCrusher crusher;
        crusher.prepare ({ 48000.0, 256, 2 });
        crusher.setMode (c.mode);
        crusher.setDepth (c.depth, true);
        std::vector<float> l (2048), r (2048);
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = r[i] = 2.5f * std::sin (0.01f * (float) i);
        const auto in = l;
        vo::test::runStereo (crusher, l, r, 256);
        double err = 0.0;
        for (size_t i = 0; i < l.size(); ++i)
        {
            const float k = l[i] / c.step;
            ASSERT_EQ (k, std::round (k)) << "mode " << c.mode << " depth " << c.depth << " sample " << i;
            err = std::max (err, (double) std::abs (l[i] - in[i]));
        }
        // follows the input within a few steps (and the dead zone around 0 of modes 0 and 1)
        EXPECT_LE (err, 3.0 * c.step + 0.01) << "mode " << c.mode;
    }

    // Mode letters outside 0..2 select the nearest mode: 1 alone may idle after the input stops.
    for (auto [b, tailIsFinite] : { std::pair { 1.0f, false }, { 7.0f, true }, { -4.0f, true } })
    {
        DriveUnit u (29, { { "b", b } });
        EXPECT_EQ (std::isfinite (u.engine->getTailSeconds()), tailIsFinite) << b;
    }
}

// Skipping silence (as the unit does while it rests) leaves the reducer and the quantiser
// where processing that silence would: a copy that processed it and one that skipped it give
// the same samples for the noise that follows, in every mode, at reduced, full and gliding
// rates, over skips of odd lengths and of many blocks.
TEST (Lofi, SkippedSilenceResumesAsProcessedSilence)
{
    const auto noiseBlock = [] (std::vector<float>& l, std::vector<float>& r, uint64_t seed) {
        vo::test::TestRandom rnd (seed);
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = 0.8f * rnd.bipolar();
            r[i] = 0.8f * rnd.bipolar();
        }
    };
    const auto silence = [] (juce::dsp::ProcessorBase& p, int samples) {
        std::vector<float> l ((size_t) samples), r ((size_t) samples);
        vo::test::runStereo (p, l, r, 256);
        return vo::test::allZero (l) && vo::test::allZero (r);
    };
    const auto sameNoiseAfter = [&] (juce::dsp::ProcessorBase& a, juce::dsp::ProcessorBase& b) {
        std::vector<float> la (3000), ra (3000);
        noiseBlock (la, ra, 7);
        auto lb = la, rb = ra;
        vo::test::runStereo (a, la, ra, 256);
        vo::test::runStereo (b, lb, rb, 256);
        return la == lb && ra == rb;
    };

    for (const int mode : { 0, 2, 1 })
        for (const int skip : { 1, 255, 256 * 40 + 17 })
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << ", skip " << skip);
            VoBitCrusher processed;
            processed.prepare ({ 48000.0, 256, 2 });
            processed.setMode (mode);
            processed.setDepth (0.97f, true);
            std::vector<float> l (4800), r (4800);
            noiseBlock (l, r, 3);
            vo::test::runStereo (processed, l, r, 256);
            for (int s = 0; s < 2000 && ! processed.isQuiet(); ++s)
                silence (processed, 256);
            ASSERT_TRUE (processed.isQuiet());
            auto skipped = processed;
            EXPECT_TRUE (silence (processed, skip));
            skipped.skipSilence (skip);
            EXPECT_TRUE (sameNoiseAfter (processed, skipped));
        }

    for (const int hz : { 100, 7919, 24000, VoSrr::fullRate })
        for (const bool gliding : { false, true })
            for (const int skip : { 1, 255, 256 * 40 + 17 })
            {
                SCOPED_TRACE (testing::Message() << hz << " Hz, gliding " << gliding << ", skip " << skip);
                VoSrr processed;
                processed.prepare ({ 48000.0, 256, 2 });
                processed.setRate (hz, true);
                std::vector<float> l (4801), r (4801);
                noiseBlock (l, r, 5);
                vo::test::runStereo (processed, l, r, 256);
                silence (processed, 48000);
                if (gliding)
                    processed.setRate (hz == VoSrr::fullRate ? 9000 : hz + 3001, false);
                auto skipped = processed;
                EXPECT_TRUE (silence (processed, skip));
                skipped.skipSilence (skip);
                EXPECT_TRUE (sameNoiseAfter (processed, skipped));
            }
}

//==============================================================================
// All four

// Power off fades to the dry signal (delayed by the unit's latency, so exactly the input that
// many samples late); the wet path keeps running meanwhile and nothing is reset, so once the
// power is back and the fade is over the output is that of a unit that stayed on.
TEST (DriveUnits, PowerOffFadesToTheAlignedDrySignalAndBackWithoutAReset)
{
    const std::pair<int, Props> units[] = {
        { 29, { { "b", 1.0f }, { "c0", 0.4f }, { "d0", 0.3f } } }, // mode 1: no dither, which differs per unit
        { 30, { { "b", 0.0f }, { "c0", 0.8f } } },
        { 31, { { "b", 1.0f }, { "c0", 0.6f }, { "h", 0.8f } } },
        { 32, { { "b0", 0.7f } } },
    };
    for (const auto& [type, props] : units)
    {
        const double rate = 48000.0;
        DriveUnit on (type, props, rate, 128), switched (type, props, rate, 128);
        const int latency = switched.engine->getNumLatency();
        const auto part = [] (int from) {
            std::vector<float> v (9600);
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = 0.6f * std::sin (0.021f * (float) (from + (int) i)) + 0.3f * std::sin (0.37f * (float) (from + (int) i));
            return v;
        };

        const auto first = part (0);
        on.run (first);
        switched.run (first);
        switched.set ({ { "a", 0.0f } });
        on.run (part (9600));
        const auto off = switched.run (part (9600));
        const auto in = part (9600);
        // The dry path: the input itself, or (with a 2x stage) through the stage's dry path.
        auto whole = first;
        whole.insert (whole.end(), in.begin(), in.end());
        const auto dry = latency == 0 ? whole
                                      : votest::throughStageDryPath (whole, type == 30 ? vo::fx::StageDryPath::stageWithStepMean
                                                                                      : vo::fx::StageDryPath::stage);
        for (size_t i = 4800; i < off.size(); ++i) // past the 0.05 s fade
            ASSERT_NEAR (off[i], dry[first.size() + i], 1.0e-6f) << "type " << type << " sample " << i;

        switched.set ({ { "a", 1.0f } });
        const auto steady = on.run (part (19200));
        const auto back = switched.run (part (19200));
        for (size_t i = 4800; i < back.size(); ++i)
            ASSERT_NEAR (back[i], steady[i], 1.0e-5f) << "type " << type << " sample " << i;
    }
}

// A one-channel block is processed as the left channel of a stereo one (the lo-fi unit at
// its full rate and without dither: its hold counter and its dither differ by design).
TEST (DriveUnits, MonoBlocksFollowTheLeftChannel)
{
    const std::pair<int, Props> units[] = {
        { 29, { { "b", 1.0f }, { "d0", 0.5f } } }, { 30, { { "c0", 0.7f } } }, { 31, { { "c0", 0.7f } } }, { 32, { { "b0", 0.7f } } },
    };
    for (const auto& [type, props] : units)
    {
        DriveUnit stereo (type, props, 48000.0, 64), mono (type, props, 48000.0, 64);
        const auto in = votest::sine (440.0, 48000.0, 2048, 0.8f);
        const auto left = stereo.run (in);
        auto single = in;
        for (size_t start = 0; start < single.size(); start += 64)
        {
            float* ch[] = { single.data() + start };
            juce::dsp::AudioBlock<float> b (ch, 1, 64);
            mono.engine->process (juce::dsp::ProcessContextReplacing<float> (b));
        }
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (single[i], left[i], 1.0e-6f) << "type " << type << " sample " << i;
    }
}

// Display keys: the knobs' modulation offsets in letter order, the wavefolder's modulated
// drive under key 50.
TEST (DriveUnits, PublishModulationOffsetsAndTheFoldDrive)
{
    DriveUnit u (32, { { "b0", 0.3f }, { "b1", 10100.0f }, { "b2", 50.0f }, { "d1", 10100.0f }, { "d2", -100.0f } });
    u.rig.md.modSigMap.set (10100, 0.4f);
    u.run (std::vector<float> (256, 0.0f));
    EXPECT_FLOAT_EQ (u.disp (0), 0.2f);
    EXPECT_FLOAT_EQ (u.disp (1), 0.0f);
    EXPECT_FLOAT_EQ (u.disp (2), -0.4f);
    EXPECT_FLOAT_EQ (u.disp (50), 0.5f);
}
