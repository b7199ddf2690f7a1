/*
 * Loads the plug-in bundle as a host would and checks what a host sees: its identity, its buses,
 * its first 33 parameters and a save/restore round trip. Each test gets a fresh instance at 48 kHz
 * with 512-sample blocks from the fixture, and reaches it through plugin().
 */
#include "HostCore.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own instance, so parameter edits in one test never leak into another.
class BundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
        // A fatal failure in SetUp skips the test body, so plugin() is never reached with a null
        // instance.
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    // Dereferences without a check, so it relies on SetUp's assertion having passed.
    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    vohost::Loaded loaded;
};
} // namespace

TEST_F (BundleTest, IdentityAsTheHostSeesIt)
{
    EXPECT_EQ (loaded.description.name, "VO-ZORVE3");
    EXPECT_EQ (loaded.description.manufacturerName, "ZA-Vedivav");
    EXPECT_EQ (loaded.description.version, "1.0.22");
    EXPECT_TRUE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
    EXPECT_EQ (plugin().getTailLengthSeconds(), 0.0);
    // One program, and it has a name (an unnamed one fails the VST3 validator).
    EXPECT_EQ (vohost::programListNames (plugin()), juce::StringArray ("Default"));
}

TEST_F (BundleTest, BusesAreStereoInOutAndMonoSidechain)
{
    auto& p = plugin();
    ASSERT_EQ (p.getBusCount (true), 2);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (p.getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::mono());
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (BundleTest, TheThirtyThreeParametersWithNamesDefaultsAndTexts)
{
    // normDefault is the normalised default (0..1), and text is what the parameter shows at that
    // default.
    struct Row { const char* name; float normDefault; const char* text; };
    // Rows follow the plug-in's parameter order, so rows[i] is checked against params[i].
    const Row rows[] = {
        { "Band Select", 1.0f, "3Band" },     { "Band Low/Mid", 0.3333f, "199" },  { "Band Mid/Hi", 0.6666f, "1999" },
        { "Band Low/Hi", 0.5f, "632" },       { "2Band Routing", 0, "Routing1" },  { "1Band Routing", 0, "Routing1" },
        { "Hi Band Mute", 0, "OFF" },         { "Hi Band Solo", 0, "OFF" },        { "Hi Band Bypass", 0, "OFF" },
        { "Hi Band Gain", 0.5f, "0.0dB" },    { "Mid Band Mute", 0, "OFF" },       { "Mid Band Solo", 0, "OFF" },
        { "Mid Band Bypass", 0, "OFF" },      { "Mid Band Gain", 0.5f, "0.0dB" },  { "Lo Band Mute", 0, "OFF" },
        { "Lo Band Solo", 0, "OFF" },         { "Lo Band Bypass", 0, "OFF" },      { "Lo Band Gain", 0.5f, "0.0dB" },
        { "In Gain", 60.0f / 66.0f, "0.0dB" }, { "Out Gain", 60.0f / 66.0f, "0.0dB" }, { "Macro1", 0, "0" },
        { "Macro2", 0, "0" },                 { "Macro3", 0, "0" },                { "Macro4", 0, "0" },
        { "Macro5", 0, "0" },                 { "Macro6", 0, "0" },                { "Macro7", 0, "0" },
        { "Macro8", 0, "0" },                 { "Hi Band Mix", 1, "100%" },        { "Mid Band Mix", 1, "100%" },
        { "Lo Band Mix", 1, "100%" },         { "Master Mix", 1, "100%" },         { "Master Power", 1, "ON" },
    };

    const auto& params = plugin().getParameters();
    ASSERT_GE (params.size(), 33); // the framework adds bypass and MIDI controller parameters after ours
    for (int i = 0; i < 33; ++i)
    {
        auto* param = params[i];
        SCOPED_TRACE (rows[i].name);
        EXPECT_EQ (param->getName (128), rows[i].name);
        // The tolerance covers rounded defaults such as 0.3333 and 0.6666.
        EXPECT_NEAR (param->getDefaultValue(), rows[i].normDefault, 1.0e-5);
        EXPECT_EQ (param->getText (param->getDefaultValue(), 64), rows[i].text);
        EXPECT_TRUE (param->isAutomatable());
    }
    // In Gain reads -60.0dB at 0 and 0.0dB at its 60/66 default, which fits an even spread of 66
    // dB across the range.
    EXPECT_EQ (params[18]->getText (0.0f, 64), "-60.0dB");
    // Index 5 is "1Band Routing", whose far end reads Routing4.
    EXPECT_EQ (params[5]->getText (1.0f, 64), "Routing4");
}

TEST_F (BundleTest, StateSurvivesSaveAndRestoreInANewInstance)
{
    auto* mix = vohost::findParameter (plugin(), "Master Mix");
    ASSERT_NE (mix, nullptr);
    // 0.25 is well away from the default of 1, so reading 0.25 back shows a real restore rather
    // than a default.
    mix->setValueNotifyingHost (0.25f);
    const auto state = vohost::saveState (plugin());
    ASSERT_GT (state.getSize(), 0u);

    // A separate instance, so the value can only have arrived through the saved state.
    auto other = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr);
    vohost::restoreState (*other.instance, state);
    EXPECT_NEAR (vohost::findParameter (*other.instance, "Master Mix")->getValue(), 0.25f, 1.0e-6);
}
