#include "HostCore.h"
#include "HostStateLoad.h"
#include "ToneScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// End to end through the VST3 bundle: one modulation unit (types 19..23) alone in lane 0 of
// a restored state, measured at the plug-in's output.
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr double pi = juce::MathConstants<double>::pi;

// One band, serial routing, the unit alone in lane 0 with the given properties.
juce::String stateXml (int type, const juce::String& properties)
{
    const auto id = juce::String (type * 1000 + 100);
    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"e2e\">"
           "<mainparams><PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
           "<mastertree Z_c0=\"FX:" + id + "\"><F" + id + " a=\"1\" " + properties + "/></mastertree></ZIZEDEV3>";
}

class ModUnitHostTest : public ::testing::Test
{
protected:
    void load (int type, const juce::String& properties)
    {
        loaded = vo::test::loadWithState (VO_BUNDLE_PATH, rate, block, stateXml (type, properties));
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        return vohost::render (*loaded.instance, input, nullptr, {}, { rate, block, true });
    }

    static std::vector<float> channel (const juce::AudioBuffer<float>& b, int ch, int start, int n)
    {
        const float* p = b.getReadPointer (ch) + start;
        return { p, p + n };
    }

    vohost::Loaded loaded;
};
} // namespace

TEST_F (ModUnitHostTest, BarberPoleWindowsSumToFourToFiveThirds)
{
    // Short delays, no feedback, 0 dB, fully wet, tone open: the output of a 200 Hz sine
    // swells and dips with the three windows' sum.
    load (19, "b=\"0\" c0=\"0.5\" d0=\"0\" e0=\"0.5\" g0=\"0.5\" h0=\"1\" i=\"0\" j=\"1\"");
    const auto out = run (vohost::makeSine (200.0, rate, 2 * (int) rate, 0.25f));
    float lo = 10.0f, hi = 0.0f;
    for (int s = (int) rate / 2; s + 240 <= 2 * (int) rate; s += 240) // one 200 Hz cycle each
    {
        const auto g = (float) vohost::peakAbs (out, 0, s, 240) / 0.25f;
        lo = std::min (lo, g);
        hi = std::max (hi, g);
    }
    EXPECT_GT (lo, 1.2f);
    EXPECT_LT (lo, 1.4f);
    EXPECT_GT (hi, 1.55f);
    EXPECT_LT (hi, 1.72f);
}

TEST_F (ModUnitHostTest, PhaserSweepStartsAtOneKilohertz)
{
    // A slow LFO at the bottom of the default sweep (centre 0.481): 4 stages at 1 kHz in a
    // loop with one sample of delay resonate first where 8 atan (tan (w/2) / g) + w = pi.
    load (20, "c0=\"0\" i=\"0\" h0=\"1\"");
    const int at = 4800;
    const auto out = run (vohost::makeImpulse (at + 8192, at));
    const auto ir = channel (out, 0, at, 8192);
    const double g = std::tan (pi * 1000.0 / rate);
    double a = 1.0, b = 1000.0; // bisection on the resonance condition
    for (int i = 0; i < 60; ++i)
    {
        const double m = 0.5 * (a + b), w = 2.0 * pi * m / rate;
        (8.0 * std::atan (std::tan (w / 2.0) / g) + w < pi ? a : b) = m;
    }
    EXPECT_NEAR (vo::test::dominantFrequency (ir, rate, 100.0, 900.0, 1.0), a, 0.015 * a);
}

TEST_F (ModUnitHostTest, DualCombEchoesAfterOneMillisecondAtTheBottomOfItsRange)
{
    // After the mute-in, comb 1 at 1 ms; comb 2 as long as it goes.
    load (21, "c=\"1\" e0=\"0\" f0=\"1\" i0=\"0.5\" j0=\"1\"");
    const int at = 4800;
    const auto out = run (vohost::makeImpulse (at + 1000, at));
    double sum = 0.0, weighted = 0.0;
    for (int i = at + 24; i < at + 80; ++i)
    {
        const double e = (double) out.getSample (0, i) * out.getSample (0, i);
        sum += e;
        weighted += e * (i - at);
    }
    ASSERT_GT (sum, 1.0e-4);
    // One sample more for the loop's state entering the line, half a sample for the
    // loop's low-pass.
    EXPECT_NEAR (weighted / sum, 0.001 * rate + 1.5, 1.0);
}

TEST_F (ModUnitHostTest, TremoloRunsAt1p8976HzAtHalfRateUnsynced)
{
    load (22, "b=\"0\" c0=\"0.5\" d0=\"1\" h0=\"0.5\"");
    const auto out = run (vohost::makeSine (1000.0, rate, 3 * (int) rate, 0.5f));
    std::vector<float> env;
    for (int s = 0; s + 48 <= out.getNumSamples(); s += 48) // one 1 kHz cycle each
        env.push_back ((float) vohost::peakAbs (out, 0, s, 48));
    EXPECT_NEAR (vo::test::dominantFrequency (env, 1000.0, 0.5, 4.0, 0.002), 1.8976, 0.02);
}

TEST_F (ModUnitHostTest, WowAtFullDepthDelaysBetweenZeroAnd5Milliseconds)
{
    // Impulses every 100 ms come out late by the wobbling delay: 0 to 0.005 x 48 kHz.
    load (23, "d0=\"1\" f0=\"0\"");
    const int spacing = 4800, count = 40;
    juce::AudioBuffer<float> in (2, spacing * count);
    in.clear();
    for (int k = 0; k < count; ++k)
        for (int ch = 0; ch < 2; ++ch)
            in.setSample (ch, k * spacing, 1.0f);
    const auto out = run (in);

    double lo = 1.0e9, hi = -1.0e9;
    for (int k = 5; k < count; ++k) // after the wobble has settled
    {
        double sum = 0.0, weighted = 0.0;
        for (int i = k * spacing; i < k * spacing + 400; ++i)
        {
            sum += std::abs (out.getSample (0, i));
            weighted += std::abs (out.getSample (0, i)) * (i - k * spacing);
        }
        ASSERT_GT (sum, 0.5) << "impulse " << k;
        lo = std::min (lo, weighted / sum);
        hi = std::max (hi, weighted / sum);
    }
    EXPECT_GT (lo, -0.5);
    EXPECT_LT (lo, 30.0);
    EXPECT_GT (hi, 200.0);
    EXPECT_LT (hi, 0.005 * rate + 0.5);
}
