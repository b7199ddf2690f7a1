// Presets and the main menus through the built bundle, driven as a user drives them: the
// save dialog inside the window, files dropped from a file manager, the preset menu opened
// with a click and listed, and the zoom of the plugin menu.
#include "GuiDriver.h"

#include "HostCore.h"

#include <cstring>
#include <string>
#include <vector>

using namespace vo::test;

namespace
{
using namespace vo::test::gui;

// A session whose settings file names a preset folder in its home and opens the editor at
// `scale` (design coordinates follow the scale).
struct PresetSession : GuiSession
{
    explicit PresetSession (double scale = 1.0, const juce::String& screen = {}) : GuiSession (screen)
    {
        presets().createDirectory();
        settingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile props (settingsFile(), options);
        props.setValue ("presetLocation", presets().getFullPathName());
        props.setValue ("window_scalefactor", scale);
        EXPECT_TRUE (props.save());
    }

    juce::File presets() const { return file ("presets"); }

    // A preset file the plug-in accepts.
    juce::File preset (const juce::String& relativePath) const
    {
        const auto f = presets().getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZIZEDEV3 pluginVersion=\"1.0.22\" "
                           "pname=\"inside\"><mainparams/><mastertree/></ZIZEDEV3>\r\n");
        return f;
    }

    // The preset name in a plug-in state the driver saved ("state FILE").
    juce::String presetNameInState (const juce::String& name) const
    {
        if (! file (name).existsAsFile())
            return "<no state>";
        const auto xml = savedState (name);
        return xml != nullptr ? xml->getStringAttribute ("pname", "<none>") : "<no plug-in state>";
    }
};

// The items of each "menu" listing of a run (a listing ends at the next other line), in order: the text, " >" for a sub-menu, " *"
// for a ticked item (the items of every open menu window, the sub-menus' after their parent's).
std::vector<std::vector<std::string>> menuItems (const GuiRun& run)
{
    std::vector<std::vector<std::string>> listings;
    bool inListing = false;
    for (const auto& line : juce::StringArray::fromLines (run.output))
    {
        if (line.startsWith ("menu "))
        {
            if (! inListing)
                listings.emplace_back();
            inListing = true;
            continue;
        }
        if (! line.startsWith ("item "))
        {
            inListing = false;
            continue;
        }
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        auto text = words.joinIntoString (" ", 8);
        if (words[7] == "submenu=1")
            text << " >";
        if (words[5] == "ticked=1")
            text << " *";
        listings.back().push_back (text.toStdString());
    }
    return listings;
}

// Counts the pixels of `area` that differ between two captures.
int pixelsChanged (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// Save As, "My,Preset?" typed into the dialog and confirmed, at an editor scale.
void saveAsThroughTheDialog (double scale)
{
    PresetSession session (scale);
    session.runOk ({}, { waitForContent, "png " + session.path ("before.png"), clickSaveAs, "wait 600", clickFileNameBox,
                         "type My,Preset?", "key return", "wait 500", "png " + session.path ("after.png"),
                         "state " + session.path ("state.bin") });

    const auto saved = session.presets().getChildFile ("MyPreset.vozrv3");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (session.presets().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 1);

    const auto text = saved.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ZIZEDEV3");
    EXPECT_EQ (xml->getStringAttribute ("pname"), "MyPreset");

    // The top bar shows the new name: the plug-in's preset name, and the caption changed.
    EXPECT_EQ (session.presetNameInState ("state.bin"), "MyPreset");
    const auto before = session.image ("before.png"), after = session.image ("after.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    const auto caption = juce::Rectangle<double> (440, 8, 232, 16) * scale;
    EXPECT_GT (pixelsChanged (before, after, caption.toNearestInt()), 20);
}
} // namespace

TEST (GuiPresets, SaveAsThroughTheDialogCleansTheTypedName)
{
    for (double scale : { 1.0, 0.7 })
    {
        SCOPED_TRACE (scale);
        saveAsThroughTheDialog (scale);
    }
}

TEST (GuiPresets, SaveAsksToOverwriteOrToSaveAsNewInsideTheWindow)
{
    PresetSession session;
    // The question's rows: "Overwrite", "Save as new".
    const auto answer = [] (int row)
    { return juce::StringArray { clickSave, "wait 400", "key down " + juce::String (row), "key return", "wait 500" }; };
    const juce::StringArray typeName[] = { { clickFileNameBox, "type First", "key return", "wait 300" },
                                           { clickFileNameBox, "type Second", "key return", "wait 300" } };

    juce::StringArray actions { waitForContent, "png " + session.path ("before.png") };
    actions.addArray (answer (1)); // no preset yet: "Overwrite" asks for a name
    actions.addArray (typeName[0]);
    actions.addArray (answer (1)); // now it writes over First, with no dialog
    actions.add ("png " + session.path ("overwritten.png"));
    actions.addArray (answer (2));
    actions.addArray (typeName[1]);
    actions.add ("state " + session.path ("state.bin"));
    session.runOk ({}, actions);

    juce::StringArray files;
    for (const auto& f : session.presets().findChildFiles (juce::File::findFilesAndDirectories, true))
        files.add (f.getFileName());
    files.sort (false);
    EXPECT_EQ (files.joinIntoString ("|"), "First.vozrv3|Second.vozrv3");
    EXPECT_EQ (session.presetNameInState ("state.bin"), "Second");

    // Where the dialog would stand, the window looks as before any dialog.
    const auto before = session.image ("before.png"), overwritten = session.image ("overwritten.png");
    ASSERT_TRUE (before.isValid() && overwritten.isValid());
    EXPECT_EQ (pixelsChanged (before, overwritten, { 340, 170, 596, 496 }), 0);
}

TEST (GuiPresets, ADropLoadsOnlyTheFirstFileAndNotTheCapitalisedExtension)
{
    PresetSession session;
    const auto a = session.preset ("A.vozrv3"), b = session.preset ("B.vozrv3"), c = session.preset ("C.VOZRV3");
    session.runOk ({}, { waitForContent, "drop 600 400 " + a.getFullPathName() + "|" + b.getFullPathName(), "wait 400",
                         "state " + session.path ("s1.bin"), "drop 600 400 " + c.getFullPathName(), "wait 400",
                         "state " + session.path ("s2.bin") });
    EXPECT_EQ (session.presetNameInState ("s1.bin"), "A");
    EXPECT_EQ (session.presetNameInState ("s2.bin"), "A");
}

TEST (GuiPresets, ThePresetMenuListsSubFoldersSortedThenThePresets)
{
    PresetSession session;
    session.preset ("B/b1.vozrv3");
    session.preset ("A/a1.vozrv3");
    session.preset ("top2.vozrv3");
    session.preset ("top1.vozrv3");
    // A link back up the tree: the menu still opens at once.
    ASSERT_EQ (::symlink (session.presets().getFullPathName().toRawUTF8(),
                          session.presets().getChildFile ("A/loop").getFullPathName().toRawUTF8()),
               0);

    // The menu as the driver lists it after a click on the preset button; then a preset of
    // the top level and one of a sub-menu are picked, and the menu lists its tick.
    const auto list = juce::StringArray { "menu", "size" }; // "size" ends a listing
    juce::StringArray actions { waitForContent, clickPreset, "wait 500" };
    actions.addArray (list);
    actions.addArray ({ "menu-click top1", "wait 400", "state " + session.path ("top1.bin"), clickPreset, "wait 500" });
    actions.addArray (list);
    actions.addArray ({ "menu-click A", "wait 400" });
    actions.addArray (list);
    actions.addArray ({ "menu-click a1", "wait 400", "state " + session.path ("a1.bin") });
    const auto run = session.runOk ({}, actions);

    const auto items = menuItems (run);
    const std::vector<std::string> firstMenu { "A >", "B >", "top1", "top2" };
    const std::vector<std::string> tickedMenu { "A >", "B >", "top1 *", "top2" };
    ASSERT_EQ (items.size(), 3u) << run.output;
    EXPECT_EQ (items[0], firstMenu);
    EXPECT_EQ (items[1], tickedMenu);
    EXPECT_EQ (items[2], (std::vector<std::string> { "A >", "B >", "top1 *", "top2", "a1" }));

    EXPECT_EQ (session.presetNameInState ("top1.bin"), "top1");
    EXPECT_EQ (session.presetNameInState ("a1.bin"), "a1");
}

TEST (GuiPresets, PluginMenuResizeTo150PercentIsSaved)
{
    // A screen tall enough for the zoomed window, so that no display fit interferes.
    PresetSession session (1.0, "2400x1600x24");
    const auto run = session.runOk ({}, { waitForContent, clickMenu, "wait 500", "menu-click Resize", "wait 300", "menu",
                                          "menu-click 150%", "wait 100", "size", "wait 400",
                                          "settings " + session.path ("settings.ini") });

    std::vector<std::string> expected { "Set Preset Folder Location", "Open Preset Folder", "Resize >", "Reset Window Size",
                                        "Visit ZA-Vedivav", "Go to Manual Page", "Bug Report", "About" };
    for (int percent = 50; percent <= 200; percent += 10)
        expected.push_back (std::to_string (percent) + "%");
    const auto items = menuItems (run);
    ASSERT_EQ (items.size(), 1u) << run.output;
    EXPECT_EQ (items[0], expected);

    const auto sizes = run.sizes();
    ASSERT_EQ (sizes.size(), 1u) << run.output;
    EXPECT_EQ (sizes[0], juce::Point<int> (1914, 1254));

    juce::StringPairArray values;
    if (auto xml = juce::parseXML (session.file ("settings.ini")))
        for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (v->getStringAttribute ("name"), v->getStringAttribute ("val"));
    EXPECT_DOUBLE_EQ (values["window_scalefactor"].getDoubleValue(), 1.5);
    EXPECT_EQ (values["window_width"], "1914");
    EXPECT_EQ (values["window_height"], "1254");
}
