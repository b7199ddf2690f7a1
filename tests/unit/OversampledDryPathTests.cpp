// The dry path of the units whose wet path runs at twice the host rate (ladder, clipper,
// overdrive, wavefolder, pulse modulator): it follows the 2x stage's phase response, so a
// partial mix (and the power fade) does not comb near the top of the band, and it adds no
// latency to the two samples the units report.
#include "UnitDriverSupport.h"
#include "effects/FxOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <vector>

namespace
{
using vo::test::UnitDriver;
using vo::test::UnitSettings;

// Settings under which the wet path is linear: the stage and filters only.
struct OversampledUnit
{
    int type;
    UnitSettings linear;
    const char* mix;         // the mix knob's property, or nullptr
    double shaperDelay = 0.0; // samples the shaper adds at these settings (a mean over each step)
};

const OversampledUnit units[] = {
    { 25, { { "b", 2.0f }, { "c0", 0.0f }, { "d0", 0.0f }, { "e0", 0.0f } }, nullptr }, // high-pass at 20 Hz
    // The hard clip, linear below 1: the mean over each step at the doubled rate, a quarter
    // of a host sample.
    { 30, { { "b", 0.0f }, { "c0", 0.0f }, { "d0", 0.5f }, { "f", 0.0f }, { "g", 1.0f } }, "e0", 0.25 },
    { 31, { { "c0", 0.0f }, { "d0", 0.5f }, { "f", 0.5f }, { "g", 0.5f }, { "h", 0.5f } }, "e0" },
    { 32, { { "b0", 0.0f }, { "c0", 0.5f }, { "e", 0.0f }, { "f", 1.0f } }, "d0" },
    { 33, { { "c0", 1.0f }, { "d0", 0.0f }, { "e0", 1.0f / (0.001f * 4750.1047f) }, { "h", 0.0f }, { "i", 1.0f } }, "g0" },
};

void PrintTo (const OversampledUnit& u, std::ostream* os) { *os << "type " << u.type; }

constexpr double frequencies[] = { 1000.0, 5000.0, 10000.0, 14000.0, 16000.0, 17000.0, 18000.0 };

// The response at hz: output over input, from the settled part of a quiet sine.
std::complex<double> responseAt (int type, UnitSettings settings, double rate, double hz)
{
    UnitDriver u (type, settings, rate, 256);
    const auto input = u.sine (hz, 0.05f);
    const int64_t skip = 4096, length = 16384;
    u.run (skip + length, input);
    std::complex<double> y = 0.0, x = 0.0;
    for (int64_t i = skip; i < skip + length; ++i)
    {
        const auto e = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) i / rate);
        y += (double) u.left()[(size_t) i] * e;
        x += (double) input (i, 0) * e;
    }
    return y / x;
}

// The 2x stage alone (nothing done at the doubled rate).
std::complex<double> stageAt (double rate, double hz)
{
    FxOversampler os;
    os.prepare ({ rate, 256, 2 });
    const int64_t skip = 4096, length = 16384;
    juce::AudioBuffer<float> buf (2, 256);
    std::complex<double> y = 0.0, x = 0.0;
    for (int64_t start = 0; start < skip + length; start += 256)
    {
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buf.setSample (ch, i, 0.05f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (start + i) / rate));
        juce::dsp::AudioBlock<float> block (buf);
        os.process (block, [] (auto&) {});
        for (int i = 0; i < 256; ++i)
            if (start + i >= skip)
            {
                const auto e = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) (start + i) / rate);
                y += (double) buf.getSample (0, i) * e;
                x += 0.05 * std::sin (juce::MathConstants<double>::twoPi * hz * (double) (start + i) / rate) * e;
            }
    }
    return y / x;
}

UnitSettings with (UnitSettings s, std::initializer_list<std::pair<const char*, float>> more)
{
    s.insert (s.end(), more.begin(), more.end());
    return s;
}

class OversampledDryPath : public ::testing::TestWithParam<OversampledUnit>
{
};
} // namespace

// Switched off, the unit plays its dry path: the response of the 2x stage (and of the
// shaper's own delay) within 0.1 dB and 5 degrees up to 18 kHz at 44.1 and 48 kHz.
TEST_P (OversampledDryPath, FollowsThe2xStage)
{
    const auto& u = GetParam();
    for (const double rate : { 44100.0, 48000.0 })
        for (const double hz : frequencies)
        {
            const auto dry = responseAt (u.type, with (u.linear, { { "a", 0.0f } }), rate, hz);
            const auto stage = stageAt (rate, hz) * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate * u.shaperDelay);
            EXPECT_NEAR (20.0 * std::log10 (std::abs (dry / stage)), 0.0, 0.1) << hz << " Hz at " << rate;
            EXPECT_NEAR (std::arg (dry / stage) * 180.0 / juce::MathConstants<double>::pi, 0.0, 5.0) << hz << " Hz at " << rate;
        }
}

// With the mix at 0.5 (for the ladder, which has no mix knob, wet and dry path in equal parts,
// as in the middle of its power fade) dry and wet add up without cancelling: up to 18 kHz
// the response stays within 1 dB of the sum of their levels (square-root rule at a wet
// share of 0.5^1.5: 0.804 of the dry path and 0.595 of the wet one).
TEST_P (OversampledDryPath, HalfMixAddsDryAndWetWithin1dBTo18kHz)
{
    const auto& u = GetParam();
    const double dryGain = u.mix != nullptr ? std::sqrt (1.0 - std::pow (0.5, 1.5)) : 0.5;
    const double wetGain = u.mix != nullptr ? std::sqrt (std::pow (0.5, 1.5)) : 0.5;
    for (const double rate : { 44100.0, 48000.0 })
        for (const double hz : frequencies)
        {
            const auto dry = responseAt (u.type, with (u.linear, { { "a", 0.0f } }), rate, hz);
            const auto wet = u.mix != nullptr ? responseAt (u.type, with (u.linear, { { u.mix, 1.0f } }), rate, hz)
                                              : responseAt (u.type, u.linear, rate, hz);
            const auto half = u.mix != nullptr ? responseAt (u.type, with (u.linear, { { u.mix, 0.5f } }), rate, hz)
                                               : dryGain * dry + wetGain * wet;
            const double apart = 20.0 * std::log10 (std::abs (half) / (dryGain * std::abs (dry) + wetGain * std::abs (wet)));
            EXPECT_GE (apart, -1.0) << hz << " Hz at " << rate;
            EXPECT_LE (apart, 0.1) << hz << " Hz at " << rate;
        }
}

INSTANTIATE_TEST_SUITE_P (UnitsWithA2xStage, OversampledDryPath, ::testing::ValuesIn (units),
                          [] (const ::testing::TestParamInfo<OversampledUnit>& p) { return std::to_string (p.param.type); });
