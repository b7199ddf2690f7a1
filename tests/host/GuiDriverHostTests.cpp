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
        { "click 10", "missing arguments" }, // script errors are found before the plug-in loads
        { "jump 1 2", "unknown action" },
        { "param No Such Parameter", "no parameter" }, // the rest when the action runs
        { "key nosuchkey", "unknown key" },
    };
    for (const auto& c : cases)
    {
        const auto run = session.run ({}, { "size", c.action, "size" });
        EXPECT_EQ (run.exitCode, 1) << c.action;
        EXPECT_TRUE (run.output.contains ("error: " + juce::String (c.action) + ": " + c.says)) << run.output;
        EXPECT_LE (run.sizes().size(), 1u) << c.action; // nothing after the failed action ran
    }
}
