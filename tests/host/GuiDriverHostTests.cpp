// The host's GUI driver itself, against the built bundle: what it reports matches what it
// captures and saves, and a failed action fails the run.
#include "GuiDriver.h"

#include "HostCore.h"

using namespace vo::test;

TEST (GuiDriver, ReportsTheEditorSizeAndCapturesThatArea)
{
    GuiSession session;
    const auto run = session.runOk ({ "--state-out", session.path ("state.bin") },
                                    { "wait 200", "size", "png " + session.path ("editor.png"), "param Master Power" });
    const auto sizes = run.sizes();
    ASSERT_EQ (sizes.size(), 1u) << run.output;
    EXPECT_GT (sizes[0].x, 100);
    EXPECT_GT (sizes[0].y, 50);

    const auto image = session.image ("editor.png");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), sizes[0].x);
    EXPECT_EQ (image.getHeight(), sizes[0].y);

    ASSERT_TRUE (run.param ("Master Power").has_value()) << run.output;
    EXPECT_EQ (*run.param ("Master Power"), 1.0f);

    // The state it saved is one a host can load.
    juce::MemoryBlock state;
    ASSERT_TRUE (session.file ("state.bin").loadFileAsData (state));
    auto other = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr) << other.error;
    EXPECT_FALSE (vohost::unwrapPluginState (state).isEmpty());
}

TEST (GuiDriver, ScaleOptionWritesTheSettingsFileBeforeTheEditorOpens)
{
    GuiSession session;
    session.runOk ({ "--scale", "0.85" }, { "settings " + session.path ("settings.ini") });
    juce::StringPairArray values;
    if (auto xml = juce::parseXML (session.file ("settings.ini")))
        for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (v->getStringAttribute ("name"), v->getStringAttribute ("val"));
    EXPECT_DOUBLE_EQ (values["window_scalefactor"].getDoubleValue(), 0.85);
}

TEST (GuiDriver, DropsAFileOnTheEditorAsAFileManagerDoes)
{
    GuiSession session;
    session.file ("dropped file.txt").replaceWithText ("x");
    // The run fails unless the plug-in's window takes the data and finishes the drop.
    session.runOk ({}, { "wait 200", "drop 600 400 " + session.path ("dropped file.txt") });
}

TEST (GuiDriver, AFailedActionStopsTheRunWithAMessage)
{
    GuiSession session;
    const struct
    {
        const char* action;
        const char* says;
    } cases[] = {
        { "click 10", "missing arguments" },
        { "jump 1 2", "unknown action" },
        { "param No Such Parameter", "no parameter" },
        { "key nosuchkey", "unknown key" },
    };
    for (const auto& c : cases)
    {
        const auto run = session.run ({}, { c.action, "size" });
        EXPECT_EQ (run.exitCode, 1) << c.action;
        EXPECT_TRUE (run.output.contains ("error: " + juce::String (c.action))) << run.output;
        EXPECT_TRUE (run.output.contains (c.says)) << run.output;
        EXPECT_TRUE (run.sizes().empty()) << c.action; // nothing after the failed action ran
    }
}
