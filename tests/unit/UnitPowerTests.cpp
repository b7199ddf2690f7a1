// The power switch of every effect unit that has one: switching off and on again is
// click-free (the output moves between the wet and the dry signal over the mixer's 0.05 s,
// with no jump), and a unit built switched off plays its dry path from its first sample.
//
// The input is the cube of sines whose zero crossings fall on the switching blocks: there it
// is flat to the second order, so a unit that clears its delay lines when it comes back on
// (as the engine pattern asks) starts its wet signal from silence without a kink of its own.
#include "UnitDriverSupport.h"
#include "effects/FxOversampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
using vo::test::UnitDriver;
using vo::test::UnitSettings;

constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int period = 512;                        // samples of the test sine (93.75 Hz)
constexpr double sineHz = rate / period;
constexpr float amplitude = 0.5f;
constexpr int segment = 48 * period;               // 0.512 s between switches

// Settings under which each unit's wet signal differs clearly from its dry one.
const std::map<int, UnitSettings>& wetSettings()
{
    static const std::map<int, UnitSettings> m {
        { 24, { { "b", 5 }, { "c0", 0.22f }, { "d0", 0.3f }, { "e0", 1.0f } } }, // +12 dB peak at 93 Hz
        { 25, { { "c0", 0.2f } } },                                            // low-pass at 81 Hz
        { 26, { { "b0", 1.0f }, { "e0", 0.5f } } },                            // low shelf +12 dB
        { 28, { { "c0", 0.0f } } },                                            // lows lifted by 12 dB
        { 29, { { "b", 1.0f }, { "c0", 0.05f }, { "d0", 0.2f } } },                 // mode 1: no dither (it differs per unit)
        { 30, { { "c0", 1.0f } } },
        { 31, { { "c0", 1.0f } } },
        { 32, { { "b0", 1.0f } } },
        { 35, { { "b0", 0.8f } } },
        { 36, { { "b0", 0.7f } } },
        { 37, { { "b0", 0.3f }, { "h", 1 } } },                                // make-up gain on
        { 38, { { "b0", 0.95f } } },                                           // closes on the sine
        { 39, { { "b0", 1.0f }, { "c0", 0.0f } } },
        { 40, { { "b0", 0.0f }, { "c0", 1.0f } } },                            // +12 dB into -6 dB
        { 48, { { "b0", 0.9f } } },
        { 49, { { "b0", 0.9f } } },
        { 50, { { "c0", 1.0f } } },
    };
    return m;
}

UnitSettings settingsFor (int type, bool poweredOn)
{
    UnitSettings s { { "a", poweredOn ? 1.0f : 0.0f } };
    if (auto it = wetSettings().find (type); it != wetSettings().end())
        s.insert (s.end(), it->second.begin(), it->second.end());
    return s;
}

// Largest second difference (the curvature that a jump or a kink of the waveform shows as)
// over [from, to).
float largestKink (const std::vector<float>& y, size_t from, size_t to)
{
    float worst = 0.0f;
    for (size_t i = std::max<size_t> (from, 2); i < to && i < y.size(); ++i)
        worst = std::max (worst, std::abs (y[i] - 2.0f * y[i - 1] + y[i - 2]));
    return worst;
}

// What a unit's dry path makes of the input: the input delayed by the unit's latency, or, for
// the units with a 2x stage, the stage's dry path (vo::fx::StageDryPath).
std::array<std::vector<float>, 2> dryPathOf (int type, int latency, const UnitDriver::Signal& input, int64_t length)
{
    std::array<std::vector<float>, 2> dry;
    const bool stage = type == 25 || (type >= 30 && type <= 33);
    vo::fx::StageDryPath path;
    // The clipper's hard clip (its default curve) takes the mean over each step at the doubled rate.
    path.setTuning (type == 30 ? vo::fx::StageDryPath::stageWithStepMean : vo::fx::StageDryPath::stage);
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& d = dry[(size_t) ch];
        for (int64_t i = 0; i < length; ++i)
            d.push_back (stage ? input (i, ch) : (i >= latency ? input (i - latency, ch) : 0.0f));
        if (stage)
            path.process (ch, d.data(), d.data(), (int) d.size());
    }
    return dry;
}

class PowerSwitch : public ::testing::TestWithParam<int>
{
};
} // namespace

// Energy of a - b over [from, to).
double energy (const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t i = from; i < to; ++i)
        e += (double) (a[i] - b[i]) * (a[i] - b[i]);
    return e;
}

// Units that the engine pattern resets when they come back on (the others keep their state
// running while off: the tilt EQ, the drive units, the pulse modulator, the plate reverbs,
// the limiter, the buffer units, the envelope trigger and the utility units).
bool resetsOnPowerOn (int type)
{
    return (type >= 10 && type <= 27) || (type >= 34 && type <= 39);
}

// On, off, a reset while off (a transport start), on again, beside a twin that stays on and
// takes the same resets (and, for units that reset when switched on, a reset there too), so
// the two differ only in the power switch. Each switch fades over the mixer's 0.05 s: 5 ms
// after it the unit has not yet arrived (it is still at least a third of the way from where
// it is heading), 60 ms after it it has; and the waveform shows no kink beyond what the
// unit's steady signals and its twin show.
TEST_P (PowerSwitch, OffAndOnAgainFadesOver50ms)
{
    const int type = GetParam();
    UnitDriver u (type, settingsFor (type, true), rate, block);
    UnitDriver twin (type, settingsFor (type, true), rate, block);
    const UnitDriver::Signal input = [] (int64_t i, int ch) {
        // Left at 93.75 Hz, right at twice that: both cross zero at every switch.
        const float s = (float) std::sin (juce::MathConstants<double>::twoPi * (double) ((ch + 1) * i) / period);
        return amplitude * s * s * s;
    };
    const auto both = [&] (int64_t n) {
        u.run (n, input);
        twin.run (n, input);
    };
    both (segment);
    u.set ("a", 0.0f);
    both (segment / 2);
    u.unit->reset();
    twin.unit->reset();
    both (segment / 2);
    u.set ("a", 1.0f);
    if (resetsOnPowerOn (type))
        twin.unit->reset();
    both (segment);

    const auto dry = dryPathOf (type, u.unit->getNumLatency(), input, (int64_t) u.left().size());

    const auto fiveMs = (size_t) (0.005 * rate), sixtyMs = (size_t) (0.06 * rate);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& y = ch == 0 ? u.left() : u.right();
        const auto& on = ch == 0 ? twin.left() : twin.right();
        const float steady = std::max ({ largestKink (y, segment / 2, segment), largestKink (y, 3 * segment / 2, 2 * segment),
                                         largestKink (y, 5 * segment / 2, 3 * segment) });
        for (const bool switchingOn : { false, true })
        {
            SCOPED_TRACE (switchingOn ? "switching on" : "switching off");
            const size_t at = switchingOn ? 2 * (size_t) segment : (size_t) segment;
            // Where the unit heads for and where it comes from.
            const auto& target = switchingOn ? on : dry[(size_t) ch];
            const auto& origin = switchingOn ? dry[(size_t) ch] : on;
            const double span = energy (target, origin, at, at + fiveMs);
            if (span > 1.0e-4 * (double) fiveMs)
            {
                EXPECT_GE (energy (y, target, at, at + fiveMs), 0.1 * span) << "arrived within 5 ms";
            }
            if (type != 23) // the wow's depth glide feeds its slow modulation smoother: it arrives later
            {
                EXPECT_LE (energy (y, target, at + sixtyMs, at + 2 * sixtyMs), 1.0e-8 * (double) sixtyMs) << "not there after 60 ms";
            }
            const auto window = std::make_pair (at - block, at + (size_t) rate / 10);
            EXPECT_LE (largestKink (y, window.first, window.second),
                       3.0f * steady + largestKink (on, window.first, window.second) + 2.0e-4f);
        }
    }
}

// A unit built switched off plays what its dry path gives from the first sample: the
// difference to the dry path is no larger in the first 60 ms than once the unit has long
// been off.
TEST_P (PowerSwitch, BuiltOffStartsOnItsDryPath)
{
    const int type = GetParam();
    UnitDriver u (type, settingsFor (type, false), rate, block);
    const auto input = u.sine (sineHz, amplitude);
    u.run (segment, input);

    const auto dry = dryPathOf (type, u.unit->getNumLatency(), input, segment);
    const auto error = [&] (size_t from, size_t to) {
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& y = ch == 0 ? u.left() : u.right();
            for (size_t i = from; i < to; ++i)
                worst = std::max (worst, std::abs (y[i] - dry[(size_t) ch][i]));
        }
        return worst;
    };
    EXPECT_LE (error (0, (size_t) (0.06 * rate)), 1.5f * error ((size_t) (0.25 * rate), (size_t) segment) + 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (UnitsWithAPowerSwitch, PowerSwitch, ::testing::Range (10, 51),
                          [] (const ::testing::TestParamInfo<int>& p) {
                              return std::to_string (p.param) + "_" + FxUnitRegistry::find (p.param)->engineName;
                          });
