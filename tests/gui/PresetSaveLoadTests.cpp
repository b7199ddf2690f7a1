// The editor's preset operations with the real processor: save and save as (through the
// save dialog's seam), loads from files, the preset menu and the arrows, drops, the folder
// and link items of the plugin menu, and the top bar's Undo and Redo.
#include "core/StateIO.h"
#include "gui/base/VoOverlays.h"

#include "PresetEditorRig.h"

#include <gtest/gtest.h>

#include <vector>

using vo::test::EditorRig;
using vo::test::gainTolerance;
using vo::test::PresetRig;
using vo::test::pumpPastDelay;
using vo::test::pumpUntil;
using Editor = AudioPluginAudioProcessorEditor;


//==============================================================================================
TEST (PresetSaveAs, ChosenNamesAreCleanedInTheNameOnly)
{
    // Each case gives the text answered in the save dialog, the expected file path under the
    // preset root, and the expected preset name.
    struct Case
    {
        const char *chosen, *written, *name;
    };
    // Forbidden characters go from the file name, one duplicate extension is dropped, another
    // extension stays and gets .vozrv3 added, an upper-case extension is kept as typed, and a
    // subfolder is created while the name is its last part.
    const Case cases[] = {
        { "My,Preset?", "MyPreset.vozrv3", "MyPreset" },
        { "a.vozrv3.vozrv3", "a.vozrv3", "a" },
        { "Lead.txt", "Lead.txt.vozrv3", "Lead.txt" },
        { "Lead.VOZRV3", "Lead.VOZRV3", "Lead" },
        { "my@presets/Pad", "my@presets/Pad.vozrv3", "Pad" },
    };

    // One rig serves all cases, so files accumulate and each dialog start depends on the save
    // before it.
    PresetRig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        rig.saveAs (c.chosen);
        const auto file = rig.presets.root.getChildFile (c.written);
        ASSERT_TRUE (file.existsAsFile());
        auto& settings = *rig.processor;
        EXPECT_EQ (settings.getCurPresetPath(), file.getFullPathName());
        EXPECT_EQ (settings.getLastPresetFolder(), file.getParentDirectory().getFullPathName());
        EXPECT_EQ (settings.getPresetName(), c.name);
        EXPECT_EQ (rig.topBarCaption(), c.name);

        const auto text = file.loadFileAsString();
        // The file must begin with the XML declaration, a CRLF, a blank CRLF line and then the
        // ZIZEDEV3 root.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZIZEDEV3 ")) << text.substring (0, 80);
        // Once every CRLF is removed no newline may be left, so every line break in the file is
        // CRLF.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "ZIZEDEV3");
        EXPECT_EQ (xml->getStringAttribute ("pname"), c.name);
        EXPECT_NE (xml->getChildByName ("mainparams"), nullptr);
        EXPECT_NE (xml->getChildByName ("mastertree"), nullptr);
    }

    // Nothing else was written: no folder of a rewritten name, no stray files.
    juce::StringArray all;
    // The listing is recursive and relative to the root, so a subfolder and the files in it appear
    // as separate entries.
    for (const auto& f : rig.presets.root.findChildFiles (juce::File::findFilesAndDirectories, true))
        all.add (f.getRelativePathFrom (rig.presets.root));
    juce::StringArray expected { "a.vozrv3", "Lead.txt.vozrv3", "Lead.VOZRV3", "my@presets", "my@presets/Pad.vozrv3",
                                 "MyPreset.vozrv3" };
    // Both lists are sorted the same way, so only their contents matter and not the order found on
    // disk.
    all.sort (false);
    expected.sort (false);
    EXPECT_EQ (all.joinIntoString ("|"), expected.joinIntoString ("|"));

    // The dialog starts in the preset folder, later where the last preset was saved.
    ASSERT_EQ (rig.dialogStarts.size(), 5u);
    EXPECT_EQ (rig.dialogStarts[0], rig.presets.root);
    EXPECT_EQ (rig.dialogStarts[4], rig.presets.root);
    // The answer is empty, so nothing is written; only where this sixth dialog starts is checked,
    // in the folder of the last save.
    rig.saveAs ({});
    EXPECT_EQ (rig.dialogStarts.back(), rig.presets.root.getChildFile ("my@presets"));
}

TEST (PresetSaveAs, ACancelledDialogOrAnEmptyNameWritesAndRemembersNothing)
{
    PresetRig rig;
    // Each answer leaves no usable name: empty, all forbidden characters, or the extension alone.
    for (const char* answer : { "", "???", ".vozrv3" })
    {
        SCOPED_TRACE (answer);
        rig.saveAs (answer);
        EXPECT_EQ (rig.processor->getCurPresetPath(), "");
        EXPECT_EQ (rig.processor->getLastPresetFolder(), "");
    }
    // Nothing at all exists under the root, not even an empty folder.
    EXPECT_TRUE (rig.presets.root.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
}

TEST (PresetSaveAs, WithNoFolderKnownTheDialogStartsInTheUsersDocumentsNotTheWorkingFolder)
{
    PresetRig rig;
    // Clearing the preset folder setting leaves the dialog nothing to start from but its own
    // default.
    rig.processor->setPresetFolderPath ({});
    rig.saveAs ("");
    ASSERT_EQ (rig.dialogStarts.size(), 1u);
    EXPECT_EQ (rig.dialogStarts[0], juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    EXPECT_NE (rig.dialogStarts[0], juce::File::getCurrentWorkingDirectory());
}

TEST (PresetSave, OverwritesTheCurrentFileOrAsksForANewOne)
{
    PresetRig rig;
    auto& e = *rig.editor;

    // No current preset: "Overwrite" opens the save dialog.
    rig.nextAnswer = rig.presets.root.getChildFile ("Lead.VOZRV3");
    e.menuItemSelected (Editor::idSave);
    vo::test::pumpPending();
    ASSERT_EQ (rig.dialogStarts.size(), 1u);
    const auto file = rig.presets.root.getChildFile ("Lead.VOZRV3");
    ASSERT_TRUE (file.existsAsFile());

    // Save after a save-as overwrites the file just written, whatever the extension's case.
    rig.setGain (0.25f);
    e.menuItemSelected (Editor::idSave);
    vo::test::pumpPending();
    // The count stays at one, so this Save opened no new dialog.
    EXPECT_EQ (rig.dialogStarts.size(), 1u);
    EXPECT_EQ (rig.messageShown(), "");
    EXPECT_EQ (rig.processor->getCurPresetPath(), file.getFullPathName());
    rig.setGain (0.9f);
    // Raising the gain to 0.9 first means a reload that returns 0.25 can only come from the
    // overwritten file.
    e.loadPresetWithFile (file);
    EXPECT_NEAR (rig.gain(), 0.25f, gainTolerance);

    // The file has gone: the not-found window, nothing written.
    ASSERT_TRUE (file.deleteFile());
    e.menuItemSelected (Editor::idSave);
    EXPECT_EQ (rig.messageShown(), "Preset folder not found");
    EXPECT_FALSE (file.exists());
}

//==============================================================================================
TEST (PresetLoad, RemembersOnlyWhatTheProcessorAccepted)
{
    PresetRig rig;
    auto& e = *rig.editor;
    auto& settings = *rig.processor;
    // Each preset is written holding the given gain, which the loads below check.
    const auto bass = rig.writePreset ("Sub/Bass.vozrv3", 0.3f);
    const auto init = rig.writePreset ("Other/Init.vozrv3", 0.4f);

    rig.setGain (0.8f);
    e.loadPresetWithFile (bass);
    EXPECT_NEAR (rig.gain(), 0.3f, gainTolerance);
    EXPECT_EQ (settings.getCurPresetPath(), bass.getFullPathName());
    EXPECT_EQ (settings.getLastPresetFolder(), bass.getParentDirectory().getFullPathName());
    EXPECT_EQ (rig.topBarCaption(), "Bass");

    // "Init" becomes current but leaves the save dialog's folder.
    e.loadPresetWithFile (init);
    EXPECT_EQ (settings.getCurPresetPath(), init.getFullPathName());
    EXPECT_EQ (settings.getLastPresetFolder(), bass.getParentDirectory().getFullPathName());

    // A file the processor refuses, or that is not XML, is not remembered, so the next Save
    // cannot write over it.
    const auto foreign = rig.presets.file ("Foreign.vozrv3", "<OTHER pluginVersion=\"1.022\"/>");
    const auto broken = rig.presets.file ("Broken.vozrv3", "not xml");
    const auto old = rig.presets.file ("Old.vozrv3", "<ZIZEDEV3 pluginVersion=\"0.5\"/>");
    for (const auto& f : { foreign, broken, old })
    {
        SCOPED_TRACE (f.getFileName());
        e.loadPresetWithFile (f);
        EXPECT_EQ (settings.getCurPresetPath(), init.getFullPathName());
    }
    // Save follows the foreign load, yet the foreign file keeps its text and Init's file still
    // holds the name Init.
    e.loadPresetWithFile (foreign);
    e.menuItemSelected (Editor::idSave);
    EXPECT_EQ (foreign.loadFileAsString(), "<OTHER pluginVersion=\"1.022\"/>");
    EXPECT_EQ (juce::parseXML (init)->getStringAttribute ("pname"), "Init");
}

TEST (PresetLoad, AFileDropLoadsOnlyTheFirstFileWithTheExactExtension)
{
    PresetRig rig;
    auto& e = *rig.editor;
    const auto a = rig.writePreset ("A.vozrv3", 0.2f);
    const auto b = rig.writePreset ("B.vozrv3", 0.6f);
    const auto c = rig.writePreset ("C.VOZRV3", 0.7f);

    // The editor accepts a drag of the upper-case file, but dropping it below loads nothing.
    EXPECT_TRUE (e.isInterestedInFileDrag ({ c.getFullPathName() }));
    rig.setGain (0.9f);
    // Both files are valid, and only the first is loaded.
    e.filesDropped ({ a.getFullPathName(), b.getFullPathName() }, 10, 10);
    EXPECT_NEAR (rig.gain(), 0.2f, gainTolerance);
    EXPECT_EQ (rig.processor->getCurPresetPath(), a.getFullPathName());
    // Unlike a menu load, a drop starts no undo-clearing timer.
    EXPECT_FALSE (e.isTimerRunning (Editor::clearUndoTimer));

    // A good preset padded with blanks beyond the size any preset may have: refused.
    const auto huge = rig.presets.root.getChildFile ("Huge.vozrv3");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out << c.loadFileAsString();
        // 17 repeats of 1,048,576 spaces add 17,825,792 bytes after a complete preset.
        const juce::String blanks = juce::String::repeatedString (" ", 1 << 20);
        for (int i = 0; i < 17; ++i)
            out << blanks;
    }

    e.filesDropped ({ c.getFullPathName() }, 10, 10);
    e.filesDropped ({ huge.getFullPathName() }, 10, 10);
    // A wrong extension, a relative path and an empty list are each dropped, and none changes the
    // gain or the current preset.
    e.filesDropped ({ b.getFullPathName() + ".txt" }, 10, 10);
    e.filesDropped ({ "relative/B.vozrv3" }, 10, 10);
    e.filesDropped ({}, 10, 10);
    EXPECT_NEAR (rig.gain(), 0.2f, gainTolerance);
    EXPECT_EQ (rig.processor->getCurPresetPath(), a.getFullPathName());
}

//==============================================================================================
TEST (PresetMenuLoad, IdsFollowTheSortedListingAndClearTheUndoHistoryAfter50ms)
{
    PresetRig rig;
    auto& e = *rig.editor;
    // Written out of order so that the menu's sorted listing decides the ids.
    rig.writePreset ("B/b1.vozrv3", 0.1f);
    rig.writePreset ("A/a1.vozrv3", 0.2f);
    rig.writePreset ("top2.vozrv3", 0.4f);
    rig.writePreset ("top1.vozrv3", 0.3f);

    // A fresh editor has no list yet: the first choice refills it in menu order.
    e.menuItemSelected (3);
    EXPECT_NEAR (rig.gain(), 0.3f, gainTolerance);
    EXPECT_EQ (rig.processor->getPresetName(), "top1");
    EXPECT_TRUE (e.isTimerRunning (Editor::clearUndoTimer));
    EXPECT_EQ (e.getTimerInterval (Editor::clearUndoTimer), 50);

    e.menuItemSelected (1);
    EXPECT_NEAR (rig.gain(), 0.2f, gainTolerance);

    // Ids beyond the list, files that have gone and ids of no menu load nothing.
    ASSERT_TRUE (pumpUntil ([&] { return ! e.isTimerRunning (Editor::clearUndoTimer); }));
    rig.presets.root.getChildFile ("top2.vozrv3").deleteFile();
    // 4 is top2, now deleted; 5 and 99 lie beyond the list; 0 and -3 are no menu's ids.
    for (int id : { 4, 5, 99, 0, -3 })
        e.menuItemSelected (id);
    EXPECT_NEAR (rig.gain(), 0.2f, gainTolerance);
    EXPECT_FALSE (e.isTimerRunning (Editor::clearUndoTimer));
}

TEST (PresetMenuLoad, ArrowsStepThroughTheFolderWithWrapAround)
{
    PresetRig rig;
    auto& e = *rig.editor;
    std::vector<juce::File> p;
    for (int i = 1; i <= 5; ++i)
        p.push_back (rig.writePreset ("P" + juce::String (i) + ".vozrv3", 0.1f * (float) i));

    e.loadPresetWithFile (p[4]);
    e.presetArrow (1); // ">" on the last loads the first
    EXPECT_EQ (rig.processor->getCurPresetPath(), p[0].getFullPathName());
    EXPECT_NEAR (rig.gain(), 0.1f, gainTolerance);
    EXPECT_TRUE (e.isTimerRunning (Editor::clearUndoTimer));

    e.presetArrow (0); // "<" on the first loads the last
    EXPECT_EQ (rig.processor->getCurPresetPath(), p[4].getFullPathName());
    e.presetArrow (0);
    EXPECT_EQ (rig.processor->getCurPresetPath(), p[3].getFullPathName());

    // The top bar's arrows do the same.
    auto& bar = *e.getTopBar();
    bar.getButton (MenuPanel::nextIndex).triggerClick();
    // Pending messages are pumped before checking, so the click is handled first.
    vo::test::pumpPending();
    EXPECT_EQ (rig.processor->getCurPresetPath(), p[4].getFullPathName());
    EXPECT_EQ (rig.topBarCaption(), "P5");

    // With no preset folder setting the arrows do nothing.
    rig.processor->setPresetFolderPath ({});
    e.presetArrow (1);
    EXPECT_EQ (rig.processor->getCurPresetPath(), p[4].getFullPathName());
}

// The undo history is cleared after a pick only when the pick loaded a preset.
TEST (PresetMenuLoad, APickThatLoadsNothingKeepsTheUndoHistory)
{
    const struct
    {
        const char* what;
        const char* content; // nullptr: an empty file
    } cases[] = { { "not XML", "not xml" }, { "a foreign root", "<OTHER pluginVersion=\"1.022\"/>" },
                  { "an empty file", nullptr } };

    PresetRig rig;
    auto& e = *rig.editor;
    auto& undo = rig.processor->undoManager;
    const auto good = rig.writePreset ("A.vozrv3", 0.3f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // B is deleted and rewritten every round, so each case starts from its own content.
        const auto bad = rig.presets.root.getChildFile ("B.vozrv3");
        bad.deleteFile();
        if (c.content != nullptr)
            rig.presets.file ("B.vozrv3", c.content);
        else
            ASSERT_TRUE (bad.create().wasOk());
        ASSERT_TRUE (e.loadPresetWithFile (good));
        // The good load's clearing timer must end before the change below is recorded, or it would
        // wipe that change.
        ASSERT_TRUE (pumpUntil ([&] { return ! e.isTimerRunning (Editor::clearUndoTimer); }));

        // A single undoable change is recorded that a load of B would clear.
        undo.beginNewTransaction();
        rig.processor->masterTree.setProperty ("testValue", 1, &undo);
        // The menu lists A then B, and the next arrow after A is also B, so both routes try the
        // bad file.
        e.menuItemSelected (2); // B, from the menu
        e.presetArrow (1);      // B, as the next preset
        EXPECT_FALSE (e.isTimerRunning (Editor::clearUndoTimer));
        EXPECT_TRUE (undo.canUndo());
        EXPECT_EQ (rig.processor->getCurPresetPath(), good.getFullPathName());
        // loadMyPreset reports whether the load happened: false for B, true for A.
        EXPECT_FALSE (e.loadMyPreset (2));
        EXPECT_TRUE (e.loadMyPreset (1));
        // Clearing the history means each case starts with one undo step of its own.
        undo.clearUndoHistory();
    }
}

//==============================================================================================
TEST (PluginMenuItems, OpenPresetFolderAndLinksStartProgramsWithArgumentLists)
{
    PresetRig rig;
    auto& e = *rig.editor;

    // The folder name holds quotes, a semicolon and shell substitutions, and must reach the
    // program as one argument unchanged.
    const auto odd = rig.presets.folder ("it's a \"folder\"; $(touch x) `id`");
    rig.processor->setPresetFolderPath (odd.getFullPathName());
    e.menuItemSelected (Editor::idOpenPresetFolder);
    ASSERT_EQ (rig.launched.size(), 1u);
    // The launch is a list of two entries, the opener and the whole path, with no command line to
    // split.
    EXPECT_EQ (rig.launched[0], (juce::StringArray { "xdg-open", odd.getFullPathName() }));
    EXPECT_EQ (e.getMessageWindow(), nullptr);

    // The three link items each launch the same opener with an https address.
    for (int id : { Editor::idVisitSite, Editor::idManualPage, Editor::idBugReport })
        e.menuItemSelected (id);
    ASSERT_EQ (rig.launched.size(), 4u);
    for (size_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ (rig.launched[i][0], "xdg-open");
        EXPECT_TRUE (rig.launched[i][1].startsWith ("https://"));
    }

    // A folder that does not exist and an empty setting both show the message and launch nothing,
    // so the count stays at four.
    rig.processor->setPresetFolderPath (rig.presets.path ("missing"));
    e.menuItemSelected (Editor::idOpenPresetFolder);
    EXPECT_EQ (rig.messageShown(), "Preset folder not found");
    e.closeMessageWndw();
    rig.processor->setPresetFolderPath ({});
    e.menuItemSelected (Editor::idOpenPresetFolder);
    EXPECT_EQ (rig.messageShown(), "Preset folder not found");
    EXPECT_EQ (rig.launched.size(), 4u);
}

//==============================================================================================
namespace
{
// Counts the refreshes that follow Undo and Redo.
struct CountingEditor : AudioPluginAudioProcessorEditor
{
    // The base constructor takes the processor's own state, tree, undo manager and values, as the
    // real editor does.
    explicit CountingEditor (AudioPluginAudioProcessor& p)
        : AudioPluginAudioProcessorEditor (p, p.getMasterData(), p.masterTree, p.undoManager, p.modDisplayValue,
                                           p.startupValue, p.modOrderValue, p.getPresetNameValue(), p.getInLevel(),
                                           p.getOutLevel())
    {
    }

    void timerCallback (int id) override
    {
        // Only the undo refresh timer is counted, and the call is passed on so the editor still
        // refreshes.
        if (id == undoRefreshTimer)
            ++refreshes;
        AudioPluginAudioProcessorEditor::timerCallback (id);
    }

    int refreshes = 0;
};
} // namespace

TEST (TopBarUndo, StartsDisabledAndTwoQuickPressesGiveTwoStepsAndOneRefresh)
{
    vo::test::ScopedTempHome home;
    AudioPluginAudioProcessor processor;
    CountingEditor editor (processor);
    // The top bar appears only after pending messages have been pumped.
    ASSERT_TRUE (pumpUntil ([&] { return editor.getTopBar() != nullptr; }));
    auto& bar = *editor.getTopBar();
    auto& undoButton = bar.getButton (MenuPanel::undoIndex);
    auto& redoButton = bar.getButton (MenuPanel::redoIndex);
    EXPECT_FALSE (undoButton.isEnabled());
    EXPECT_FALSE (redoButton.isEnabled());
    // The editor starts its clearing timer when built, and waiting for it to end keeps the steps
    // below from being cleared.
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (Editor::clearUndoTimer); })); // cleared after the build

    auto tree = processor.masterTree;
    auto& undo = processor.undoManager;
    // Three separate transactions give three undo steps, ending with testValue at 3.
    for (int v : { 1, 2, 3 })
    {
        undo.beginNewTransaction();
        tree.setProperty ("testValue", v, &undo);
    }
    ASSERT_TRUE (pumpUntil ([&] { return undoButton.isEnabled(); }));

    // Two presses in a row (as the button's click handler runs them).
    undoButton.onClick();
    undoButton.onClick();
    EXPECT_EQ ((int) tree["testValue"], 1);
    EXPECT_TRUE ((bool) processor.canRedo.getValue());
    ASSERT_TRUE (pumpUntil ([&] { return editor.refreshes == 1; }));
    // Pumping past the refresh delay shows no second refresh follows the two presses.
    ASSERT_TRUE (pumpPastDelay (Editor::undoRefreshMs + 1));
    EXPECT_EQ (editor.refreshes, 1);

    ASSERT_TRUE (pumpUntil ([&] { return redoButton.isEnabled(); }));
    // triggerClick posts its click asynchronously, so pending messages are pumped before the value
    // is checked.
    redoButton.triggerClick();
    vo::test::pumpPending();
    EXPECT_EQ ((int) tree["testValue"], 2);
    ASSERT_TRUE (pumpUntil ([&] { return editor.refreshes == 2; }));

    // Nothing to redo: nothing changes, the racks still refresh.
    undo.clearUndoHistory();
    editor.undoRedoPressed (true);
    EXPECT_EQ ((int) tree["testValue"], 2);
    EXPECT_TRUE (pumpUntil ([&] { return editor.refreshes == 3; }));
}
