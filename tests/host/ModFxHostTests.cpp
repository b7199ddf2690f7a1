#include "HostStateLoad.h"

#include <gtest/gtest.h>

// The modulated-delay units end to end through the VST3 bundle: a saved state with one unit
// alone in lane 0, restored as a host restores a project, and an impulse rendered through
// it. Each unit is set to a still delay (depth at its lowest), so its echo must come out
// where the unit's delay curve puts it.
namespace
{
struct Case
{
    int type;
    const char* settings; // the unit's properties
    int echoAt;           // samples after the impulse at 48 kHz
    float dryBelow;       // the most that may stay at the impulse itself
};

void PrintTo (const Case& c, std::ostream* os) { *os << "unit type " << c.type; }

class ModFxHostTest : public ::testing::TestWithParam<Case>
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 256;
    static constexpr int impulseAt = 24000;
};

TEST_P (ModFxHostTest, EchoComesWhereTheDelayCurvePutsIt)
{
    const auto& c = GetParam();
    const int id = c.type * 1000 + 100;
    const juce::String xml = "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"e2e\">"
                             "<mainparams><PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
                             "<mastertree Z_c0=\"FX:" + juce::String (id) + "\" Z_b=\"MOD:\">"
                             "<F" + juce::String (id) + " a=\"1\" " + c.settings + "/></mastertree></ZIZEDEV3>";

    auto loaded = vo::test::loadWithState (VO_BUNDLE_PATH, rate, block, xml);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& p = *loaded.instance;

    const auto input = vohost::makeImpulse (impulseAt + 4800, impulseAt);
    const auto out = vohost::render (p, input, nullptr, {}, { rate, block, false });

    int best = impulseAt + 16;
    for (int i = impulseAt + 16; i < out.getNumSamples(); ++i)
        if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, best)))
            best = i;
    EXPECT_NEAR (best - impulseAt, c.echoAt, 3) << "unit type " << c.type;
    EXPECT_GT (std::abs (out.getSample (0, best)), 0.1f) << "unit type " << c.type;
    EXPECT_LT (std::abs (out.getSample (0, impulseAt)), c.dryBelow) << "unit type " << c.type;
}

// Chorus: delay knob 0 is 2 ms (96 samples), half wet. Tri-chorus: the centre voice at
// 6.5 ms (312 samples) is the loudest on the left. Vibrato: depth 0 holds the 1 ms floor,
// fully wet. Flanger: 31 samples plus 2 ms, fully wet, no feedback.
INSTANTIATE_TEST_SUITE_P (Types, ModFxHostTest,
                          ::testing::Values (Case { 15, "d0=\"0\" e0=\"0\" h0=\"1\"", 96, 1.0f },
                                             Case { 16, "c0=\"0\" d0=\"0\" e0=\"0\" h0=\"1\"", 312, 1.0f },
                                             Case { 17, "d0=\"0\"", 48, 0.05f },
                                             Case { 18, "d0=\"0\" e0=\"0\" f0=\"0.5\" h0=\"1\"", 127, 0.05f }),
                          [] (const ::testing::TestParamInfo<Case>& i) { return "Type" + std::to_string (i.param.type); });
} // namespace
