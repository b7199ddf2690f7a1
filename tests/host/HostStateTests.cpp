#include "HostCore.h"

#include "StateTestInputs.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

// The saved state as a host sees it: through the VST3 bundle, into a fresh instance.
namespace
{
constexpr int numParams = 33;

class HostStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        ASSERT_GE (plugin().getParameters().size(), numParams);
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    // Every parameter away from its default (discrete ones to the other end).
    void moveAllParameters()
    {
        for (int i = 0; i < numParams; ++i)
        {
            auto* param = plugin().getParameters()[i];
            const float def = param->getDefaultValue();
            param->setValueNotifyingHost (param->isDiscrete() ? (def > 0.5f ? 0.0f : 1.0f) : (def > 0.5f ? 0.21f : 0.79f));
        }
    }

    std::vector<float> values (juce::AudioPluginInstance& p) const
    {
        std::vector<float> v;
        for (int i = 0; i < numParams; ++i)
            v.push_back (p.getParameters()[i]->getValue());
        return v;
    }


    vohost::Loaded loaded;
};
} // namespace

TEST_F (HostStateTest, EveryParameterSurvivesInAFreshInstance)
{
    moveAllParameters();
    const auto saved = values (plugin());
    const auto state = vohost::saveState (plugin());

    auto other = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr);
    vohost::restoreState (*other.instance, state);
    const auto restored = values (*other.instance);

    for (int i = 0; i < numParams; ++i)
    {
        SCOPED_TRACE (plugin().getParameters()[i]->getName (64));
        EXPECT_NEAR (restored[(size_t) i], saved[(size_t) i], 1.0e-6);
        EXPECT_NE (restored[(size_t) i], plugin().getParameters()[i]->getDefaultValue());
    }

    // Saving the restored instance gives the same plug-in state again, but for the name: an
    // empty "pname" (no preset chosen yet) comes back as "Preset".
    const auto textOf = [] (const juce::MemoryBlock& m) { return std::string (static_cast<const char*> (m.getData()), m.getSize()); };
    auto expected = textOf (vohost::unwrapPluginState (state));
    const auto at = expected.find (" pname=\"\"");
    ASSERT_NE (at, std::string::npos);
    expected.replace (at, 9, " pname=\"Preset\"");
    const auto again = vohost::unwrapPluginState (vohost::saveState (*other.instance));
    EXPECT_EQ (textOf (again).substr (8), expected.substr (8));
}

TEST_F (HostStateTest, ComponentStateIsTheFramedStateElement)
{
    const auto component = vohost::unwrapPluginState (vohost::saveState (plugin()));
    ASSERT_GT (component.getSize(), 9u);
    const auto* b = static_cast<const unsigned char*> (component.getData());
    EXPECT_EQ (std::memcmp (b, "VC2!", 4), 0);
    const size_t length = b[4] | (b[5] << 8) | (b[6] << 16) | ((size_t) b[7] << 24);
    ASSERT_LE (length + 9, component.getSize());
    EXPECT_EQ (b[8 + length], 0);
    const std::string text (reinterpret_cast<const char*> (b + 8), length);
    EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZIZEDEV3 pluginVersion=\"1.022\" pname=", 0), 0u);
    EXPECT_NE (text.find ("<mainparams>"), std::string::npos);
    EXPECT_NE (text.find ("<mastertree"), std::string::npos);
}

TEST_F (HostStateTest, MalformedComponentStatesChangeNothing)
{
    moveAllParameters();
    const auto before = values (plugin());
    const auto good = vohost::saveState (plugin());

    for (const auto& input : vo::test::malformedStateBlobs())
    {
        if (input.bytes.size() > 100000)
            continue; // the largest ones are covered by the unit tests
        SCOPED_TRACE (input.name);
        vohost::restoreState (plugin(), vohost::wrapPluginState (juce::MemoryBlock (input.bytes.data(), input.bytes.size())));
        EXPECT_EQ (values (plugin()), before);
    }

    // The same path with a well-formed component state does restore.
    const auto valid = vo::test::frameBlob ("<ZIZEDEV3 pluginVersion=\"1.022\"><mainparams>"
                                            "<PARAM id=\"Z_p\" value=\"0.5\"/></mainparams></ZIZEDEV3>");
    vohost::restoreState (plugin(), vohost::wrapPluginState (juce::MemoryBlock (valid.data(), valid.size())));
    auto* mix = vohost::findParameter (plugin(), "Master Mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_NEAR (mix->getValue(), 0.5f, 1.0e-6);
}

// A host that writes a stepped parameter between two steps reads the step back, the step the
// plug-in plays and saves, and a fresh instance restored from the saved state agrees.
TEST_F (HostStateTest, AWriteBetweenStepsReadsBackAsTheStep)
{
    struct Case { const char* name; float written, step; };
    const Case cases[] = {
        { "Band Select", 0.3f, 0.5f },          // 0.6 of 0..2: band mode 1
        { "1Band Routing", 0.9f, 1.0f },        // 2.7 of 0..3: routing 4
        { "Hi Band Mute", 0.3f, 0.0f },         // a switch below its middle is off
        { "Master Power", 0.7f, 1.0f },
        { "In Gain", 0.5003f, 264.0f / 528.0f }, // -26.98 dB on the 0.125 dB grid: -27 dB
    };

    for (const auto& c : cases)
        vohost::findParameter (plugin(), c.name)->setValueNotifyingHost (c.written);

    // The plug-in publishes the steps from its own message thread.
    const auto settled = [&] {
        for (const auto& c : cases)
            if (std::abs (vohost::findParameter (plugin(), c.name)->getValue() - c.step) > 1.0e-6f)
                return false;
        return true;
    };
    vo::test::pumpUntil (settled);

    for (const auto& c : cases)
        EXPECT_NEAR (vohost::findParameter (plugin(), c.name)->getValue(), c.step, 1.0e-6f) << c.name;

    auto other = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr);
    vohost::restoreState (*other.instance, vohost::saveState (plugin()));
    for (const auto& c : cases)
        EXPECT_NEAR (vohost::findParameter (*other.instance, c.name)->getValue(), c.step, 1.0e-6f) << c.name << " restored";

    // A value on a step is left as it is: nothing is published back (by the time a value off
    // its step, written after it, has been published).
    auto* band = vohost::findParameter (plugin(), "Band Select");
    auto* mute = vohost::findParameter (plugin(), "Hi Band Mute");
    band->setValueNotifyingHost (1.0f);
    mute->setValueNotifyingHost (0.3f);
    ASSERT_TRUE (vo::test::pumpUntil ([&] { return mute->getValue() == 0.0f; }));
    EXPECT_EQ (band->getValue(), 1.0f);
}
