#include "FxTestRig.h"
#include "FxTestSupport.h"
#include "effects/DelayRing.h"
#include "effects/FxCommon.h"
#include "effects/modpitch/VoChorus.h"
#include "effects/modpitch/VoGrainShifter5.h"
#include "effects/modpitch/VoWowFlutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
using vo::test::allFinite;
using vo::test::runStereo;

constexpr double twoPi = juce::MathConstants<double>::twoPi;

std::vector<float> sine (double hz, double rate, size_t n)
{
    std::vector<float> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (float) std::sin (twoPi * hz * (double) i / rate);
    return v;
}

// Frequency of the strongest spectral peak of the last 2^15 samples (Hann window,
// parabolic interpolation of the log magnitude).
double peakFrequency (const std::vector<float>& x, double rate)
{
    constexpr int order = 15, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> buf (2 * size, 0.0f);
    const auto offset = x.size() - (size_t) size;
    for (int i = 0; i < size; ++i)
        buf[(size_t) i] = x[offset + (size_t) i] * (float) (0.5 - 0.5 * std::cos (twoPi * i / size));
    fft.performFrequencyOnlyForwardTransform (buf.data());

    int best = 1;
    for (int k = 2; k < size / 2 - 1; ++k)
        if (buf[(size_t) k] > buf[(size_t) best])
            best = k;
    const auto a = std::log (buf[(size_t) best - 1] + 1e-20), b = std::log (buf[(size_t) best] + 1e-20),
               c = std::log (buf[(size_t) best + 1] + 1e-20);
    const auto shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return ((double) best + shift) * rate / size;
}

// Magnitude of the component at `hz` (single-bin DFT over the whole signal).
double componentAt (const std::vector<double>& x, double hz, double rate)
{
    std::complex<double> acc;
    for (size_t i = 0; i < x.size(); ++i)
        acc += x[i] * std::polar (1.0, -twoPi * hz * (double) i / rate);
    return 2.0 * std::abs (acc) / (double) x.size();
}

//==============================================================================
struct ChorusSetup
{
    float rate = 1.0f, depth = 0.25f, mix = 0.5f, delayMs = 7.0f, stereo = 0.0f;
};

void setUpChorus (VoChorus& chorus, const ChorusSetup& s, double fs, int block)
{
    chorus.rate = s.rate;
    chorus.depth = s.depth;
    chorus.mix = s.mix;
    chorus.delay = s.delayMs;
    chorus.feedback = 0.0f;
    chorus.setStereoOffset (s.stereo);
    chorus.prepare ({ fs, (juce::uint32) block, 2 }); // update + reset: every glide at its target
}

//==============================================================================
// The delay of a wobbled channel, probed with a ramp: linear interpolation reproduces a
// ramp exactly, so input index minus output value is the delay in samples.
std::vector<double> wowDelayTrace (VoWowFlutter& wf, double fs, size_t n)
{
    std::vector<float> l (n), r (n);
    for (size_t i = 0; i < n; ++i)
        l[i] = r[i] = (float) i;
    runStereo (wf, l, r, 512);
    std::vector<double> d (n);
    for (size_t i = 0; i < n; ++i)
        d[i] = (double) i - (double) l[i];
    juce::ignoreUnused (fs);
    return d;
}

void setUpWow (VoWowFlutter& wf, double fs, float wowHz, float flutterHz, float depth, float index)
{
    wf.prepare ({ fs, 512, 2 });
    wf.setWowRateHz (wowHz);
    wf.setFlutterRateHz (flutterHz);
    wf.setDepth (depth);
    wf.setFlutterIndex (index);
    wf.reset(); // rates, depth and index at their targets, both waves at phase 0
}
} // namespace

//==============================================================================
TEST (VoChorusTest, MixZeroPassesTheDryInput)
{
    VoChorus chorus;
    setUpChorus (chorus, { 3.0f, 1.0f, 0.0f, 20.0f, 0.5f }, 48000.0, 256);

    juce::Random rng (11);
    std::vector<float> l (48000), r (48000);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = rng.nextFloat() * 2.0f - 1.0f;
        r[i] = rng.nextFloat() * 2.0f - 1.0f;
    }
    const auto dryL = l, dryR = r;
    runStereo (chorus, l, r, 256);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_FLOAT_EQ (l[i], dryL[i]) << i;
        ASSERT_FLOAT_EQ (r[i], dryR[i]) << i;
    }
}

TEST (VoChorusTest, DelaySweepsUpFromTheSettingByDepthTimesFiveMs)
{
    // 2 Hz sine LFO at full depth, 7 ms delay, channels half a cycle apart, wet only.
    constexpr double fs = 48000.0;
    VoChorus chorus;
    setUpChorus (chorus, { 2.0f, 1.0f, 1.0f, 7.0f, 0.5f }, fs, 256);

    // One click every 1024 samples; the echo's position in each window is the delay.
    constexpr int period = 1024, clicks = 90;
    std::vector<float> l ((size_t) period * clicks, 0.0f), r (l);
    for (int k = 0; k < clicks; ++k)
        l[(size_t) (k * period)] = r[(size_t) (k * period)] = 1.0f;
    runStereo (chorus, l, r, 256);

    const double base = 7.0 * fs / 1000.0, swing = 5.0 * 0.99999 * fs / 1000.0; // 336, 240 samples
    double minL = 1e9, maxL = 0;
    for (int k = 0; k < clicks; ++k)
    {
        auto lagOf = [&] (const std::vector<float>& y)
        {
            const auto* w = y.data() + (size_t) (k * period);
            int best = 20;
            for (int i = 20; i < period; ++i)
                if (std::abs (w[i]) > std::abs (w[best]))
                    best = i;
            return best;
        };
        const int lagL = lagOf (l), lagR = lagOf (r);
        // The delay is read when the echo leaves: LFO phase 2 Hz x that time, the right
        // channel half a cycle on.
        auto expected = [&] (int lag, double offset)
        {
            const double t = (k * period + lag) / fs;
            return base + swing * (0.5 + 0.5 * std::sin (twoPi * (2.0 * t - 0.25 + offset)));
        };
        EXPECT_NEAR (lagL, expected (lagL, 0.0), 1.5) << "click " << k;
        EXPECT_NEAR (lagR, expected (lagR, 0.5), 1.5) << "click " << k;
        minL = std::min (minL, (double) lagL);
        maxL = std::max (maxL, (double) lagL);
    }
    EXPECT_NEAR (minL, base, 2.0);
    EXPECT_NEAR (maxL, base + swing, 2.0);
}

TEST (VoChorusTest, HostileInputGivesFiniteOutput)
{
    VoChorus chorus;
    chorus.feedback = 0.99f;
    setUpChorus (chorus, { 3.0f, 1.0f, 1.0f, 100.0f, 0.5f }, 192000.0, 512);
    auto l = vo::test::hostileSignal (96000);
    std::vector<float> r (l.rbegin(), l.rend());
    runStereo (chorus, l, r, 512);
    EXPECT_TRUE (allFinite (l) && allFinite (r));
    EXPECT_GE (chorus.getMaxDelaySamples(), (int) (0.105 * 192000.0)); // 100 ms + full sweep fits
}

//==============================================================================
TEST (VoGrainShifter5Test, ShiftsASineByThePitchRatio)
{
    struct Case { float semitones; };
    const Case cases[] = { { 12.0f }, { -12.0f }, { 7.0f }, { 24.0f } };
    constexpr double fs = 44100.0, f0 = 440.0;
    for (const auto& c : cases)
    {
        VoGrainShifter5 shifter;
        shifter.setPitchTarget (std::pow (2.0f, c.semitones / 12.0f) - 1.0f);
        shifter.setGrainTarget (0.5f); // 77.5 ms grains
        shifter.prepare ({ fs, 512, 2 });

        auto l = sine (f0, fs, 65536), r = l;
        runStereo (shifter, l, r, 512);
        const auto ratio = peakFrequency (l, fs) / f0;
        EXPECT_NEAR (ratio, std::pow (2.0, c.semitones / 12.0), 0.01 * ratio) << c.semitones;
        EXPECT_EQ (l, r);
    }
}

TEST (VoGrainShifter5Test, NoShiftIsAHalfGrainDelay)
{
    // Phase 0 and no shift: head 1 sits at the silent window edge, head 2 at the window's
    // peak, L / 2 = 38.75 ms back.
    constexpr double fs = 44100.0;
    VoGrainShifter5 shifter;
    shifter.setPitchTarget (0.0f);
    shifter.setGrainTarget (0.5f);
    shifter.prepare ({ fs, 512, 1 });

    std::vector<float> y (4096);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = shifter.processSample (i == 0 ? 1.0f : 0.0f, 0);

    const auto delay = 0.5 * 0.0775 * fs; // 1708.875 samples
    const auto whole = (size_t) delay;
    EXPECT_NEAR (y[whole], 1.0 - (delay - (double) whole), 1e-3);
    EXPECT_NEAR (y[whole + 1], delay - (double) whole, 1e-3);
    double rest = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
        if (i != whole && i != whole + 1)
            rest += std::abs (y[i]);
    EXPECT_LT (rest, 1e-6);
}

// The four ways of driving the shifter (sample by sample, a block in place, and the frame
// and run calls of the grain delay's loop, channel after channel) give the same samples:
// while the pitch and the grain glide, with blocks that split the four-sample control steps,
// with the grain phase standing (no shift) or stepping through its wraps, and long enough
// for the reads to pass the end of the shifter's memory many times.
TEST (VoGrainShifter5Test, SampleBlockAndFrameCallsAgree)
{
    struct Case
    {
        const char* name;
        double rate;
        float pitchFrom, grainFrom, pitchTo, grainTo; // both glide over the first 1000 samples
        size_t samples;
    };
    const Case cases[] = {
        { "gliding", 48000.0, 0.5f, 0.2f, -0.4f, 0.9f, 20000 },
        { "no shift, the phase stands", 44100.0, 0.0f, 0.5f, 0.0f, 0.5f, 60000 },
        { "gliding to no shift", 48000.0, 0.3f, 0.1f, 0.0f, 1.0f, 60000 },
        { "an octave down, short grains", 48000.0, -0.5f, 0.0f, -0.5f, 0.0f, 60000 },
        { "two octaves up, short grains", 96000.0, 3.0f, 0.05f, 3.0f, 0.05f, 60000 },
        { "a few cents up, long grains", 22050.0, 0.003f, 1.0f, 0.003f, 1.0f, 60000 },
    };
    constexpr int maxBlock = 96;
    const int blocks[] = { 1, 7, 96, 33, 64, 5 };

    for (const auto& c : cases)
    {
        VoGrainShifter5 bySample, byBlock, byFrame, byRun;
        for (auto* s : { &bySample, &byBlock, &byFrame, &byRun })
        {
            s->setPitchTarget (c.pitchFrom);
            s->setGrainTarget (c.grainFrom);
            s->prepare ({ c.rate, maxBlock, 2 });
            s->setPitchTarget (c.pitchTo);
            s->setGrainTarget (c.grainTo);
        }

        vo::test::TestRandom rnd (5);
        std::vector<float> l (c.samples), r (c.samples);
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = rnd.bipolar();
            r[i] = 0.5f * rnd.bipolar();
        }
        // Input the shifter limits on its way in.
        l[101] = std::numeric_limits<float>::quiet_NaN();
        l[2002] = 3.0e6f;
        r[3003] = -std::numeric_limits<float>::infinity();
        auto l1 = l, r1 = r, l2 = l, r2 = r, l3 = l, r3 = r, l4 = l, r4 = r;

        for (size_t i = 0; i < l.size(); ++i)
        {
            l1[i] = bySample.processSample (l1[i], 0);
            r1[i] = bySample.processSample (r1[i], 1);
        }

        size_t start = 0;
        for (int k = 0; start < l.size(); ++k)
        {
            const auto n = std::min ((size_t) blocks[k % 6], l.size() - start);
            float* chans[] = { l2.data() + start, r2.data() + start };
            juce::dsp::AudioBlock<float> b (chans, 2, n);
            byBlock.process (juce::dsp::ProcessContextReplacing<float> (b));

            byFrame.beginFrames ((int) n);
            // Channel 1 first: the channels' order does not matter.
            for (size_t i = 0; i < n; ++i)
                r3[start + i] = byFrame.shiftFrame (r3[start + i], 1, (int) i);
            for (size_t i = 0; i < n; ++i)
                l3[start + i] = byFrame.shiftFrame (l3[start + i], 0, (int) i);
            byFrame.endFrames ((int) n);

            // Runs in pieces that split the four-frame control steps.
            byRun.beginFrames ((int) n);
            const int cut = (int) n / 3;
            float* first[] = { l4.data() + start, r4.data() + start };
            float* rest[] = { l4.data() + start + cut, r4.data() + start + cut };
            byRun.shiftRun (first, 2, 0, cut);
            byRun.shiftRun (rest, 2, cut, (int) n - cut);
            byRun.endFrames ((int) n);
            start += n;
        }

        EXPECT_EQ (l1, l2) << c.name;
        EXPECT_EQ (r1, r2) << c.name;
        EXPECT_EQ (l1, l3) << c.name;
        EXPECT_EQ (r1, r3) << c.name;
        EXPECT_EQ (l1, l4) << c.name;
        EXPECT_EQ (r1, r4) << c.name;
        EXPECT_EQ (bySample.getPhase(), byBlock.getPhase()) << c.name;
        EXPECT_FALSE (vo::test::allZero (l1)) << c.name;
        EXPECT_TRUE (allFinite (l1) && allFinite (r1)) << c.name;
    }
}

TEST (VoGrainShifter5Test, HostileInputGivesFiniteOutput)
{
    VoGrainShifter5 shifter;
    shifter.setPitchTarget (std::numeric_limits<float>::quiet_NaN());
    shifter.setGrainTarget (std::numeric_limits<float>::infinity());
    shifter.prepare ({ 96000.0, 256, 2 });
    auto l = vo::test::hostileSignal (20000);
    std::vector<float> r (l.rbegin(), l.rend());
    runStereo (shifter, l, r, 256);
    EXPECT_TRUE (allFinite (l) && allFinite (r));
}

//==============================================================================
TEST (VoWowFlutterTest, WowSweepsTheDelayAtItsRate)
{
    // Full depth at 44.1 kHz: the delay swings between 0 and 220.5 samples at the wow rate,
    // a pitch wobble of +-220.5 / 2 x 2 pi x 2 Hz / 44100, about 3 %.
    constexpr double fs = 44100.0;
    VoWowFlutter wf;
    setUpWow (wf, fs, 2.0f, 40.0f, 1.0f, 0.0f);
    const auto d = wowDelayTrace (wf, fs, (size_t) (3.5 * fs));
    EXPECT_FLOAT_EQ (wf.getModulationScale(), 220.5f);

    const auto from = (size_t) fs; // the smoother has settled
    const auto [lo, hi] = std::minmax_element (d.begin() + (long) from, d.end());
    EXPECT_GE (*lo, -0.01);
    EXPECT_LT (*lo, 4.0);
    EXPECT_GT (*hi, 215.0);
    EXPECT_LE (*hi, 220.51);

    // Period from the upward crossings of the mean.
    const auto mean = 0.5 * (*lo + *hi);
    std::vector<size_t> ups;
    for (size_t i = from + 1; i < d.size(); ++i)
        if (d[i - 1] < mean && d[i] >= mean)
            ups.push_back (i);
    ASSERT_GE (ups.size(), 4u);
    const auto period = (double) (ups.back() - ups.front()) / (double) (ups.size() - 1);
    EXPECT_NEAR (fs / period, 2.0, 0.02);

    double maxRatio = 0.0;
    for (size_t i = from + 1; i < d.size(); ++i)
        maxRatio = std::max (maxRatio, 1.0 - (d[i] - d[i - 1]));
    EXPECT_NEAR (maxRatio - 1.0, 220.5 / 2.0 * twoPi * 2.0 / fs, 0.003);
}

TEST (VoWowFlutterTest, FlutterBendsTheWowOnlyWithItsIndex)
{
    constexpr double fs = 48000.0;
    auto sidebandShare = [&] (float index)
    {
        VoWowFlutter wf;
        setUpWow (wf, fs, 2.0f, 40.0f, 1.0f, index);
        auto d = wowDelayTrace (wf, fs, (size_t) (3.0 * fs));
        d.erase (d.begin(), d.begin() + (long) fs);
        const auto mean = std::accumulate (d.begin(), d.end(), 0.0) / (double) d.size();
        for (auto& v : d)
            v -= mean;
        // Phase modulation of the wow sine puts sidebands at 40 +- 2 Hz.
        return (componentAt (d, 38.0, fs) + componentAt (d, 42.0, fs)) / componentAt (d, 2.0, fs);
    };
    EXPECT_LT (sidebandShare (0.0f), 1e-3);
    EXPECT_GT (sidebandShare (0.9f), 0.1);
}

TEST (VoWowFlutterTest, MinimalDepthLeavesTheSignalAlone)
{
    constexpr double fs = 44100.0;
    VoWowFlutter wf;
    setUpWow (wf, fs, 6.0f, 80.0f, 0.00001f, 0.9f);
    const auto d = wowDelayTrace (wf, fs, 44100);
    for (auto v : d)
        ASSERT_LT (std::abs (v), 0.01);
    // The display phase is the wow phase of the block's last sample: 44100 x 6 / 44100 cycles.
    EXPECT_NEAR (std::fmod (wf.getLastWowPhase() + 0.5, 1.0), 0.5, 1e-3);
}

TEST (VoWowFlutterTest, HostileInputGivesFiniteOutput)
{
    VoWowFlutter wf;
    setUpWow (wf, 48000.0, 6.0f, 80.0f, 1.0f, 0.9f);
    auto l = vo::test::hostileSignal (48000);
    std::vector<float> r (l.rbegin(), l.rend());
    runStereo (wf, l, r, 512);
    EXPECT_TRUE (allFinite (l) && allFinite (r));
}

// The delay runs four frames at a time (the smoother's steps just ahead of their reads, or
// stepped beforehand by an owner's own loop); it gives what one frame at a time gives, sample
// for sample: the reference below is that frame loop, fed the block's modulation as the
// processor computed it. Fast and slow delays, delays under four samples (reads of the
// group's own writes), groups across the end of the memory, blocks shorter than a group,
// ramps under way, input to be limited (NaN, infinities, 1e30).
TEST (VoWowFlutterTest, FourFramesAtOnceGiveTheSamplesOfTheFrameLoop)
{
    struct Case
    {
        const char* name;
        double rate;
        int block;
        float wowHz, flutterHz, depth, index;
    };
    const Case cases[] = {
        { "tape defaults", 48000.0, 256, 0.52f, 15.1f, 0.5f, 0.009f },
        { "fast and deep, uneven blocks", 48000.0, 100, 6.0f, 80.0f, 1.0f, 0.9f },
        { "under four samples", 44100.0, 7, 2.0f, 40.0f, 0.012f, 0.5f },
        { "blocks shorter than a group", 96000.0, 3, 4.0f, 60.0f, 0.8f, 0.3f },
        { "low rate", 8000.0, 64, 6.0f, 80.0f, 1.0f, 0.9f },
        { "no depth", 48000.0, 256, 1.0f, 20.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoWowFlutter split, whole; // driven step by step as an owner does, and by process
        for (auto* wf : { &split, &whole })
        {
            wf->prepare ({ c.rate, (juce::uint32) c.block, 2 });
            wf->setWowRateHz (c.wowHz);
            wf->setFlutterRateHz (c.flutterHz);
            wf->setDepth (c.depth);
            wf->setFlutterIndex (c.index);
            wf->reset();
        }
        vo::fx::DelayRing ring; // the processor's memory: 10000 samples, the same positions
        ring.allocate (2, 10000);
        const float scale = split.getModulationScale();

        const auto n = (size_t) (1.5 * c.rate); // the memory turns over several times
        juce::Random rng (5);
        std::vector<float> in[2], outSplit[2], outWhole[2], expected[2];
        for (auto& v : in)
        {
            v.resize (n);
            for (size_t i = 0; i < n; ++i)
                v[i] = rng.nextFloat() - 0.5f;
            v[n / 3] = std::numeric_limits<float>::quiet_NaN();
            v[n / 3 + 5] = std::numeric_limits<float>::infinity();
            v[n / 2 + 1] = 1.0e30f;
        }
        for (size_t start = 0; start < n; start += (size_t) c.block)
        {
            if (start >= n / 2 && start < n / 2 + (size_t) c.block) // ramps from the middle on
                for (auto* wf : { &split, &whole })
                {
                    wf->setDepth (1.0f - c.depth);
                    wf->setFlutterIndex (0.9f - c.index);
                }
            const int m = (int) std::min ((size_t) c.block, n - start);
            float buf[3][2][256];
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < 3; ++k)
                    std::copy_n (in[ch].data() + start, m, buf[k][ch]);

            auto smoother = split.startBlock (m);
            float s = smoother.s;
            for (int i = 0; i < m; ++i)
            {
                s += (smoother.mod[i] * smoother.depth - s) * smoother.coef;
                const auto tap = ring.tap (s * scale);
                const int at = ring.frameIndex (i);
                for (int ch = 0; ch < 2; ++ch)
                {
                    ring.channel (ch)[at] = vo::fx::limitInput (buf[0][ch][i]);
                    buf[0][ch][i] = ring.read (ring.channel (ch), at, tap);
                }
            }
            ring.advance (m);
            for (int i = 0; i < m; ++i)
                smoother.step (i);
            float* splitChannels[] = { buf[1][0], buf[1][1] };
            split.finishBlock (juce::dsp::AudioBlock<float> (splitChannels, 2, (size_t) m), smoother);
            float* wholeChannels[] = { buf[2][0], buf[2][1] };
            juce::dsp::AudioBlock<float> wholeBlock (wholeChannels, 2, (size_t) m);
            whole.process (juce::dsp::ProcessContextReplacing<float> (wholeBlock));

            for (int ch = 0; ch < 2; ++ch)
            {
                expected[ch].insert (expected[ch].end(), buf[0][ch], buf[0][ch] + m);
                outSplit[ch].insert (outSplit[ch].end(), buf[1][ch], buf[1][ch] + m);
                outWhole[ch].insert (outWhole[ch].end(), buf[2][ch], buf[2][ch] + m);
            }
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GT (*std::max_element (expected[ch].begin(), expected[ch].end()), 0.1f);
            EXPECT_EQ (outSplit[ch], expected[ch]) << "stepped by its owner, channel " << ch;
            EXPECT_EQ (outWhole[ch], expected[ch]) << "process, channel " << ch;
        }
    }
}
