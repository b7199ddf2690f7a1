// Needs a display: the top bar's questions are menus, which the framework places on a
// display. Save As asks before it replaces a preset; saving goes through a link to its file
// and refuses a read-only one.
#include "PresetEditorRig.h"

#include <gtest/gtest.h>

#include <filesystem>

using vo::test::gainTolerance;
using Editor = AudioPluginAudioProcessorEditor;

namespace
{
// The preset rig's editor in a window on the desktop, as a host shows it.
struct PresetRig : vo::test::PresetRig
{
    PresetRig()
    {
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }
    ~PresetRig() { editor->removeFromDesktop(); }
};
} // namespace

// Save As asks before it replaces the file it would write, which is not always the name typed.
TEST (PresetSaveAs, ReplacesAnExistingPresetOnlyOnOverwrite)
{
    const char* const typed[] = { "Lead", "Le?ad", "Lead.vozrv3.vozrv3" };
    for (const auto* name : typed)
    {
        SCOPED_TRACE (name);
        PresetRig rig;
        const auto lead = rig.writePreset ("Lead.vozrv3", 0.3f);
        const auto before = lead.loadFileAsString();
        rig.setGain (0.8f);

        const auto unchanged = [&]
        {
            EXPECT_EQ (lead.loadFileAsString(), before);
            EXPECT_EQ (rig.processor->getCurPresetPath(), "");
            EXPECT_EQ (rig.processor->getPresetName(), "");
        };

        // Dismissed: nothing happens. "Save as new": the dialog again, here cancelled.
        rig.saveAs (name);
        ASSERT_NE (rig.openQuestion(), nullptr);
        unchanged();
        rig.answer (0);
        unchanged();
        rig.saveAs (name);
        rig.nextAnswer = juce::File();
        rig.answer (2);
        EXPECT_EQ (rig.dialogStarts.size(), 3u);
        vo::test::pumpPending();
        unchanged();
        EXPECT_EQ (rig.openQuestion(), nullptr);

        // "Overwrite": replaced, and it is the current preset.
        rig.saveAs (name);
        rig.answer (1);
        EXPECT_NE (lead.loadFileAsString(), before);
        EXPECT_EQ (rig.processor->getCurPresetPath(), lead.getFullPathName());
        EXPECT_EQ (rig.processor->getPresetName(), "Lead");
        rig.setGain (0.1f);
        rig.editor->loadPresetWithFile (lead);
        EXPECT_NEAR (rig.gain(), 0.8f, gainTolerance);
        EXPECT_EQ (rig.presets.root.findChildFiles (juce::File::findFiles, true).size(), 1);
    }
}

// A linked preset is saved through the link; a read-only one is refused and left as it is.
TEST (PresetSave, WritesThroughALinkAndRefusesAReadOnlyFile)
{
    namespace fs = std::filesystem;
    const auto perms = [] (const juce::File& f) { return fs::status (f.getFullPathName().toStdString()).permissions(); };

    PresetRig rig;
    auto& e = *rig.editor;
    const auto real = rig.writePreset ("store/Real.vozrv3", 0.3f);
    fs::permissions (real.getFullPathName().toStdString(), fs::perms::owner_read | fs::perms::owner_write);
    const auto link = rig.presets.root.getChildFile ("Link.vozrv3");
    ASSERT_TRUE (real.createSymbolicLink (link, false));
    const auto readOnly = rig.writePreset ("Fixed.vozrv3", 0.4f);
    fs::permissions (readOnly.getFullPathName().toStdString(), fs::perms::owner_read | fs::perms::group_read
                                                                   | fs::perms::others_read);
    const auto fixedText = readOnly.loadFileAsString();

    // Save over the link (loaded, so it is the current preset), and save as onto it.
    ASSERT_TRUE (e.loadPresetWithFile (link));
    for (float gain : { 0.6f, 0.7f })
    {
        SCOPED_TRACE (gain);
        rig.setGain (gain);
        if (gain == 0.6f)
            e.menuItemSelected (Editor::idSave);
        else
        {
            rig.saveAs ("Link");
            rig.answer (1);
        }
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (link.getLinkedTarget(), real);
        EXPECT_EQ (perms (real), fs::perms::owner_read | fs::perms::owner_write);
        rig.setGain (0.1f);
        ASSERT_TRUE (e.loadPresetWithFile (real));
        EXPECT_NEAR (rig.gain(), gain, gainTolerance);
        ASSERT_TRUE (e.loadPresetWithFile (link));
    }
    EXPECT_EQ (rig.messageShown(), "");

    // Read-only: the message window; file, mode and what the editor remembers unchanged.
    ASSERT_TRUE (e.loadPresetWithFile (readOnly));
    const auto name = rig.processor->getPresetName();
    for (const bool saveAs : { false, true })
    {
        SCOPED_TRACE (saveAs ? "save as" : "save");
        rig.setGain (0.9f);
        ASSERT_TRUE (e.loadPresetWithFile (link));
        ASSERT_TRUE (e.loadPresetWithFile (readOnly));
        if (saveAs)
            rig.saveAs ("Fixed");
        else
            e.menuItemSelected (Editor::idSave);
        EXPECT_EQ (rig.openQuestion(), nullptr);
        EXPECT_EQ (rig.messageShown(), "Preset file is read-only");
        EXPECT_EQ (readOnly.loadFileAsString(), fixedText);
        EXPECT_EQ (perms (readOnly), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ (rig.processor->getCurPresetPath(), readOnly.getFullPathName());
        EXPECT_EQ (rig.processor->getPresetName(), name);
        e.closeMessageWndw();
    }
}
