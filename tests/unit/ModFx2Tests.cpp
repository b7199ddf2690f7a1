// Barber-pole flanger, phaser, dual comb, tremolo/auto-pan and wow-and-flutter units
// (types 19..23), measured from their output against the figures of their design.
#include "ModFx2TestSupport.h"
#include "FxTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/modpitch/VoBbpFlanger.h"
#include "effects/modpitch/VoDualComb.h"
#include "effects/modpitch/VoFlanger.h"

#include <gtest/gtest.h>

#include <cmath>

using vo::test::ModUnitRig;

namespace
{
constexpr int lfo1 = 10100;
constexpr double pi = juce::MathConstants<double>::pi;

// Cutoff of a phaser of `stages` all-pass stages from the frequency of its first resonance.
// Its loop (input minus the delayed, scaled output) peaks where the chain's phase minus one
// sample's phase is -pi: each stage's phase is -2 atan (tan (w / 2) / g), g = tan (pi fc / fs).
double cutoffFromFirstPeak (double peakHz, double fs, int stages)
{
    const double w = 2.0 * pi * peakHz / fs;
    const double g = std::tan (w / 2.0) / std::tan ((pi - w) / (2.0 * stages));
    return fs / pi * std::atan (g);
}

// Lowest frequency (Hz) in [lo, hi] of a local maximum of the magnitude spectrum that lies
// within 3 dB of the band's largest value.
double firstResonance (const std::vector<float>& ir, double fs, double lo, double hi)
{
    constexpr int order = 16;
    const auto mags = votest::magnitudeSpectrum (ir, order);
    const double binHz = fs / (double) (1 << order);
    const auto from = (size_t) std::ceil (lo / binHz), to = std::min (mags.size() - 2, (size_t) (hi / binHz));
    double top = 0.0;
    for (size_t i = from; i <= to; ++i)
        top = std::max (top, mags[i]);
    for (size_t i = from; i <= to; ++i)
        if (mags[i] >= top * 0.7071 && mags[i] >= mags[i - 1] && mags[i] >= mags[i + 1])
        {
            // Parabolic interpolation over the three bins (in dB).
            const double a = votest::toDb (mags[i - 1]), b = votest::toDb (mags[i]), c = votest::toDb (mags[i + 1]);
            const double d = a - 2.0 * b + c;
            return binHz * ((double) i + (d != 0.0 ? 0.5 * (a - c) / d : 0.0));
        }
    return 0.0;
}

// Number of resonance peaks (local maxima standing 6 dB above the dips beside them).
int countResonances (const std::vector<float>& ir, double fs)
{
    constexpr int order = 14;
    const auto mags = votest::magnitudeSpectrum (ir, order);
    const double binHz = fs / (double) (1 << order);
    std::vector<double> db;
    for (auto m : mags)
        db.push_back (votest::toDb (m));
    int peaks = 0;
    double lowSince = db[(size_t) (20.0 / binHz)];
    bool rising = false;
    for (size_t i = (size_t) (20.0 / binHz); i + 1 < db.size(); ++i)
    {
        lowSince = std::min (lowSince, db[i]);
        if (! rising && db[i] > lowSince + 6.0)
            rising = true;
        if (rising && db[i] >= db[i + 1] && db[i] >= db[i - 1])
        {
            // A peak counts once the response has fallen 6 dB after it (or the band ends).
            size_t j = i;
            while (j + 1 < db.size() && db[j + 1] > db[i] - 6.0 && db[j + 1] <= db[i])
                ++j;
            if (j + 1 >= db.size() || db[j + 1] <= db[i] - 6.0)
            {
                ++peaks;
                rising = false;
                lowSince = db[i];
            }
        }
    }
    return peaks;
}

std::vector<float> noise (int n, uint32_t seed, float amp = 0.5f)
{
    vo::test::TestRandom rnd (seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = amp * rnd.bipolar();
    return v;
}
// Runs p over l (and r with two channels) in blocks of `block`, then appends l (and r) to out.
void runInto (juce::dsp::ProcessorBase& p, std::vector<float>& l, std::vector<float>& r, int channels, int block, std::vector<float>& out)
{
    if (channels == 2)
        vo::test::runStereo (p, l, r, block);
    else
        for (size_t start = 0; start < l.size(); start += (size_t) block)
        {
            float* chans[] = { l.data() + start };
            juce::dsp::AudioBlock<float> b (chans, 1, std::min ((size_t) block, l.size() - start));
            p.process (juce::dsp::ProcessContextReplacing<float> (b));
        }
    out.insert (out.end(), l.begin(), l.end());
    if (channels == 2)
        out.insert (out.end(), r.begin(), r.end());
}
} // namespace

//==============================================================================
// Barber-pole flanger

TEST (BbpFlanger, TheThreeWindowsSumToBetweenFourAndFiveThirds)
{
    VoBbpFlanger f;
    const double fs = 48000.0;
    f.prepare ({ fs, 512, 2 });
    f.rate = 0.25f;
    f.depth = 0.0f; // every delay 0: the output is the window sum times the input
    f.feedback = 0.0f;
    f.mix = 1.0f;
    f.tone.setCutoffs (1.0f, 0.49f * (float) fs);
    f.setGainTarget (1.0f);
    f.update();
    f.settle (false);

    auto l = votest::sine (200.0, fs, 4 * (int) fs), r = l;
    const auto x = l;
    vo::test::runStereo (f, l, r, 512);

    double lo = 10.0, hi = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > 0.95f)
        {
            lo = std::min (lo, (double) (l[i] / x[i]));
            hi = std::max (hi, (double) (l[i] / x[i]));
        }
    EXPECT_NEAR (lo, 4.0 / 3.0, 0.01) << "a unit restarting";
    EXPECT_NEAR (hi, 5.0 / 3.0, 0.01) << "a unit mid-ramp";
}

// Each unit's loop runs four samples at a time where its reads lie behind the four writes and
// one at a time elsewhere (blocks shorter than four, delays under four samples): both give
// the same samples. The LFO stands still (its four-lane phases would differ with the block
// length), and the depth glides up from 0 and back: the delays of two units pass through
// every short length, while the third unit's stays at 0.
TEST (BbpFlanger, FourSamplesAtOnceGiveTheSameSamplesAsOneAtATime)
{
    const double fs = 48000.0;
    const auto render = [&] (int block, float feedback) {
        VoBbpFlanger f;
        f.prepare ({ fs, 512, 2 });
        f.rate = 0.0f;
        f.depth = 0.0f;
        f.feedback = feedback;
        f.mix = 0.7f;
        f.direction = 1;
        f.setStereoTarget (0.3f);
        f.setGainTarget (1.0f);
        f.update();
        f.settle (false);
        std::vector<float> out;
        for (const float depth : { 0.06f, 0.0f })
        {
            f.depth = depth;
            f.update();
            auto l = noise (6000, 31), r = noise (6000, 32);
            vo::test::runStereo (f, l, r, block);
            out.insert (out.end(), l.begin(), l.end());
            out.insert (out.end(), r.begin(), r.end());
        }
        return out;
    };
    for (const float feedback : { 0.94f, -0.94f })
    {
        const auto fours = render (512, feedback);
        for (const int block : { 1, 3 })
            EXPECT_EQ (render (block, feedback), fours) << "blocks of " << block << ", feedback " << feedback;
    }
}

// The flanger's loop runs four samples at a time where the reads lie behind the writes (its
// delays are never shorter than 31 samples): in stereo groups of four whose saturations and
// writes follow a group later, in mono runs of one delay's length; blocks of 7 hold a group
// of four and three single samples, and blocks shorter than four run one sample at a time:
// the same samples, in stereo and mono, while the delay, the depth, the feedback and the right
// channel's LFO phase glide and the loop saturates, and with no right offset (the right
// channel then takes the left one's LFO values and delays).
TEST (Flanger, FourSamplesAtOnceGiveTheSameSamplesAsOneAtATime)
{
    const auto render = [] (int block, float feedback, int channels, float stereo) {
        VoFlanger f;
        f.prepare ({ 48000.0, 512, (juce::uint32) channels });
        f.rate = 0.0f;
        f.depth = 1.0f;
        f.feedback = 0.0f;
        f.mix = 0.7f;
        f.delay = 1.0f;
        f.setStereo (stereo);
        f.update();
        std::vector<float> out;
        for (const float delay : { 100.0f, 1.0f })
        {
            f.delay = delay;
            f.feedback = feedback;
            f.update();
            auto l = noise (6000, 41, 1.5f), r = noise (6000, 42, 1.5f);
            runInto (f, l, r, channels, block, out);
        }
        return out;
    };
    for (const float stereo : { 0.25f, 0.0f })
        for (const int channels : { 2, 1 })
            for (const float feedback : { 0.95f, -0.95f })
            {
                const auto fours = render (512, feedback, channels, stereo);
                EXPECT_TRUE (vo::test::allFinite (fours));
                for (const int block : { 1, 3, 7 })
                    EXPECT_EQ (render (block, feedback, channels, stereo), fours)
                        << channels << " channels, blocks of " << block << ", feedback " << feedback << ", stereo " << stereo;
            }
}

TEST (BbpFlanger, RateModulationCountsEightTenths)
{
    // Window sum: three dips per LFO cycle. Rate knob 0.3 + 0.8 x 0.5 = 0.7: 0.9 Hz.
    const double fs = 48000.0;
    ModUnitRig u (19, fs, 256, { { "c0", 0.3f }, { "c1", lfo1 }, { "c2", 100.0f }, { "d0", 0.0f }, { "e0", 0.5f },
                                 { "g0", 0.5f }, { "h0", 1.0f }, { "j", 1.0f } });
    u.rig.md.modSigMap.set (lfo1, 0.5f);

    auto l = votest::sine (100.0, fs, 6 * (int) fs), r = l;
    u.render (l, &r);
    const auto env = vo::test::peakEnvelope (l, 480, (int) fs / 2); // one point per 100 Hz cycle
    const double dips = vo::test::dominantFrequency ({ env.begin(), env.end() }, 100.0, 1.0, 6.0, 0.01);
    EXPECT_NEAR (dips / 3.0, 0.1 + 2.9 * (std::pow (64.0, 0.7) - 1.0) / 63.0, 0.02);
    EXPECT_FLOAT_EQ (u.disp (0), 0.5f) << "the offset is published unscaled";
}

TEST (BbpFlanger, FallingDelaysRaiseThePitchAndRisingOnesLowerIt)
{
    // Depth 1 (0..6 ms per cycle) at about 1 Hz: a 1 kHz tone moves by about 6 Hz, up while
    // the delays fall (direction 0), down while they rise.
    const double fs = 48000.0;
    const double rateHz = 0.1 + 2.9 * (std::pow (64.0, 0.727) - 1.0) / 63.0;
    for (const int direction : { 0, 1 })
    {
        ModUnitRig u (19, fs, 256, { { "b", direction }, { "c0", 0.727f }, { "d0", 1.0f }, { "e0", 0.5f },
                                     { "h0", 1.0f }, { "j", 1.0f } });
        auto l = votest::sine (1000.0, fs, 2 * (int) fs), r = l;
        u.render (l, &r);
        const std::vector<float> settled (l.begin() + (int) fs / 2, l.end());
        const double shift = vo::test::dominantFrequency (settled, fs, 980.0, 1020.0, 0.1) - 1000.0;
        EXPECT_NEAR (shift, (direction == 0 ? 1.0 : -1.0) * 6.0e-3 * rateHz * 1000.0, 0.5) << "direction " << direction;
    }
}

//==============================================================================
// Phaser

TEST (Phaser, StageLetterGivesTwoIPlusFourStages)
{
    // Fully wet, each pair of stages adds one resonance of the loop.
    const double fs = 48000.0;
    struct Case { float letter; int stages; };
    for (const auto c : { Case { 0, 4 }, Case { 1, 6 }, Case { 2, 8 }, Case { 3, 10 }, Case { 4, 12 },
                          Case { 7, 12 }, Case { -1, 4 } })
    {
        ModUnitRig u (20, fs, 512, { { "c0", 0.0f }, { "e0", 0.0f }, { "d0", 0.3f }, { "i", c.letter } });
        auto l = vo::test::impulseAt (8192, 0, 0.01f), r = l;
        u.render (l, &r);
        EXPECT_EQ (countResonances (l, fs), c.stages / 2) << "stage letter " << c.letter;
    }
}

TEST (Phaser, DefaultSweepRunsFromOneKilohertzTo3310Hz)
{
    // A slow LFO (0.05 Hz) and the right channel half a cycle on: left at the bottom of
    // the sweep, right at its top, for the first 8192 samples.
    const double fs = 44100.0;
    ModUnitRig u (20, fs, 512, { { "c0", 0.0f }, { "g0", 1.0f } });
    auto l = vo::test::impulseAt (8192, 0, 0.01f), r = l;
    u.render (l, &r);
    EXPECT_NEAR (cutoffFromFirstPeak (firstResonance (l, fs, 50.0, 20000.0), fs, 4), 1000.0, 10.0);
    EXPECT_NEAR (cutoffFromFirstPeak (firstResonance (r, fs, 50.0, 20000.0), fs, 4), 3310.0, 33.0);
}

TEST (Phaser, SweepTopIs049OfTheRateAt22050Hz)
{
    const double fs = 22050.0;
    ModUnitRig u (20, fs, 512, { { "c0", 0.0f }, { "d0", 1.0f } });
    auto l = vo::test::impulseAt (8192, 0, 0.01f), r = l;
    u.render (l, &r);
    EXPECT_NEAR (cutoffFromFirstPeak (firstResonance (l, fs, 50.0, 11000.0), fs, 4), 10804.5, 60.0);
}

TEST (Phaser, CutoffsMoveEveryFourthSampleOfTheStreamWhateverTheBlocks)
{
    // A fast, deep sweep: moving the control points by one sample would change the output.
    const double fs = 48000.0;
    std::initializer_list<std::pair<const char*, juce::var>> props { { "c0", 1.0f }, { "e0", 1.0f }, { "d0", 0.2f } };
    ModUnitRig steady (20, fs, 64, props), odd (20, fs, 64, props);
    auto l1 = noise (9000, 3), r1 = noise (9000, 4);
    auto l2 = l1, r2 = r1;
    vo::test::renderPattern (steady, l1, r1, { 64 });
    vo::test::renderPattern (odd, l2, r2, { 1, 3, 5 });
    for (size_t i = 0; i < l1.size(); ++i)
    {
        ASSERT_NEAR (l1[i], l2[i], 2.0e-5f) << "sample " << i;
        ASSERT_NEAR (r1[i], r2[i], 2.0e-5f) << "sample " << i;
    }
}

TEST (Phaser, ShapeLetterIsLimitedToItsTwoTables)
{
    const double fs = 48000.0;
    auto run = [fs] (float shape) {
        ModUnitRig u (20, fs, 128, { { "b", shape }, { "c0", 0.8f } });
        auto l = noise (4800, 5), r = noise (4800, 6);
        u.render (l, &r);
        return l;
    };
    EXPECT_EQ (run (5.0f), run (1.0f));
    EXPECT_EQ (run (-2.0f), run (0.0f));
    EXPECT_NE (run (0.0f), run (1.0f));
}

//==============================================================================
// Dual comb

namespace
{
// Arrival of the first echo of an impulse fed after the 2560-sample mute-in: the energy
// centroid around the largest output between half and one and a half times the expected
// delay after the impulse.
double echoDelay (const std::vector<float>& y, int at, double expected)
{
    const auto from = (size_t) at + (size_t) (0.5 * expected), to = (size_t) at + (size_t) (1.5 * expected);
    size_t best = from;
    for (size_t i = from; i < to && i < y.size(); ++i)
        if (std::abs (y[i]) > std::abs (y[best]))
            best = i;
    double sum = 0.0, weighted = 0.0;
    for (size_t i = best - 3; i <= best + 3 && i < y.size(); ++i)
    {
        sum += (double) y[i] * y[i];
        weighted += (double) y[i] * y[i] * (double) i;
    }
    return weighted / sum - at;
}

// The loop's state enters comb 1 in the sample after it is formed, and the loop's low-pass
// adds about half a sample: an echo of delay d arrives d + 1.5 samples after the impulse.
constexpr double loopExtra = 1.5;
} // namespace

TEST (DualComb, DelayKnobSpansOneTo35MillisecondsOr300WithLong)
{
    const double fs = 44100.0;
    struct Case { float knob; bool longRange; double ms; };
    for (const auto c : { Case { 0.0f, false, 1.0 }, Case { 1.0f, false, 34.96 }, Case { 1.0f, true, 299.69 } })
    {
        // Comb 2 as long as it goes, so its own echo comes later.
        ModUnitRig u (21, fs, 512, { { "e0", c.knob }, { "b", c.longRange ? 1 : 0 }, { "f0", 1.0f }, { "c", 1 },
                                     { "i0", 0.5f }, { "j0", 1.0f } });
        const int at = 3000;
        const double expected = c.ms * 0.001 * fs;
        auto l = vo::test::impulseAt (at + (int) (2 * expected) + 64, at), r = l;
        u.render (l, &r);
        EXPECT_NEAR (echoDelay (l, at, expected), expected + loopExtra, 1.0) << c.ms << " ms";
    }
}

TEST (DualComb, CrossFeedbackFeedsTheOtherChannelWithTheRightCombTenPerCentLonger)
{
    const double fs = 44100.0;
    ModUnitRig u (21, fs, 512, { { "e0", 1.0f }, { "f0", 1.0f }, { "c", 1 }, { "d", 1 }, { "j0", 1.0f } });
    const int at = 3000;
    const double d1 = 0.03496 * fs;
    auto l = vo::test::impulseAt (at + (int) (3 * d1), at);
    auto r = vo::test::constant ((int) l.size(), 0.0f); // a silent right channel
    u.render (l, &r);
    EXPECT_NEAR (echoDelay (r, at, 1.1 * d1), 1.1 * d1 + loopExtra, 1.0) << "the left impulse comes out on the right";
    EXPECT_NEAR (echoDelay (l, at, 2.1 * d1), 2.1 * d1 + 2.0 * loopExtra, 2.0) << "and back on the left after both combs";
}

TEST (DualComb, LoopIsCutFor2560SamplesAfterAReset)
{
    for (const int block : { 64, 512 })
    {
        ModUnitRig u (21, 48000.0, block, { { "e0", 0.0f }, { "g0", 1.0f }, { "i0", 0.5f }, { "j0", 1.0f } });
        auto l = noise (4096, 7), r = noise (4096, 8);
        const auto x = l;
        u.render (l, &r);
        for (int i = 0; i < 2560; ++i)
            ASSERT_NEAR (l[(size_t) i], 0.3f * x[(size_t) i], 1.0e-6f) << "sample " << i << ", blocks of " << block;
        double diff = 0.0;
        for (size_t i = 2560; i < 4096; ++i)
            diff = std::max (diff, (double) std::abs (l[i] - 0.3f * x[i]));
        EXPECT_GT (diff, 0.05) << "the loop engages after the mute-in";

        u.engine->reset();
        l = noise (2560, 9);
        r = l;
        const auto x2 = l;
        u.render (l, &r);
        for (int i = 0; i < 2560; ++i)
            ASSERT_NEAR (l[(size_t) i], 0.3f * x2[(size_t) i], 1.0e-6f) << "after reset, sample " << i;
    }
}

// The loop runs in runs of frames whose reads in both combs lie behind the run's writes (one
// frame at a time where a delay is shorter than four samples): the same samples as the frame
// loop, in stereo and mono, with and without cross feedback, while the delays glide up from 0
// after preparing, jump between 1 ms and Long's 300 ms, and stand (settled), and the loop
// saturates.
TEST (DualComb, RunsOfFramesGiveTheSameSamplesAsOneFrameAtATime)
{
    struct Setting { float delay1, delay2; bool long1, long2, settle = false; };
    const auto render = [] (bool frameLoopOnly, int channels, bool cross, int block) {
        VoDualComb c;
        c.setFrameLoopOnly (frameLoopOnly);
        c.prepare ({ 48000.0, 512, (juce::uint32) channels });
        c.crossFeedback = cross;
        c.setFeedbackTarget (0.995f);
        c.setToneTarget (0.5f);
        c.setGainTarget (1.0f);
        c.setWet (0.7f);
        std::vector<float> out;
        uint32_t seed = 50;
        for (const auto s : { Setting { 0.0f, 0.0f, false, false }, Setting { 1.0f, 0.3f, true, false },
                              Setting { 0.0f, 1.0f, false, true }, Setting { 0.4f, 0.0f, true, false },
                              Setting { 0.0f, 0.1f, false, false, true }, Setting { 0.7f, 0.5f, true, false, true } })
        {
            c.delay1 = s.delay1;
            c.delay2 = s.delay2;
            c.long1 = s.long1;
            c.long2 = s.long2;
            if (s.settle)
                c.settle (false);
            auto l = noise (7000, ++seed, 1.5f), r = noise (7000, ++seed, 1.5f);
            runInto (c, l, r, channels, block, out);
        }
        return out;
    };
    for (const int channels : { 2, 1 })
        for (const bool cross : { false, true })
            for (const int block : { 512, 100 })
            {
                const auto frames = render (true, channels, cross, block);
                ASSERT_TRUE (vo::test::allFinite (frames));
                EXPECT_EQ (render (false, channels, cross, block), frames)
                    << channels << " channels, cross feedback " << cross << ", blocks of " << block;
            }
}

//==============================================================================
// Tremolo and auto-pan

TEST (TrePan, RateIsTempoSyncedByDefaultAndFree1p8976HzAtHalf)
{
    const double fs = 48000.0;
    struct Case { juce::var sync; double hz; };
    for (const auto c : { Case { juce::var(), 1.0 }, Case { 0, 1.8976 } }) // 120 BPM, half a bar
    {
        ModUnitRig u (22, fs, 256);
        if (! c.sync.isVoid())
            u.set ("b", c.sync);
        auto l = vo::test::constant (4 * (int) fs, 1.0f), r = l;
        u.render (l, &r);
        std::vector<float> m;
        for (size_t i = 0; i < l.size(); i += 48)
            m.push_back (l[i]);
        EXPECT_NEAR (vo::test::dominantFrequency (m, 1000.0, 0.5, 3.0, 0.001), c.hz, 0.01);
    }
}

TEST (TrePan, HalfCycleOffsetPansInAntiphaseWithAConstantSum)
{
    const double fs = 48000.0;
    ModUnitRig u (22, fs, 256, { { "g0", 0.5f } });
    auto l = vo::test::constant ((int) fs, 1.0f), r = l;
    u.render (l, &r);
    float lo = 2.0f, hi = -2.0f, swing = 0.0f;
    for (size_t i = 0; i < l.size(); ++i)
    {
        lo = std::min (lo, l[i] + r[i]);
        hi = std::max (hi, l[i] + r[i]);
        swing = std::max (swing, std::abs (l[i] - r[i]));
    }
    EXPECT_NEAR (lo, 1.0f, 2.0e-3f);
    EXPECT_NEAR (hi, 1.0f, 2.0e-3f);
    EXPECT_GT (swing, 0.99f) << "full left to full right";

    ModUnitRig trem (22, fs, 256);
    l = vo::test::constant ((int) fs, 1.0f);
    r = l;
    trem.render (l, &r);
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_NEAR (l[i], r[i], 1.0e-3f) << "no offset: a tremolo";
}

TEST (TrePan, DepthZeroLeavesTheSignalPracticallyDry)
{
    ModUnitRig u (22, 48000.0, 256, { { "d0", 0.0f } });
    auto l = noise (48000, 11), r = noise (48000, 12);
    const auto x = l;
    u.render (l, &r);
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_NEAR (l[i], x[i], 0.01f);
}

TEST (TrePan, WaveIndexIsLimitedToItsFourTablesAndPublished)
{
    auto run = [] (float wave, float* published = nullptr) {
        ModUnitRig u (22, 48000.0, 256, { { "i", wave }, { "b", 0 } });
        auto l = vo::test::constant (24000, 1.0f), r = l;
        u.render (l, &r);
        if (published != nullptr)
            *published = u.disp (51);
        return l;
    };
    float shown = -1.0f;
    EXPECT_EQ (run (9.0f, &shown), run (3.0f));
    EXPECT_EQ (shown, 3.0f);
    EXPECT_EQ (run (-3.0f, &shown), run (0.0f));
    EXPECT_EQ (shown, 0.0f);
    EXPECT_NE (run (2.0f), run (3.0f));
}

TEST (TrePan, SyncedWaveFollowsTheHostFromTheSecondBlockUnlessTheRateIsModulated)
{
    // 120 BPM, rate 0.5: half a bar, 1 Hz, one cycle per two beats. At 1.25 beats the
    // phase is 0.625: the sine's m = 0.5 + 0.5 sin (2 pi 0.625).
    for (const bool modulated : { false, true })
    {
        ModUnitRig u (22, 48000.0, 256);
        if (modulated)
        {
            u.set ("c1", lfo1);
            u.set ("c2", 1.0f);
        }
        u.rig.md.bpm = 120.0f;
        u.rig.md.isPlaying = true;
        auto l = vo::test::constant (256, 1.0f), r = l;
        u.render (l, &r);
        u.rig.md.ppqPos = 1.25f;
        l = vo::test::constant (256, 1.0f);
        r = l;
        u.render (l, &r);
        const double locked = 0.5 + 0.5 * std::sin (2.0 * pi * (0.625 + 1.0 / 48000.0));
        if (modulated)
            EXPECT_GT (std::abs (l[0] - locked), 0.1) << "a modulated rate runs free";
        else
            EXPECT_NEAR (l[0], locked, 2.0e-3);
    }
}

TEST (TrePan, PublishesItsWaveAndBaseValuesWhilePowered)
{
    ModUnitRig u (22, 48000.0, 64, { { "i", 1 }, { "d0", 0.6f }, { "e0", 0.3f }, { "f0", 0.2f }, { "g0", 0.1f } });
    auto l = vo::test::constant (64, 1.0f), r = l;
    u.render (l, &r);
    EXPECT_EQ (u.disp (50), 1.0f);
    EXPECT_EQ (u.disp (51), 1.0f);
    EXPECT_FLOAT_EQ (u.disp (52), 0.1f);
    EXPECT_FLOAT_EQ (u.disp (53), 0.2f);
    EXPECT_FLOAT_EQ (u.disp (54), 0.3f);
    EXPECT_FLOAT_EQ (u.disp (55), 0.6f);

    u.set ("a", 0);
    u.set ("i", 3);
    u.rig.md.fxDispSigMap.set (u.fxId * 100 + 50, 0.0f);
    u.render (l, &r);
    EXPECT_EQ (u.disp (50), 1.0f) << "the new-data flag comes power on or off";
    EXPECT_EQ (u.disp (51), 1.0f) << "the rest keeps its last value while off";
}

//==============================================================================
// Wow and flutter

namespace
{
// The unit's delay in samples per sample: the input is the ramp x[n] = n, which linear
// interpolation delays exactly.
std::vector<float> delayTrace (ModUnitRig& u, int n)
{
    std::vector<float> l ((size_t) n);
    for (int i = 0; i < n; ++i)
        l[(size_t) i] = (float) i;
    auto r = l;
    u.render (l, &r);
    for (int i = 0; i < n; ++i)
        l[(size_t) i] = (float) i - l[(size_t) i];
    return l;
}
} // namespace

TEST (WowFlutter, FullDepthSwingsTheDelayFromZeroTo220p5SamplesAtTheWowRate)
{
    const double fs = 44100.0;
    ModUnitRig u (23, fs, 512, { { "d0", 1.0f }, { "f0", 0.0f } });
    const auto d = delayTrace (u, 8 * (int) fs);
    const std::vector<float> settled (d.begin() + (int) fs / 2, d.end());
    EXPECT_NEAR (*std::max_element (settled.begin(), settled.end()), 220.5f, 1.5f);
    EXPECT_NEAR (*std::min_element (settled.begin(), settled.end()), 0.0f, 1.0f);

    std::vector<float> slow;
    for (size_t i = 0; i < settled.size(); i += 441)
        slow.push_back (settled[i]);
    const double wowHz = 0.3 + 5.7 * (std::pow (64.0, 0.3) - 1.0) / 63.0;
    EXPECT_NEAR (vo::test::dominantFrequency (slow, 100.0, 0.1, 3.0, 0.002), wowHz, 0.02);
}

TEST (WowFlutter, FlutterBendsTheWowAtItsRate)
{
    // The flutter phase-modulates the wow sine: sidebands at the flutter rate +- the wow rate.
    const double fs = 44100.0;
    const double wowHz = 0.3 + 5.7 * (std::pow (64.0, 0.3) - 1.0) / 63.0;
    const double flutterHz = 7.0 + 73.0 * (std::pow (64.0, 0.2) - 1.0) / 63.0;
    ModUnitRig u (23, fs, 512, { { "d0", 1.0f }, { "e0", 0.2f }, { "f0", 1.0f } });
    const auto d = delayTrace (u, 4 * (int) fs);
    std::vector<float> trace;
    for (size_t i = (size_t) fs / 2; i < d.size(); i += 44)
        trace.push_back (d[i]);
    const double side = vo::test::dominantFrequency (trace, fs / 44.0, 4.0, 20.0, 0.01);
    EXPECT_NEAR (std::abs (side - flutterHz), wowHz, 0.05) << "sideband at " << side;
}

TEST (WowFlutter, PowerOffGlidesTheDepthToZeroOver50Milliseconds)
{
    // Slowest wow: at a quarter cycle (0.83 s) the delay is at its top; then power off.
    const double fs = 44100.0;
    ModUnitRig u (23, fs, 441, { { "c0", 0.0f }, { "d0", 1.0f }, { "f0", 0.0f } });
    const int offAt = (int) (0.25 / 0.3 * fs);
    const auto before = delayTrace (u, offAt);
    const float top = before.back();
    ASSERT_GT (top, 200.0f);
    EXPECT_NEAR (u.disp (50), 0.25f, 0.01f) << "the wow phase is published";

    u.set ("a", 0);
    std::vector<float> l ((size_t) u.samples (0.2));
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = (float) (offAt + (int) i);
    auto r = l;
    u.render (l, &r);
    auto delayAt = [&] (double s) { const auto i = (size_t) u.samples (s); return (float) (offAt + (int) i) - l[i]; };
    EXPECT_GT (delayAt (0.01), 0.6f * top) << "no jump";
    EXPECT_LT (delayAt (0.025), 0.8f * top);
    EXPECT_LT (delayAt (0.15), 0.5f) << "back at no delay";
}

//==============================================================================
// All five

TEST (ModFx2Units, PowerOffFadesToDryAndPowerOnFadesTheWetBackIn)
{
    // The units with a dry/wet mixer, fully wet: off, the output becomes the input within
    // 0.05 s; on again, it starts from the input and is wet again after 0.05 s.
    struct Case { int type; const char* mix; };
    for (const auto c : { Case { 19, "h0" }, Case { 20, "h0" }, Case { 21, "j0" }, Case { 22, "d0" } })
    {
        const double fs = 48000.0;
        ModUnitRig u (c.type, fs, 64, { { c.mix, 1.0f } });
        auto l = noise (u.samples (0.2), 15), r = noise (u.samples (0.2), 16);
        u.render (l, &r);

        u.set ("a", 0);
        l = noise (u.samples (0.1), 17);
        r = noise (u.samples (0.1), 18);
        auto x = l;
        u.render (l, &r);
        for (size_t i = (size_t) u.samples (0.051); i < l.size(); ++i)
            ASSERT_EQ (l[i], x[i]) << "type " << c.type << ": dry while off, sample " << i;

        u.set ("a", 1);
        l = noise (u.samples (0.1), 19);
        r = noise (u.samples (0.1), 20);
        x = l;
        u.render (l, &r);
        for (size_t i = 0; i < 16; ++i)
            ASSERT_NEAR (l[i], x[i], 0.05f) << "type " << c.type << ": no jump at power on, sample " << i;
        double wet = 0.0;
        for (size_t i = (size_t) u.samples (0.06); i < l.size(); ++i)
            wet = std::max (wet, (double) std::abs (l[i] - x[i]));
        EXPECT_GT (wet, 0.1) << "type " << c.type << ": wet again";
    }
}

TEST (ModFx2Units, AMonoBlockIsTheLeftChannelOfAStereoBlock)
{
    for (const int type : { 19, 20, 21, 22, 23 })
    {
        ModUnitRig stereo (type, 48000.0, 128, { { "g0", 0.7f } }), mono (type, 48000.0, 128, { { "g0", 0.7f } });
        auto l = noise (9600, 13), r = noise (9600, 14);
        auto m = l;
        stereo.render (l, &r);
        mono.render (m);
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_NEAR (m[i], l[i], 1.0e-6f) << "type " << type << ", sample " << i;
    }
}

TEST (ModFx2Units, TailEstimateCoversTheLongestRinging)
{
    // Settings that ring longest (most feedback, longest loops, +12 dB where there is a
    // gain knob), fully wet: after an impulse and the estimated tail, silence.
    struct Case { int type; std::initializer_list<std::pair<const char*, juce::var>> props; };
    const Case cases[] = {
        { 19, { { "d0", 1.0f }, { "e0", 1.0f }, { "g0", 1.0f }, { "h0", 1.0f } } },
        { 19, { { "d0", 1.0f }, { "e0", 0.0f }, { "g0", 1.0f }, { "h0", 1.0f } } },
        { 20, { { "d0", 0.0f }, { "e0", 0.0f }, { "f0", 1.0f }, { "i", 4 } } },
        { 20, { { "d0", 1.0f }, { "e0", 0.0f }, { "f0", 1.0f }, { "i", 4 } } },
        { 21, { { "e0", 1.0f }, { "f0", 1.0f }, { "g0", 0.2f }, { "h0", 0.5f }, { "i0", 1.0f }, { "j0", 1.0f } } },
        { 21, { { "e0", 0.0f }, { "f0", 1.0f }, { "g0", 0.05f }, { "h0", 0.1f }, { "i0", 1.0f }, { "j0", 1.0f } } },
        { 21, { { "e0", 0.0f }, { "f0", 0.0f }, { "g0", 0.6f }, { "h0", 1.0f }, { "i0", 1.0f }, { "j0", 1.0f } } },
    };
    for (const auto& c : cases)
    {
        ModUnitRig u (c.type, 48000.0, 512, c.props);
        const double tail = u.engine->getTailSeconds();
        ASSERT_TRUE (std::isfinite (tail) && tail < 30.0) << "type " << c.type;
        auto l = vo::test::impulseAt (4096 + u.samples (tail), 4096), r = l;
        u.render (l, &r);
        auto sl = vo::test::constant (u.samples (0.2), 0.0f), sr = sl;
        u.render (sl, &sr);
        float peak = 0.0f;
        for (size_t i = 0; i < sl.size(); ++i)
            peak = std::max ({ peak, std::abs (sl[i]), std::abs (sr[i]) });
        EXPECT_LT (peak, 1.0e-6f) << "type " << c.type << ", tail " << tail << " s";
    }
}
