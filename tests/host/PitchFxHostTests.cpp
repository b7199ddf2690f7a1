// The pulse modulator, ring modulator, grain pitch shifter and frequency shifter through the
// VST3 bundle: each unit alone in lane 0 (one band, serial routing), restored from a state.
#include "HostStateLoad.h"
#include "MessagePump.h"
#include "ToneScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

juce::String stateWith (int fxId, const juce::String& unitProps)
{
    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"e2e\">"
           "<mainparams><PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
           "<mastertree Z_c0=\"FX:" + juce::String (fxId) + "\"><F" + juce::String (fxId) + " a=\"1\" " + unitProps
         + "/></mastertree></ZIZEDEV3>";
}

// Level in dB of the tone at hz in channel ch of out from sample `from` on (correlation).
double toneDb (const juce::AudioBuffer<float>& out, int ch, double hz, int from)
{
    std::complex<double> sum;
    for (int i = from; i < out.getNumSamples(); ++i)
        sum += (double) out.getSample (ch, i) * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * i / rate);
    return 20.0 * std::log10 (2.0 * std::abs (sum) / (out.getNumSamples() - from) + 1e-20);
}

class PitchFxHostTest : public ::testing::Test
{
protected:
    juce::AudioBuffer<float> renderSine (int fxId, const juce::String& props, double hz)
    {
        loaded = vo::test::loadWithState (VO_BUNDLE_PATH, rate, block, stateWith (fxId, props));
        EXPECT_NE (loaded.instance, nullptr) << loaded.error;
        if (loaded.instance == nullptr)
            return {};
        return vohost::render (*loaded.instance, vohost::makeSine (hz, rate, (int) (2 * rate), 0.5f), nullptr, {},
                               { rate, block, false });
    }

    vohost::Loaded loaded;
    static constexpr int settled = (int) rate; // the lane has faded in and the glides ended
};
} // namespace

TEST_F (PitchFxHostTest, PulseModulatorReportsTwoSamplesAndItsDryPathArrivesWithThem)
{
    loaded = vo::test::loadWithState (VO_BUNDLE_PATH, rate, block, stateWith (33100, "g0=\"0\""));
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    const int at = 24000;
    const auto out = vohost::render (*loaded.instance, vohost::makeImpulse (at + 4096, at), nullptr, {}, { rate, block, false });
    // The plug-in reports a new latency asynchronously; the host hears of it on this thread.
    vo::test::pumpUntil ([&] { return loaded.instance->getLatencySamples() == 2; });
    EXPECT_EQ (loaded.instance->getLatencySamples(), 2);
    // The dry path follows the 2x stage: its all-pass response, 2.34 samples late at low
    // frequencies, with no loss.
    const auto figures = vo::test::allPassFigures (out.getReadPointer (0), at, 4096);
    EXPECT_NEAR (figures.dcGain, 1.0, 1.0e-4);
    EXPECT_NEAR (figures.energy, 1.0, 1.0e-3);
    EXPECT_NEAR (figures.delay, 2.34, 0.05);
}

TEST_F (PitchFxHostTest, RingModulatorPutsSidebandsAroundTheTone)
{
    const auto out = renderSine (34100, "b0=\"0.3\" c0=\"0.5\" d0=\"1\"", 1000.0);
    ASSERT_EQ (out.getNumChannels(), 2);
    const double upper = toneDb (out, 0, 1019.06, settled), lower = toneDb (out, 0, 980.94, settled);
    EXPECT_NEAR (upper - lower, 6.0, 0.7);
    EXPECT_LT (toneDb (out, 0, 1000.0, settled), std::max (upper, lower) - 30.0);
}

TEST_F (PitchFxHostTest, GrainShifterRaisesAnOctave)
{
    const auto out = renderSine (35100, "b0=\"0.75\" c0=\"0.5\" d0=\"0.5172414\" e0=\"1\"", 400.0);
    ASSERT_EQ (out.getNumChannels(), 2);
    EXPECT_GT (toneDb (out, 0, 800.0, settled), toneDb (out, 0, 400.0, settled) + 30.0);
    EXPECT_GT (toneDb (out, 0, 800.0, settled), -10.0);
}

TEST_F (PitchFxHostTest, FrequencyShifterMovesTheLineBy50Hz)
{
    const auto out = renderSine (36100, "b0=\"0.5\" c0=\"1\" d0=\"0.5\" e0=\"1\"", 1000.0);
    ASSERT_EQ (out.getNumChannels(), 2);
    EXPECT_NEAR (toneDb (out, 0, 1050.0, settled), 20.0 * std::log10 (0.5), 1.0);
    EXPECT_LT (toneDb (out, 0, 1000.0, settled), toneDb (out, 0, 1050.0, settled) - 40.0);
}
