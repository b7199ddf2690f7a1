// The filter units end to end: a saved state with one unit alone in a lane, restored through
// the VST3 bundle as a host restores a project, and a steady sine measured at the output.
#include "HostCore.h"
#include "HostStateLoad.h"
#include "MessagePump.h"
#include "ToneScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

using vo::test::pluginStateBlob;

// One band, serial routing, the unit "F" + id with the given properties in lane 0.
juce::String stateXml (int unitId, const juce::String& properties)
{
    const auto id = juce::String (unitId);
    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"filters\">"
           "<mainparams><PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
           "<mastertree Z_c0=\"FX:" + id + "\" Z_b=\"MOD:\"><F" + id + " " + properties
           + "/></mastertree></ZIZEDEV3>";
}

class FilterUnitsHost : public ::testing::Test
{
protected:
    // The lanes are rebuilt on the plug-in's own message thread: each test waits until its unit
    // shows its effect (`inPlace`, checked every 100 ms), then measures.
    void load (int unitId, const juce::String& properties, const std::function<bool()>& inPlace)
    {
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, block);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto& p = *loaded.instance;
        ASSERT_TRUE (vohost::setStandardLayout (p, false));
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
        vohost::restoreState (p, vohost::wrapPluginState (pluginStateBlob (stateXml (unitId, properties))));
        ASSERT_TRUE (vo::test::pumpUntil (inPlace, vo::test::waitTimeoutMs, 100)) << "unit " << unitId << " never took effect";
    }

    // Gain in dB of a sine through the plug-in, over the settled second half.
    double sineGainDb (double hz)
    {
        const int n = (int) rate;
        const auto in = vohost::makeSine (hz, rate, n, 0.1f);
        const auto out = vohost::render (*loaded.instance, in, nullptr, {}, { rate, block, false });
        return vohost::rmsDb (out, 0, n / 2) - vohost::rmsDb (in, 0, n / 2);
    }

    vohost::Loaded loaded;
};
} // namespace

TEST_F (FilterUnitsHost, BiquadPeakLiftsItsCentreTwelveDecibels)
{
    load (24100, "a=\"1\" b=\"5\" c0=\"0.5\" d0=\"0.5\" e0=\"1\"", [this] { return sineGainDb (663.32) > 6.0; });
    EXPECT_NEAR (sineGainDb (663.32), 12.0, 0.1);
    EXPECT_NEAR (sineGainDb (10000.0), 0.0, 0.2);
}

TEST_F (FilterUnitsHost, LadderSwitchedOffKeepsItsTwoSamplesOfLatency)
{
    // The whole plug-in runs 2 samples late with the ladder in a lane; switched off, the
    // ladder's dry path follows its 2x stage: the stage's all-pass response, 2.34 samples late
    // at low frequencies, with no loss.
    const auto in = vohost::makeImpulse (48000, 24000);
    juce::AudioBuffer<float> out;
    load (25100, "a=\"0\"", [&]
          {
              out = vohost::render (*loaded.instance, in, nullptr, {}, { rate, block, false });
              return vo::test::allPassFigures (out.getReadPointer (0), 24000, 4096).delay > 1.0; // the stage is in
          });
    const auto figures = vo::test::allPassFigures (out.getReadPointer (0), 24000, 4096);
    EXPECT_NEAR (figures.dcGain, 1.0, 1.0e-4);
    EXPECT_NEAR (figures.energy, 1.0, 1.0e-3);
    EXPECT_NEAR (figures.delay, 2.34, 0.05);
}

TEST_F (FilterUnitsHost, LadderCutsAboveItsCutoff)
{
    load (25100, "a=\"1\" b=\"0\" c0=\"0.4\" d0=\"0\" e0=\"0\" f=\"0\"", [this] { return sineGainDb (8000.0) < -20.0; });
    EXPECT_LT (sineGainDb (8000.0), -40.0); // 20 x 1100^0.4 = 329 Hz, 24 dB per octave
    EXPECT_NEAR (sineGainDb (50.0), 0.25, 0.5);

}

TEST_F (FilterUnitsHost, ThreeBandEqMidBandAtTenDecibels)
{
    load (26100, "a=\"1\" c0=\"1\"", [this] { return sineGainDb (1048.81) > 5.0; });
    EXPECT_NEAR (sineGainDb (1048.81), 10.0, 0.1);
    EXPECT_NEAR (sineGainDb (60.0), 0.0, 0.3);
}

TEST_F (FilterUnitsHost, FormantResonatesOnTheFirstFormantOfMensA)
{
    load (27100, "a=\"1\" b=\"0\" c0=\"0\" f0=\"1\"", [this] { return sineGainDb (730.0) - sineGainDb (1800.0) > 10.0; });
    const double first = sineGainDb (730.0), between = sineGainDb (1800.0);
    EXPECT_NEAR (first, 20.0 * std::log10 (11.503739 * 0.891251 * 0.48), 1.0);
    EXPECT_GT (first - between, 20.0);
}

TEST_F (FilterUnitsHost, TiltEqAtZeroCutsTheHighsTwelveDecibels)
{
    load (28100, "a=\"1\" c0=\"0\"", [this] { return sineGainDb (15000.0) < -6.0; });
    EXPECT_NEAR (sineGainDb (15000.0), -11.99, 0.1);
    EXPECT_NEAR (sineGainDb (774.6), 0.0, 0.1);
}
