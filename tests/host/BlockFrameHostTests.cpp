// The block frame as a host sees it: the VST3 bundle loaded by our headless host, driven
// through its host parameters.
#include "HostCore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sample rate for loading the plug-in and for the phase in gainDb; the two must agree, or the
// correlation probes a slightly different frequency.
constexpr double rate = 48000.0;

// Each test starts with a freshly loaded instance, and tests that loop over cases call SetUp again
// so each case starts from default parameters.
class BlockFrameHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    // Looks the parameter up by its host-visible name; a failed ASSERT here returns only from this
    // helper, so the test goes on and fails later.
    void setNorm (const char* id, float normalised)
    {
        auto* p = vohost::findParameter (plugin(), id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (normalised);
    }

    // Gains in dB on the parameters' -60..+6 range (parameters are found by name: the host sees no IDs).
    void setGainDb (const char* id, float db) { setNorm (id, (db + 60.0f) / 66.0f); }

    // Passes `sc` as the side-chain input, or none when it is null, with no MIDI.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>* sc = nullptr)
    {
        return vohost::render (plugin(), in, sc, {}, {});
    }

    vohost::Loaded loaded;
};

// Gain of `out` against `in` at `freq`, over the second half (past fades and glides).
double gainDb (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int ch, double freq)
{
    // Magnitude of the correlation with a complex sinusoid at `freq`, so phase and delay drop out;
    // if `out` is half of `in`, the ratio is 0.5 and the gain is -6.02 dB.
    auto corr = [&] (const juce::AudioBuffer<float>& b)
    {
        double re = 0.0, im = 0.0;
        // Only the second half is summed, which skips the fade-in and parameter glides.
        for (int i = b.getNumSamples() / 2; i < b.getNumSamples(); ++i)
        {
            const double ph = 2.0 * juce::MathConstants<double>::pi * freq * i / rate;
            re += b.getSample (ch, i) * std::cos (ph);
            im += b.getSample (ch, i) * std::sin (ph);
        }
        return std::sqrt (re * re + im * im);
    };
    return 20.0 * std::log10 (corr (out) / corr (in));
}

// Largest absolute difference from sample `from` to the end of `a`, comparing the same sample
// index in both buffers, so any latency counts as error; `b` needs at least as many samples as
// `a`.
float maxDiff (const juce::AudioBuffer<float>& a, int chA, const juce::AudioBuffer<float>& b, int chB, int from)
{
    float worst = 0.0f;
    for (int i = from; i < a.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (a.getSample (chA, i) - b.getSample (chB, i)));
    return worst;
}
} // namespace

TEST_F (BlockFrameHost, LayoutsTheHostMayAndMayNotSet)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set in, sc, out; bool ok; };
    const Case cases[] = {
        { Set::stereo(), Set::mono(), Set::stereo(), true },  { Set::mono(), Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true }, { Set::stereo(), Set::mono(), Set::mono(), false },
        { Set::create5point1(), Set::mono(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        auto layout = plugin().getBusesLayout();
        layout.inputBuses.getReference (0) = c.in;
        layout.inputBuses.getReference (1) = c.sc;
        layout.outputBuses.getReference (0) = c.out;
        EXPECT_EQ (plugin().checkBusesLayoutSupported (layout), c.ok) << c.in.getDescription() << " / " << c.out.getDescription();
    }
}

// At full mix the output equals the summed In and Out gains; at mix 0 neither gain reaches the
// output, so the result stays at 0 dB.
TEST_F (BlockFrameHost, GainsActOnTheWetPathOnly)
{
    struct Case { float inDb, outDb, mix; double expectedDb; };
    const Case cases[] = { { -6.0f, 0.0f, 1.0f, -6.0 }, { 0.0f, -12.0f, 1.0f, -12.0 }, { -6.0f, -12.0f, 0.0f, 0.0 } };
    for (const auto& c : cases)
    {
        // A fresh instance per case, so no parameter carries over from the previous case.
        SetUp();
        setNorm ("Band Select", 0.0f); // one band: the dry path is the plain input
        setNorm ("1Band Routing", 1.0f / 3.0f); // lanes in series: empty lanes leave the wet path unchanged
        setGainDb ("In Gain", c.inDb);
        setGainDb ("Out Gain", c.outDb);
        setNorm ("Master Mix", c.mix);
        // 24000 samples is 0.5 s, and gainDb measures the last 12000.
        const auto in = vohost::makeSine (1000.0, rate, 24000, 0.25f);
        const auto out = render (in);
        EXPECT_NEAR (gainDb (out, in, 0, 1000.0), c.expectedDb, 0.05) << c.inDb << " / " << c.outDb << " / " << c.mix;
        EXPECT_NEAR (gainDb (out, in, 1, 1000.0), c.expectedDb, 0.05);
    }
}

// With master power off, the -30 dB Out Gain must not reach the output, which is compared sample
// for sample with no shift after 4800 samples.
TEST_F (BlockFrameHost, MasterPowerOffPassesTheInputAtTheReportedLatency)
{
    setNorm ("Master Power", 0.0f);
    setGainDb ("Out Gain", -30.0f);
    const auto in = vohost::makeNoise (24000, 2, 7);
    const auto out = render (in);
    EXPECT_EQ (plugin().getLatencySamples(), 0); // empty lanes add no latency
    EXPECT_LT (maxDiff (out, 0, in, 0, 4800), 1.0e-6f);
    EXPECT_LT (maxDiff (out, 1, in, 1, 4800), 1.0e-6f);
}

// At mix 0 the default three-band dry path scales every tested frequency by 0.96, which is
// 20·log10(0.96) ≈ -0.355 dB.
TEST_F (BlockFrameHost, ThreeBandDryPathIsFlatAtPoint96)
{
    for (double freq : { 60.0, 199.0, 1000.0, 1999.0, 12000.0 })
    {
        SetUp();
        setNorm ("Master Mix", 0.0f);
        const auto in = vohost::makeSine (freq, rate, 48000, 0.5f);
        const auto out = render (in);
        EXPECT_NEAR (gainDb (out, in, 0, freq), 20.0 * std::log10 (0.96), 0.02) << freq << " Hz";
    }
}

// A constant input of 30 lies above the clip level of 20; 4800 samples is 0.1 s.
TEST_F (BlockFrameHost, FadesInAndClipsAtTwenty)
{
    setNorm ("Band Select", 0.0f);
    juce::AudioBuffer<float> in (2, 4800);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (in.getWritePointer (ch), 30.0f, 4800);
    const auto out = render (in);
    EXPECT_NEAR (out.getSample (0, 0), 0.0f, 0.05f);      // the wet path starts silent...
    // Sample 240 is 5 ms in at 48 kHz, still inside the rise.
    EXPECT_LT (out.getSample (0, 240), 20.0f);            // ...rises over 0.02 s...
    EXPECT_EQ (vohost::peakAbs (out, 0), 20.0);           // ...and is clipped at 20
    EXPECT_EQ (out.getSample (1, 4799), 20.0f);
}

// The side chain carries a 3 kHz sine; both outputs must match the 440 Hz mono input after 2400
// samples, so none of it leaks through.
TEST_F (BlockFrameHost, AMonoInputFeedsBothOutputsAndTheSideChainStaysOut)
{
    auto layout = plugin().getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::mono();
    // The layout must be accepted, or the render below would not test a mono input.
    ASSERT_TRUE (plugin().setBusesLayout (layout));
    setNorm ("Band Select", 0.0f);
    setNorm ("1Band Routing", 1.0f / 3.0f);

    const auto in = vohost::makeSine (440.0, rate, 9600, 0.5f, 1);
    const auto sc = vohost::makeSine (3000.0, rate, 9600, 0.5f, 1);
    const auto out = render (in, &sc);
    EXPECT_LT (maxDiff (out, 0, in, 0, 2400), 1.0e-6f);
    EXPECT_LT (maxDiff (out, 1, in, 0, 2400), 1.0e-6f);
}
