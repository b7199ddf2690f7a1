#include "HostStateLoad.h"

#include <gtest/gtest.h>

// End to end through the VST3 bundle: a saved state with a delay unit in a lane and a MIDI
// controller source in the modulation rack, restored as a host restores a project.
namespace
{
// One band, serial routing (empty lanes pass through), a simple delay in lane 0 with free time
// and no feedback, and a controller source on controller 20 in slot 1 of the delay's mix.
juce::String stateXml (float mix, bool modulateMix)
{
    juce::String unit;
    unit << "<F10100 a=\"1\" b=\"0\" c=\"0\" d=\"0\" e0=\"0.1\" h0=\"0\" k0=\"0.5\" l0=\"" << mix << "\"";
    if (modulateMix)
        unit << " l1=\"23100\" l2=\"100\"";
    unit << "/>";

    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"e2e\">"
           "<mainparams><PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
           "<mastertree Z_c0=\"FX:10100\" Z_b=\"MOD:23100\">"
           + unit + "<M23100 a=\"1\" b=\"0\" c=\"20\"/></mastertree></ZIZEDEV3>";
}

class LaneStateTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 256;
    static constexpr int impulseAt = 24000;

    void load (const juce::String& xml) { vo::test::loadWithState (loaded, xml, rate, block); }

    juce::AudioBuffer<float> run (const juce::MidiBuffer& midi)
    {
        auto input = vohost::makeImpulse (impulseAt + (int) rate, impulseAt);
        return vohost::render (*loaded.instance, input, nullptr, midi, { rate, block, false });
    }

    // Level right at the impulse (the dry path) and the strongest echo after it.
    static std::pair<float, float> dryAndEcho (const juce::AudioBuffer<float>& out)
    {
        const float dry = std::abs (out.getSample (0, impulseAt));
        const float echo = out.getMagnitude (0, impulseAt + 16, out.getNumSamples() - impulseAt - 16);
        return { dry, echo };
    }

    vohost::Loaded loaded;
};
} // namespace

TEST_F (LaneStateTest, ARestoredDelayUnitEchoesInItsLane)
{
    load (stateXml (1.0f, false));
    const auto [dry, echo] = dryAndEcho (run ({}));
    EXPECT_LT (dry, 0.05f);  // fully wet: the impulse itself is gone
    EXPECT_GT (echo, 0.3f);  // and comes back as an echo (smeared a little by the feedback filters)
}

TEST_F (LaneStateTest, AControllerThroughTheModulationRackMovesTheDelaysMix)
{
    // Mix 0 leaves the dry signal alone; controller 20 at 127 (0.9921875 on the bus, depth 100 %)
    // pushes the mix almost fully wet.
    load (stateXml (0.0f, true));
    const auto [dryBefore, echoBefore] = dryAndEcho (run ({}));
    EXPECT_GT (dryBefore, 0.9f);
    EXPECT_LT (echoBefore, 0.05f);

    juce::MidiBuffer cc;
    cc.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), 0);
    const auto [dryAfter, echoAfter] = dryAndEcho (run (cc));
    EXPECT_LT (dryAfter, 0.3f);
    EXPECT_GT (echoAfter, 0.3f);
}
