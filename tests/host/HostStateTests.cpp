#include "HostCore.h"

#include "StateTestInputs.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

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

// What a host writes to a stepped parameter reaches the plug-in, from whichever thread, and
// is never replaced by an older value: the plug-in sends the host no edit of its own (only a
// user's gesture in the editor does). The race a DAW's automation meets: a write the plug-in
// takes at once (on the host's message thread, between two steps), then a write from another
// thread that waits in the host's queue until the host flushes it (on its timer, or when it
// saves the state). Trial after trial, the saved state holds the last write, the host still
// shows what it wrote, and the plug-in plays it.
TEST_F (HostStateTest, AHostWriteFromAnyThreadIsNeverReplacedByAnOlderValue)
{
    struct EditCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++edits; }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        std::atomic<int> edits { 0 }, gestures { 0 };
    };

    auto* band = vohost::findParameter (plugin(), "Band Select");
    ASSERT_NE (band, nullptr);
    EditCounter counter;
    band->addListener (&counter);

    // The saved value of "Z_a" (0..2).
    const auto savedBandMode = [] (const juce::MemoryBlock& hostState) {
        const auto xml = vohost::pluginStateXml (hostState);
        const auto* params = xml != nullptr ? xml->getChildByName ("mainparams") : nullptr;
        if (params != nullptr)
            for (const auto* p : params->getChildIterator())
                if (p->getStringAttribute ("id") == "Z_a")
                    return p->getDoubleAttribute ("value", -1.0);
        return -1.0;
    };

    // A sine's level through empty lanes tells the band mode: one band sums its three parallel
    // lanes (+0.33 dB), two bands split and sum again (-0.35 dB).
    ASSERT_TRUE (vohost::setStandardLayout (plugin(), false));
    plugin().setRateAndBufferSizeDetails (48000.0, 512);
    plugin().prepareToPlay (48000.0, 512);
    const auto sine = vohost::makeSine (1000.0, 48000.0, 8192, 0.25f);
    const auto playedGainDb = [&] {
        const auto out = vohost::render (plugin(), sine, nullptr, {}, { 48000.0, 512, false });
        return vohost::rmsDb (out, 0, 4096) - vohost::rmsDb (sine, 0, 4096);
    };
    const double oneBandDb = 20.0 * std::log10 (3.0 * 0.34641016), twoBandsDb = 20.0 * std::log10 (0.96);

    juce::Random random (82);
    constexpr int trials = 30;
    for (int t = 0; t < trials; ++t)
    {
        SCOPED_TRACE ("trial " + std::to_string (t));

        band->setValue (0.1f); // one band, taken at once
        vo::test::pumpMessages (random.nextInt (35));
        std::thread automation ([band] { band->setValue (0.6f); }); // two bands, queued by the host
        automation.join();
        vo::test::pumpMessages (random.nextInt (20));

        const auto state = vohost::saveState (plugin());
        EXPECT_EQ (savedBandMode (state), 1.0);
        EXPECT_EQ (band->getValue(), 0.6f) << "the host's own write was replaced";
        EXPECT_NEAR (playedGainDb(), twoBandsDb, 0.1);
        if (::testing::Test::HasFailure())
            break;

        // Back to one band for the next trial, played as well.
        band->setValue (0.0f);
        EXPECT_NEAR (playedGainDb(), oneBandDb, 0.1);
    }

    band->removeListener (&counter);
    EXPECT_EQ (counter.gestures.load(), 0) << "the plug-in sent the host gestures that no user made";
    EXPECT_EQ (counter.edits.load(), 0) << "the plug-in sent the host edits that no user made";

    // The saved state restores the step in a fresh instance.
    auto other = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr);
    band->setValue (0.3f); // 0.6 of 0..2: two bands
    vohost::restoreState (*other.instance, vohost::saveState (plugin()));
    EXPECT_EQ (savedBandMode (vohost::saveState (*other.instance)), 1.0);
    EXPECT_EQ (vohost::findParameter (*other.instance, "Band Select")->getValue(), 0.5f);
}
