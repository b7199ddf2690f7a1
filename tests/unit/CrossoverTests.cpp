/*
 * Drives a two-way crossover, a three-band splitter built from two of them and the dry path that
 * re-sums split bands, by feeding impulses, sines and DC block by block through stereo buffers
 * whose second channel carries the negated input. Impulse tests place the impulse after a lead of
 * settling blocks so that the frequency glide has finished, then keep only the samples from the
 * impulse on. The summed bands are compared with a double-precision first-order all-pass built
 * from the filter's own coefficient, and their magnitude spectrum is checked for flatness. The run
 * helpers cut every signal into blockSize pieces, the last of which may be shorter.
 */
#include "SignalTestUtils.h"

#include "engine/BnadSplitter2.h"
#include "engine/DryProc.h"

#include <gtest/gtest.h>

#include <limits>

using votest::toDb;

namespace
{
// Every run helper processes at most this many samples per call, and the last piece can be
// shorter: a 48000-sample sine is 187 full blocks plus 128 samples, 44100 samples are 172 blocks
// plus 68.
constexpr int blockSize = 256;
// The spectra are taken with this order, so each analysed response must be exactly irLength
// samples long, which channel (ch, lead) gives for a signal of lead + irLength samples.
constexpr int irOrder = 15; // 32768-sample impulse responses
constexpr int irLength = 1 << irOrder;

// Two channels and a maximum block of blockSize, matching what the run helpers pass to
// processBlock, process and processDry.
juce::dsp::ProcessSpec makeSpec (double rate) { return { rate, (juce::uint32) blockSize, 2 }; }

// Blocks of glide before a measurement starts: the frequency settles in floor(0.0008 x rate).
int settleBlocks (double rate) { return (int) std::floor (rate * 0.0008) + 1; }

// A stereo signal run through something block by block; channel 1 carries -x so that the
// two channel states are exercised independently.
struct Stereo
{
    // Cleared so that any sample setMono does not write reads as zero.
    explicit Stereo (int n) : buf (2, n) { buf.clear(); }
    // x must hold at least as many samples as the buffer; channel 1 gets -x so that a test can
    // tell the two channel states apart.
    void setMono (const std::vector<float>& x)
    {
        for (int i = 0; i < buf.getNumSamples(); ++i)
        {
            buf.setSample (0, i, x[(size_t) i]);
            buf.setSample (1, i, -x[(size_t) i]);
        }
    }
    // Copies from index `from` to the end; with from = lead this drops the settling part and
    // leaves the response that starts at the impulse.
    std::vector<float> channel (int ch, int from = 0) const
    {
        return { buf.getReadPointer (ch) + from, buf.getReadPointer (ch) + buf.getNumSamples() };
    }
    juce::AudioBuffer<float> buf;
};

// At 48 kHz settleBlocks gives floor (38.4) + 1 = 39 blocks, so lead is 9984 and the vector holds
// 9984 + 32768 samples with a single 1 at index 9984.
std::vector<float> impulseAfter (int lead, int length)
{
    std::vector<float> x ((size_t) (lead + length), 0.0f);
    x[(size_t) lead] = 1.0f;
    return x;
}

// Runs a crossover over `x` at `freq`; returns (low, high) for both channels.
struct XoverOut
{
    Stereo low, high;
};

// The crossover frequency is passed again with every block, so a glide toward it advances as the
// blocks go by and is over before the impulse arrives.
XoverOut runXover (XoverFilter<float>& xo, const std::vector<float>& x, float freq)
{
    const int n = (int) x.size();
    Stereo in (n);
    in.setMono (x);
    XoverOut out { Stereo (n), Stereo (n) };
    for (int pos = 0; pos < n; pos += blockSize)
    {
        const int len = std::min (blockSize, n - pos);
        // Sub-blocks at the same offset in input and outputs keep the low and high samples aligned
        // with the input sample they came from.
        juce::dsp::AudioBlock<float> inB (in.buf), loB (out.low.buf), hiB (out.high.buf);
        xo.processBlock (inB.getSubBlock ((size_t) pos, (size_t) len), loB.getSubBlock ((size_t) pos, (size_t) len),
                         hiB.getSubBlock ((size_t) pos, (size_t) len), freq, len);
    }
    return out;
}

// b must be at least as long as a; the result has a's length.
std::vector<float> sumOf (const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> s (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        s[i] = a[i] + b[i];
    return s;
}

// First-order all-pass y = a u + s, u = x - a s (double precision reference).
std::vector<double> allPass (const std::vector<double>& x, double a)
{
    std::vector<double> y (x.size());
    double s = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // With s holding the previous u, this gives H(z) = (a + z^-1) / (1 + a z^-1), whose
        // magnitude is 1 at every frequency for any real a, so matching it also means a flat sum.
        const double u = x[i] - a * s;
        y[i] = a * u + s;
        s = u;
    }
    return y;
}

// Unit impulse of `n` samples with the sign of channel `ch` (channel 1 carries -x).
std::vector<double> referenceImpulse (size_t n, int ch = 0)
{
    std::vector<double> imp (n, 0.0);
    // The sign follows Stereo::setMono, which puts -x on channel 1, so one reference serves both
    // channels.
    imp[0] = ch == 0 ? 1.0 : -1.0;
    return imp;
}

// Walks got's length, so expected must be at least as long; the difference is taken in double.
double maxError (const std::vector<float>& got, const std::vector<double>& expected)
{
    double worst = 0.0;
    for (size_t i = 0; i < got.size(); ++i)
        worst = std::max (worst, std::abs (got[i] - expected[i]));
    return worst;
}

// At 22050 Hz the 20000 Hz requests lie above Nyquist, so those cases run on the clamped frequency
// that the Nyquist test below bounds to 0.45 x rate.
const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
} // namespace

TEST (XoverFilter, BandsSumToTheAllPassWithFlatMagnitudeAtEveryFrequency)
{
    for (double rate : rates)
        for (float freq : { 20.0f, 200.0f, 1000.0f, 5000.0f, 12000.0f, 20000.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz rate, crossover " + juce::String (freq));
            XoverFilter<float> xo;
            xo.prepare (makeSpec (rate));
            // At 44100 Hz this is (floor (35.28) + 1) x 256 = 9216 samples of silence before the
            // impulse.
            const int lead = settleBlocks (rate) * blockSize;
            const auto out = runXover (xo, impulseAfter (lead, irLength), freq);

            for (int ch = 0; ch < 2; ++ch)
            {
                // Low plus high from the impulse on; any leftover error of the split would show
                // against the reference within float rounding (2e-6).
                const auto sum = sumOf (out.low.channel (ch, lead), out.high.channel (ch, lead));
                // The sum is the first-order all-pass with the filter's own coefficient...
                EXPECT_LT (maxError (sum, allPass (referenceImpulse (sum.size(), ch), xo.getApCoef())), 2.0e-6);
                // ...so its magnitude is flat.
                EXPECT_LT (votest::maxDeviationDb (votest::magnitudeSpectrum (sum, irOrder), 0.0), 0.01);
            }
        }
}

TEST (XoverFilter, EachBandIsSixDbDownAtTheCrossoverAndDcGoesLow)
{
    for (double rate : rates)
        for (float freq : { 100.0f, 1000.0f, 8000.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " / " + juce::String (freq));
            XoverFilter<float> xo;
            xo.prepare (makeSpec (rate));
            const int n = (int) rate; // one second
            const auto out = runXover (xo, votest::sine (freq, rate, n), freq);
            // Only the second half of the second is measured, after the filter's start-up
            // transient; -6.02 dB is an amplitude of 0.5 in each band.
            const int skip = n / 2;
            EXPECT_NEAR (toDb (votest::sineGain (out.low.channel (0), freq, rate, skip)), -6.02, 0.05);
            EXPECT_NEAR (toDb (votest::sineGain (out.high.channel (0), freq, rate, skip)), -6.02, 0.05);

            // A fresh filter, so nothing left from the sine run affects the DC result.
            XoverFilter<float> dc;
            dc.prepare (makeSpec (rate));
            const auto d = runXover (dc, std::vector<float> ((size_t) n, 1.0f), freq);
            EXPECT_NEAR (d.low.buf.getSample (0, n - 1), 1.0f, 1.0e-4f);
            EXPECT_NEAR (d.high.buf.getSample (0, n - 1), 0.0f, 1.0e-4f);
            // Channel 1 carries -1 at DC, so its low band must settle at -1.
            EXPECT_NEAR (d.low.buf.getSample (1, n - 1), -1.0f, 1.0e-4f);
        }
}

TEST (XoverFilter, ANewFrequencyGlidesInEqualStepsOnePerBlock)
{
    XoverFilter<float> xo;
    xo.prepare (makeSpec (48000.0));
    juce::AudioBuffer<float> buf (2, 16);
    buf.clear();
    juce::dsp::AudioBlock<float> b (buf);

    // 40 blocks of 16 samples at a steady 200 Hz; the assertion checks that any glide toward 200
    // Hz has ended before the new frequency is asked for.
    for (int i = 0; i < 40; ++i)
        xo.processBlock (b, b, b, 200.0f, 16);
    ASSERT_FLOAT_EQ (xo.getCurrentFrequency(), 200.0f);

    // 38 = floor (0.0008 x 48000) steps of 1800 / 38, about 47.37 Hz each, one per processBlock
    // call whatever its length; after step 38 the value must be 2000 exactly. The same zero block
    // serves as input and both outputs, since only the frequency is tracked.
    const float step = 1800.0f / 38.0f;
    for (int k = 1; k <= 38; ++k)
    {
        xo.processBlock (b, b, b, 2000.0f, 16);
        EXPECT_NEAR (xo.getCurrentFrequency(), 200.0f + step * (float) k, 0.05f) << "block " << k;
    }
    EXPECT_FLOAT_EQ (xo.getCurrentFrequency(), 2000.0f);
}

TEST (XoverFilter, FrequenciesStayBelowNyquistAtEveryRate)
{
    // Requests that are too high, infinite, NaN or negative must each end at a usable frequency.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (float request : { 20000.0f, 1.0e6f, inf, nan, -5.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " asked " + juce::String (request));
            XoverFilter<float> xo;
            xo.prepare (makeSpec (rate));
            const int lead = settleBlocks (rate) * blockSize;
            const auto out = runXover (xo, impulseAfter (lead, irLength), request);

            // At 22050 Hz the bound is 9922.5 Hz; at 192000 Hz it is 86400 Hz.
            EXPECT_LE (xo.getCurrentFrequency(), 0.45f * (float) rate);
            EXPECT_GT (xo.getCurrentFrequency(), 0.0f);
            const auto sum = sumOf (out.low.channel (0, lead), out.high.channel (0, lead));
            // ASSERT stops the case at the first non-finite sample instead of reporting every one.
            for (float v : sum)
                ASSERT_TRUE (std::isfinite (v));
            EXPECT_LT (votest::maxDeviationDb (votest::magnitudeSpectrum (sum, irOrder), 0.0), 0.01);
            // Peak of the low band over the whole run, lead included, for a unit impulse input.
            EXPECT_LE (out.low.buf.getMagnitude (0, 0, out.low.buf.getNumSamples()), 1.0f);
        }
}

//==============================================================================
namespace
{
struct Bands
{
    Stereo low, mid, high;
};

// Same block walk as runXover, but the input goes in through a replacing context and the three
// bands are written to separate buffers.
Bands runSplitter (BnadSplitter2& sp, const std::vector<float>& x, float lowMid, float midHigh)
{
    const int n = (int) x.size();
    Stereo in (n);
    in.setMono (x);
    Bands out { Stereo (n), Stereo (n), Stereo (n) };
    for (int pos = 0; pos < n; pos += blockSize)
    {
        const auto len = (size_t) std::min (blockSize, n - pos);
        auto inB = juce::dsp::AudioBlock<float> (in.buf).getSubBlock ((size_t) pos, len);
        sp.process (juce::dsp::ProcessContextReplacing<float> (inB),
                    juce::dsp::AudioBlock<float> (out.low.buf).getSubBlock ((size_t) pos, len),
                    juce::dsp::AudioBlock<float> (out.mid.buf).getSubBlock ((size_t) pos, len),
                    juce::dsp::AudioBlock<float> (out.high.buf).getSubBlock ((size_t) pos, len),
                    lowMid, midHigh, (int) len);
    }
    // The context's block is left as it was.
    EXPECT_EQ (in.buf.getSample (0, n - 1), x.back());
    return out;
}
} // namespace

TEST (BnadSplitter2, ThreeBandsSumToBothAllPassesInCascade)
{
    struct Case { double rate; float lowMid, midHigh; };
    // The cases include two equal frequencies and a pair given high before low; each must still
    // sum to the cascade of whatever coefficients the two crossovers end up with.
    const Case cases[] = { { 48000.0, 200.0f, 2000.0f }, { 44100.0, 632.0f, 632.0f },
                           { 48000.0, 5000.0f, 300.0f }, // the frequencies in the wrong order
                           { 22050.0, 20.0f, 20000.0f }, { 192000.0, 1000.0f, 15000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + ": " + juce::String (c.lowMid) + " / " + juce::String (c.midHigh));
        BnadSplitter2 sp;
        sp.prepare (makeSpec (c.rate));
        const int lead = settleBlocks (c.rate) * blockSize;
        const auto b = runSplitter (sp, impulseAfter (lead, irLength), c.lowMid, c.midHigh);

        const auto sum = sumOf (sumOf (b.low.channel (0, lead), b.mid.channel (0, lead)), b.high.channel (0, lead));
        // First-order all-passes are linear and time-invariant, so the order of the two stages
        // does not change the reference; the looser 5e-6 bound allows for the second stage's
        // rounding.
        const auto ref = allPass (allPass (referenceImpulse (sum.size()), sp.crossover (0).getApCoef()),
                                  sp.crossover (1).getApCoef());
        EXPECT_LT (maxError (sum, ref), 5.0e-6);
        EXPECT_LT (votest::maxDeviationDb (votest::magnitudeSpectrum (sum, irOrder), 0.0), 0.01);
    }
}

TEST (BnadSplitter2, EachToneLandsInItsOwnBand)
{
    const double rate = 48000.0;
    struct Case { float freq; int band; }; // 0 low, 1 mid, 2 high
    // 632 Hz lies near the geometric middle of 200 and 2000 Hz (about 632.5), as far as possible
    // from both crossovers.
    for (const auto c : { Case { 50.0f, 0 }, Case { 632.0f, 1 }, Case { 8000.0f, 2 } })
    {
        BnadSplitter2 sp;
        sp.prepare (makeSpec (rate));
        const int n = 48000;
        const auto b = runSplitter (sp, votest::sine (c.freq, rate, n), 200.0f, 2000.0f);
        const double g[] = { votest::sineGain (b.low.channel (0), c.freq, rate, n / 2),
                             votest::sineGain (b.mid.channel (0), c.freq, rate, n / 2),
                             votest::sineGain (b.high.channel (0), c.freq, rate, n / 2) };
        for (int other = 0; other < 3; ++other)
        {
            if (other != c.band)
            {
                // The tone's own band must lead each of the other two by more than 6 dB.
                EXPECT_GT (toDb (g[c.band]) - toDb (g[other]), 6.0) << c.freq << " Hz vs band " << other;
            }
        }
        // The tone's own band also keeps its level to within 2.5 dB.
        EXPECT_GT (toDb (g[c.band]), -2.5) << c.freq << " Hz";
    }
}

//==============================================================================
namespace
{
struct DryPathRig
{
    // One DryProc per rig; its state carries from one run call to the next, which the crossfade
    // test relies on.
    explicit DryPathRig (double rate)
    {
        dry.prepare (makeSpec (rate));
    }

    std::vector<float> run (const std::vector<float>& x, const DryPathSettings& settings)
    {
        const int n = (int) x.size();
        Stereo io (n);
        io.setMono (x);
        for (int pos = 0; pos < n; pos += blockSize)
        {
            const auto len = (size_t) std::min (blockSize, n - pos);
            // processDry works in place on the stereo buffer; only channel 0 is returned.
            dry.processDry (juce::dsp::AudioBlock<float> (io.buf).getSubBlock ((size_t) pos, len), settings);
        }
        return io.channel (0);
    }

    DryProc dry;
};
} // namespace

TEST (DryProc, SplitModesResumFlatAtPoint96AndOtherModesPassUnchanged)
{
    struct Case { int bandMode; bool power; double expectedDb; bool identity; };
    // Split modes with power on re-sum at 0.96, 20 log10 (0.96) or about -0.35 dB; unsplit mode or
    // power off must pass the impulse untouched.
    const Case cases[] = {
        { 2, true, toDb (0.96), false },
        { 1, true, toDb (0.96), false },
        { 0, true, 0.0, true },
        { 2, false, 0.0, true },
        { 1, false, 0.0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("band mode ") + juce::String (c.bandMode) + (c.power ? " on" : " off"));
        DryPathRig rig (48000.0);
        DryPathSettings s;
        s.bandMode = c.bandMode;
        s.masterPower = c.power;
        s.xoverLowMid = 0.3f;
        s.xoverMidHi = 0.7f;
        s.xoverLowHi = 0.45f;
        const int lead = 24000; // past the 0.05 s mix ramp and the frequency glide
        const auto out = rig.run (impulseAfter (lead, irLength), s);
        const std::vector<float> ir (out.begin() + lead, out.end());
        EXPECT_LT (votest::maxDeviationDb (votest::magnitudeSpectrum (ir, irOrder), c.expectedDb), 0.01);
        if (c.identity)
        {
            // An untouched impulse: 1 at the first sample and nothing after it.
            EXPECT_FLOAT_EQ (ir[0], 1.0f);
            EXPECT_FLOAT_EQ (ir[1], 0.0f);
        }
        else
        {
            EXPECT_LT (ir[0], 0.96f); // carries the crossovers' phase response
        }
    }
}

TEST (DryProc, SwitchingMasterPowerCrossfadesOverFiftyMilliseconds)
{
    DryPathRig rig (48000.0);
    DryPathSettings on;
    on.bandMode = 0; // unsplit: the crossfade of a signal with itself shows the ramp's shape only
    const auto dc = std::vector<float> (48000, 0.5f);
    rig.run (dc, on);
    DryPathSettings off = on;
    off.masterPower = false;
    const auto out = rig.run (dc, off);
    // Unsplit, both sides of the crossfade are the same 0.5, so every point, before, at and after
    // the 2400-sample mark (0.05 s at 48 kHz), reads 0.5.
    for (int i : { 0, 1200, 2399, 2400, 4000 })
        EXPECT_NEAR (out[(size_t) i], 0.5f, 1.0e-4f);

    // In three-band mode the output moves from the 0.96 re-sum to the plain copy over 2400 samples.
    DryPathRig rig3 (48000.0);
    // Default settings, run for a second so that the start-up ramp and glide are over before power
    // is switched.
    DryPathSettings on3;
    rig3.run (dc, on3);
    DryPathSettings off3 = on3;
    off3.masterPower = false;
    const auto out3 = rig3.run (dc, off3);
    // The fade starts from the re-sum, 0.96 x 0.5 = 0.48; halfway, at 1200 of 2400 samples, it is
    // 0.5 x 0.48 + 0.5 x 0.5 = 0.49; past 2400 only the plain copy is left.
    EXPECT_NEAR (out3[0], 0.48f, 1.0e-3f);
    EXPECT_NEAR (out3[1200], 0.49f, 1.0e-3f);
    EXPECT_FLOAT_EQ (out3[2500], 0.5f);
}
