// Presets and the main menus through the built bundle, driven as a user drives them: the
// save dialog inside the window, files dropped from a file manager, the preset menu opened
// with a click and listed, and the zoom of the plugin menu.
#include "CapturePixels.h"
#include "GuiDriver.h"
#include "GuiUnitPanelSession.h"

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

// Counts the pixels of `area` that differ between two captures by more than `tolerance` in a
// channel.
int pixelsChanged (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near (b.getPixelAt (x, y), a.getPixelAt (x, y).getARGB(), tolerance) ? 0 : 1;
    return n;
}

// Where two captures differ within `area` (for a failure's message): the differing pixels'
// bounds and the first few of them, each as x,y: before -> after.
juce::String whereChanged (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    juce::Rectangle<int> bounds;
    juce::StringArray first;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! near (b.getPixelAt (x, y), a.getPixelAt (x, y).getARGB(), tolerance))
            {
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
                if (first.size() < 12)
                    first.add (juce::String (x) + "," + juce::String (y) + ": " + a.getPixelAt (x, y).toDisplayString (true)
                               + " -> " + b.getPixelAt (x, y).toDisplayString (true));
            }
    return "changed within " + bounds.toString() + "; " + first.joinIntoString ("; ");
}

// Save As, "My,Preset?" typed into the dialog as soon as it shows (its name box has the keys)
// and confirmed, at an editor scale.
void saveAsThroughTheDialog (double scale)
{
    PresetSession session (scale);
    session.runOk ({}, { waitForContent, settled, "png " + session.path ("before.png"), clickSaveAs,
                         "until shown FileChooserDialogBox", "type My,Preset?", "key return", "until gone FileChooserDialogBox",
                         "until text preset = MyPreset", settled, "png " + session.path ("after.png"),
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
    { return juce::StringArray { clickSave, "until menu", "key down " + juce::String (row), "key return", "until no-menu" }; };
    const auto typeName = [] (const char* name)
    {
        return juce::StringArray { "until shown FileChooserDialogBox", clickFileNameBox, juce::String ("type ") + name,
                                   "key return", "until gone FileChooserDialogBox" };
    };

    juce::StringArray actions { waitForContent, waitForDividers, waitForMacrosDimmed, settled, "png " + session.path ("before.png") };
    actions.addArray (answer (1)); // no preset yet: "Overwrite" asks for a name
    actions.addArray (typeName ("First"));
    actions.addArray (answer (1)); // now it writes over First, with no dialog
    actions.addArray ({ settled, "png " + session.path ("overwritten.png") });
    actions.addArray (answer (2));
    actions.addArray (typeName ("Second"));
    actions.add ("state " + session.path ("state.bin"));
    session.runOk ({}, actions);

    juce::StringArray files;
    for (const auto& f : session.presets().findChildFiles (juce::File::findFilesAndDirectories, true))
        files.add (f.getFileName());
    files.sort (false);
    EXPECT_EQ (files.joinIntoString ("|"), "First.vozrv3|Second.vozrv3");
    EXPECT_EQ (session.presetNameInState ("state.bin"), "Second");

    // Where the dialog would stand, the window looks as before any dialog: a trace of it or of its
    // shadow differs by far more than the tolerance. (Curved edges drawn again in a repaint of part
    // of them, the macros' handles here, may differ by a few levels: up to 5 seen on a loaded machine.)
    const auto before = keptImage (session, "before.png", "presets_overwrite_before.png"),
               overwritten = keptImage (session, "overwritten.png", "presets_overwrite_after.png");
    ASSERT_TRUE (before.isValid() && overwritten.isValid());
    const juce::Rectangle<int> underTheDialog { 340, 170, 596, 496 };
    EXPECT_EQ (pixelsChanged (before, overwritten, underTheDialog, 8), 0) << whereChanged (before, overwritten, underTheDialog, 8);
}

TEST (GuiPresets, ADropLoadsOnlyTheFirstFileAndNotTheCapitalisedExtension)
{
    PresetSession session;
    const auto a = session.preset ("A.vozrv3"), b = session.preset ("B.vozrv3"), c = session.preset ("C.VOZRV3");
    // (A drop is delivered a moment after the window system's drop: waiting for the picture
    // to settle lets a load that should not happen show.)
    session.runOk ({}, { waitForContent, "drop 600 400 " + a.getFullPathName() + "|" + b.getFullPathName(), "until text preset = A",
                         "state " + session.path ("s1.bin"), "drop 600 400 " + c.getFullPathName(), settled,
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
    juce::StringArray actions { waitForContent, clickPreset, "until item top2" };
    actions.addArray (list);
    actions.addArray ({ "menu-click top1", "until text preset = top1", "until no-menu", "state " + session.path ("top1.bin"),
                        clickPreset, "until item top2" });
    actions.addArray (list);
    actions.addArray ({ "menu-click A", "until item a1" });
    actions.addArray (list);
    actions.addArray ({ "menu-click a1", "until text preset = a1", "state " + session.path ("a1.bin") });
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
    const auto run = session.runOk ({}, { waitForContent, clickMenu, "until menu", "menu-click Resize", "until item 150%", "menu",
                                          "menu-click 150%", "until size 1914 1254", "size", "until settings window_width = 1914",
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

// The file a save-as writes is the cleaned name: typing "Le?ad" while Lead.vozrv3 exists asks
// first, inside the window, naming the preset; Escape replaces nothing, "Overwrite" replaces it.
TEST (GuiPresets, SaveAsAsksBeforeReplacingThePresetTheCleanedNameWrites)
{
    PresetSession session;
    const auto lead = session.preset ("Lead.vozrv3");
    const auto before = lead.loadFileAsString();
    const auto saveAs = [] (const char* typed)
    {
        return juce::StringArray { clickSaveAs, "until shown FileChooserDialogBox", juce::String ("type ") + typed, "key return",
                                   "until gone FileChooserDialogBox", "until menu" };
    };
    juce::StringArray actions { waitForContent };
    actions.addArray (saveAs ("Le?ad"));
    actions.addArray ({ "menu", "key escape", "until no-menu", "state " + session.path ("kept.bin") });
    actions.addArray (saveAs ("Le?ad"));
    actions.addArray ({ "key down 1", "key return", "until no-menu", "until text preset = Lead" });
    const auto run = session.runOk ({}, actions);

    // The question: the preset's name, then the two answers.
    const auto items = menuItems (run);
    ASSERT_EQ (items.size(), 1u) << run.output;
    EXPECT_EQ (items[0], (std::vector<std::string> { "\"Lead\" exists", "Overwrite", "Save as new" }));
    EXPECT_EQ (session.presetNameInState ("kept.bin"), ""); // as it was: nothing saved

    // Replaced on "Overwrite" only, and nothing else written.
    EXPECT_NE (lead.loadFileAsString(), before);
    EXPECT_EQ (juce::parseXML (lead)->getStringAttribute ("pname"), "Lead");
    EXPECT_EQ (session.presets().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 1);
}

// The Save question is drawn in the window's content: in design units it has the same size at
// every scale, so on the screen it scales with the window.
TEST (GuiPresets, TheSaveQuestionScalesWithTheWindow)
{
    std::vector<juce::Rectangle<int>> questions;
    for (const double scale : { 1.0, 0.7, 1.5 })
    {
        SCOPED_TRACE (scale);
        PresetSession session (scale, "2400x1600x24");
        const auto run = session.runOk ({}, { waitForContent, clickSave, "until menu", "menu" });
        const auto menus = run.linesOf ("menu");
        ASSERT_EQ (menus.size(), 1) << run.output;
        const auto t = juce::StringArray::fromTokens (menus[0], " ", "");
        questions.push_back ({ t[0].getIntValue(), t[1].getIntValue(), t[2].getIntValue(), t[3].getIntValue() });
    }
    EXPECT_NEAR (questions[0].getWidth(), 177, 3);
    EXPECT_NEAR (questions[0].getHeight(), 58, 3);
    for (const auto& q : questions)
    {
        EXPECT_NEAR (q.getWidth(), questions[0].getWidth(), 2) << q.toString();
        EXPECT_NEAR (q.getHeight(), questions[0].getHeight(), 2) << q.toString();
        EXPECT_NEAR (q.getX(), questions[0].getX(), 4) << q.toString(); // below the Save button
    }
}
