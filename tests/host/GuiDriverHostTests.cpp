// The host's GUI driver itself, against the built bundle: what it reports matches what it
// captures and saves, and a failed action fails the run.
#include "GuiDriver.h"

#include "HostCore.h"

using namespace vo::test;

TEST (GuiDriver, ReportsTheEditorSizeAndCapturesThatArea)
{
    GuiSession session;
    const auto run = session.runOk ({ "--state-out", session.path ("state.bin") },
                                    { gui::waitForContent, gui::settled, "size", "png " + session.path ("editor.png"),
                                      "param Master Power" });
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

// A preset file dropped on the editor loads (the editor takes preset files from outside);
// its name has a blank and a plus, which the drop must carry through its URI escaping.
TEST (GuiDriver, DropsAFileOnTheEditorAsAFileManagerDoes)
{
    GuiSession session;
    const auto preset = session.file ("One band+x.vozrv3");
    ASSERT_TRUE (juce::File (VO_GOLDEN_DIR).getChildFile ("presets/GoldenOneBand.vozrv3").copyFileTo (preset));
    const auto run = session.runOk ({}, { gui::waitForContent, "param Band Select", "drop 600 400 " + preset.getFullPathName(),
                                          "until param Band Select = 0", "param Band Select" });
    const auto values = run.linesOf ("param");
    ASSERT_EQ (values.size(), 2) << run.output;
    EXPECT_EQ (values[0], "Band Select = 1"); // three bands
    EXPECT_EQ (values[1], "Band Select = 0"); // the preset's one band
}

// The plug-in's popup menus are windows of its own framework copy: the driver lists their
// items and clicks one by its text with the X server's input, like a user.
TEST (GuiDriver, ListsTheItemsOfAnOpenMenuAndClicksOneByItsText)
{
    GuiSession session;
    const auto run = session.runOk ({ "--scale", "0.7" },
                                    { gui::waitForContent, gui::clickMenu, "until menu", "menu", "menu-click Reset Window Size",
                                      "until no-menu", "menu", "until size 1276 836", "size" });
    const auto items = run.menuItems();
    const juce::StringArray expected { "Set Preset Folder Location", "Open Preset Folder", "Resize", "Reset Window Size",
                                       "Visit ZA-Vedivav", "Go to Manual Page", "Bug Report", "About" };
    ASSERT_EQ (items.size(), (size_t) expected.size()) << run.output;
    const auto menus = run.linesOf ("menu");
    ASSERT_EQ (menus.size(), 1) << run.output; // the click closed it
    const auto t = juce::StringArray::fromTokens (menus[0], " ", "");
    const juce::Rectangle<int> menu (t[0].getIntValue(), t[1].getIntValue(), t[2].getIntValue(), t[3].getIntValue());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].text, expected[(int) i]);
        EXPECT_TRUE (items[i].enabled && ! items[i].ticked);
        EXPECT_EQ (items[i].hasSubMenu, items[i].text == "Resize");
        EXPECT_TRUE (menu.expanded (1).contains (items[i].bounds)) << items[i].bounds.toString(); // design units, rounded
        if (i > 0)
            EXPECT_GE (items[i].bounds.getY(), items[i - 1].bounds.getBottom());
    }
    ASSERT_EQ (run.sizes().size(), 1u);
    EXPECT_EQ (run.sizes()[0], juce::Point<int> (1276, 836)); // from 893 x 585
}

// Typed text reaches a text field of the plug-in's window once a click gave it the focus:
// the name field of the editor's own Save As dialog, and Return saves.
TEST (GuiDriver, TypesIntoATextFieldOfThePlugInsWindow)
{
    GuiSession session;
    session.runOk ({ "--scale", "1.0" }, { gui::waitForContent, gui::clickSaveAs, "until shown FileChooserDialogBox",
                                           gui::clickFileNameBox, "type My Preset+1", "key return", "until gone FileChooserDialogBox" });
    const auto saved = session.file ({}).findChildFiles (juce::File::findFiles, true, "*.vozrv3");
    ASSERT_EQ (saved.size(), 1);
    EXPECT_EQ (saved[0].getFileName(), "My Preset+1.vozrv3");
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
        { "until nothing in particular", "unknown condition" },
        { "until param No Such Parameter = 1", "no parameter" },
    };
    for (const auto& c : cases)
    {
        const auto run = session.run ({}, { "size", c.action, "size" });
        EXPECT_EQ (run.exitCode, 1) << c.action;
        EXPECT_TRUE (run.output.contains ("error: " + juce::String (c.action) + ": " + c.says)) << run.output;
        EXPECT_LE (run.sizes().size(), 1u) << c.action; // nothing after the failed action ran
    }
}
