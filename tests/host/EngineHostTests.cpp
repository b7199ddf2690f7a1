// The engine as a host drives it: band mode, routing and the lanes' mute, solo, bypass and
// gain through the host parameters of the VST3 bundle, with empty lanes.
#include "HostCore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int settle = 8192; // past the engine's first fade-in and the gain ramps

class EngineHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    void setNorm (const char* name, float normalised)
    {
        auto* p = vohost::findParameter (*loaded.instance, name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (normalised);
    }

    void setRouting (int bandMode, int oneBandRouting)
    {
        setNorm ("Band Select", (float) bandMode / 2.0f);
        setNorm ("1Band Routing", (float) oneBandRouting / 3.0f);
    }

    // Channel 0 of the response to an impulse that follows `settle` samples of silence.
    std::vector<float> impulseResponse (int length = 8192)
    {
        const auto in = vohost::makeImpulse (settle + length, settle);
        const auto out = vohost::render (*loaded.instance, in, nullptr, {}, {});
        return { out.getReadPointer (0) + settle, out.getReadPointer (0) + settle + length };
    }

    vohost::Loaded loaded;
};

double toDb (double g) { return 20.0 * std::log10 (g); }

// Largest deviation in dB of an impulse response's magnitude from `expectedDb`, at
// frequencies across the band (by direct Fourier sums).
double maxDeviationDb (const std::vector<float>& ir, double expectedDb)
{
    double worst = 0.0;
    for (const double freq : { 20.0, 60.0, 200.0, 640.0, 2000.0, 6000.0, 12000.0, 20000.0 })
    {
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < ir.size(); ++n)
        {
            const double ph = 2.0 * juce::MathConstants<double>::pi * freq * (double) n / rate;
            re += ir[n] * std::cos (ph);
            im -= ir[n] * std::sin (ph);
        }
        worst = std::max (worst, std::abs (toDb (std::sqrt (re * re + im * im)) - expectedDb));
    }
    return worst;
}
} // namespace

TEST_F (EngineHost, EmptyLanesGiveEachRoutingsFlatGain)
{
    const struct { int bandMode, routing; double gain; } cases[] = {
        { 0, 0, 3.0 * 0.34641016 }, { 0, 1, 1.0 }, { 0, 2, 1.0 }, { 0, 3, 1.0 }, { 1, 0, 0.96 }, { 2, 0, 0.96 },
    };
    for (const auto& c : cases)
    {
        SetUp();
        setRouting (c.bandMode, c.routing);
        const auto ir = impulseResponse();
        EXPECT_LT (maxDeviationDb (ir, toDb (c.gain)), 0.01)
            << c.bandMode << " / " << c.routing;
        EXPECT_EQ (loaded.instance->getLatencySamples(), 0);
    }
}

TEST_F (EngineHost, LaneGainSpansPlusMinusTwelveDecibels)
{
    for (const float gain : { 0.0f, 0.5f, 1.0f })
    {
        SetUp();
        setRouting (0, 1);
        setNorm ("Mid Band Gain", gain);
        const auto ir = impulseResponse (64);
        EXPECT_NEAR (toDb (ir[0]), 24.0 * gain - 12.0, 0.01) << gain;
    }
}

// Mute and solo with empty lanes: what is left of the input after the routing's sum.
TEST_F (EngineHost, MuteAndSoloFollowTheRouting)
{
    const struct { const char* what; int bandMode, routing; std::vector<const char*> switches; double gain; } cases[] = {
        { "parallel, Hi soloed", 0, 0, { "Hi Band Solo" }, 0.34641016 },
        { "parallel, Lo muted", 0, 0, { "Lo Band Mute" }, 2.0 * 0.34641016 },
        { "serial, Mid soloed: the others pass dry", 0, 1, { "Mid Band Solo" }, 1.0 },
        { "serial, two muted pass dry", 0, 1, { "Hi Band Mute", "Mid Band Mute" }, 1.0 },
        { "serial, all muted", 0, 1, { "Hi Band Mute", "Mid Band Mute", "Lo Band Mute" }, 0.0 },
        { "serial, bypass keeps the gain", 0, 1, { "Hi Band Bypass" }, 1.0 },
    };
    for (const auto& c : cases)
    {
        SetUp();
        setRouting (c.bandMode, c.routing);
        for (const auto* name : c.switches)
            setNorm (name, 1.0f);
        const auto ir = impulseResponse (4096);
        if (c.gain == 0.0)
        {
            float peak = 0.0f;
            for (const float x : ir)
                peak = std::max (peak, std::abs (x));
            EXPECT_EQ (peak, 0.0f) << c.what;
        }
        else
        {
            EXPECT_LT (maxDeviationDb (ir, toDb (c.gain)), 0.01) << c.what;
        }
    }
}
