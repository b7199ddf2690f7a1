// The editor's preset operations: save, save as, load from a file, the preset menu, the
// arrows and file drops, and the top bar's requests that go with them.
#include "PluginEditor.h"

#include "PresetFiles.h"
#include "core/PluginProcessor.h"
#include "core/StateIO.h"

namespace
{
constexpr int clearUndoAfterPresetMs = 50;
constexpr int saveDialogWidth = 600, saveDialogHeight = 500;

// The save dialog's file-name box: the text box of its file browser.
juce::TextEditor* fileNameBoxOf (juce::Component& dialog)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&dialog))
    {
        for (auto* child : browser->getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                return box;
        return nullptr;
    }
    for (auto* child : dialog.getChildren())
        if (auto* box = fileNameBoxOf (*child))
            return box;
    return nullptr;
}

// Paths the editor keeps are its own, but a File is only ever made from an absolute one.
juce::File fileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

//==============================================================================================
bool AudioPluginAudioProcessorEditor::handlePresetMenuItem (int itemId)
{
    switch (itemId)
    {
        case idSave:
            savePreset (0);
            return true;
        case idSaveAs:
            savePreset (1);
            return true;
        case idSetPresetFolder:
            getSettings().selectPresetFolderLocation();
            return true;
        case idOpenPresetFolder:
            openPresetFolder();
            return true;
        case idVisitSite:
        case idManualPage:
        case idBugReport:
            clickLinkButton (itemId - idVisitSite + 1);
            return true;
        default:
            break;
    }

    if (itemId <= 0)
        return true;
    if (itemId < idSave)
    {
        // The undo history is cleared once the load has settled, and only after a load.
        if (loadMyPreset (itemId))
            startClearUndo (clearUndoAfterPresetMs);
        return true;
    }
    return false;
}

void AudioPluginAudioProcessorEditor::openPresetFolder()
{
    const auto folder = fileFromPath (getSettings().getPresetFolderPath());
    if (folder.isDirectory() && launchProgram)
        launchProgram (vo::presets::openCommandFor (folder.getFullPathName()));
    else if (! folder.isDirectory())
        openPresetFolderNotFoundWndw();
}

void AudioPluginAudioProcessorEditor::openPresetMenuAt (juce::Component& presetButton)
{
    auto& settings = getSettings();
    showPresetMenu (presetButton, settings.getPresetFolderPath(), settings.getCurPresetPath());
}

void AudioPluginAudioProcessorEditor::undoRedoPressed (bool redo)
{
    if (redo ? undoManager.canRedo() : undoManager.canUndo())
    {
        undoChanges.record ([this, redo]
                            {
                                if (redo)
                                    undoManager.redo();
                                else
                                    undoManager.undo();
                            });
        processor.updateUndoRedoValues();
    }
    // Restarted by every press, so a quick series refreshes once, after the last one.
    startUndoRefresh();
}

//==============================================================================================
void AudioPluginAudioProcessorEditor::writePreset (const juce::File& file, const juce::String& name)
{
    if (auto xml = processor.getXmlStateForSaveingPreset (name))
        vo::state::writePresetFile (file, *xml);
}

void AudioPluginAudioProcessorEditor::savePreset (int saveAs)
{
    auto& settings = getSettings();
    const auto current = fileFromPath (settings.getCurPresetPath());

    if (saveAs == 0 && current != juce::File())
    {
        // A preset saved under another case of the extension is still that same file.
        const auto file = current.hasFileExtension (presetExtension2) ? current
                                                                      : current.withFileExtension (presetExtension2);
        // A link is saved through: the folder that matters is the one of the file it points to.
        if (! file.existsAsFile() || ! vo::state::presetWriteTarget (file).getParentDirectory().hasWriteAccess())
        {
            openPresetFolderNotFoundWndw();
            return;
        }
        if (vo::state::isReadOnlyFile (file))
        {
            openPresetReadOnlyWndw();
            return;
        }
        const auto name = file.getFileNameWithoutExtension();
        settings.setPresetName (name);
        writePreset (file, name);
        return;
    }

    auto start = fileFromPath (settings.getLastPresetFolder());
    if (start == juce::File())
        start = fileFromPath (settings.getPresetFolderPath());
    // With neither folder known the dialog would open in the host's working folder.
    if (! start.isDirectory())
        start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    auto chosen = [safe = juce::Component::SafePointer<AudioPluginAudioProcessorEditor> (this)] (const juce::File& f)
    {
        if (safe != nullptr)
            safe->saveAsChosenFile (f);
    };
    if (saveAsDialog)
        saveAsDialog (start, std::move (chosen));
    else
        showSaveAsChooser (start, std::move (chosen));
}

void AudioPluginAudioProcessorEditor::showSaveAsChooser (const juce::File& startFolder,
                                                         std::function<void (const juce::File&)> chosen)
{
    // The framework's own dialog, drawn inside this window: the desktop's native choosers
    // are not available everywhere the plug-in runs.
    fileChooser = std::make_unique<juce::FileChooser> ("Save preset as...", startFolder, juce::String(), false, false,
                                                       this);
    // No overwrite warning of the dialog's own: it would ask about the name as typed, not
    // about the file a save-as writes (saveAsChosenFile asks about that one).
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [chosen = std::move (chosen)] (const juce::FileChooser& chooser)
                              { chosen (chooser.getResult()); });

    // Laid out in the design like the content and scaled with it, so it fits the window at
    // every size; the name box takes the keys at once.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (child))
        {
            box->setBounds (juce::Rectangle<int> (saveDialogWidth, saveDialogHeight)
                                .withCentre ({ designWidth / 2, designHeight / 2 }));
            box->setTransform (juce::AffineTransform::scale (currentScale));
            if (auto* nameBox = fileNameBoxOf (*box))
                nameBox->grabKeyboardFocus();
        }
}

void AudioPluginAudioProcessorEditor::saveAsChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto file = vo::presets::saveAsTarget (chosen);
    if (file == juce::File() || ! vo::presets::canWriteInto (file) || file.isDirectory())
        return;

    // The file written may differ from the name typed ("Le?ad" writes Lead.vozrv3): a preset
    // it would replace is named and replaced only on "Overwrite".
    if (file.existsAsFile() && ! vo::state::isReadOnlyFile (file))
    {
        if (auto* bar = getTopBar())
            bar->openReplacePresetWndw (file.getFileNameWithoutExtension(),
                                        [safe = juce::Component::SafePointer<AudioPluginAudioProcessorEditor> (this),
                                         file] (int answer)
                                        {
                                            if (safe == nullptr)
                                                return;
                                            if (answer == 0) // "Overwrite"
                                                safe->saveAsFile (file);
                                            else // "Save as new": the dialog again
                                                safe->savePreset (1);
                                        });
        return;
    }
    saveAsFile (file);
}

void AudioPluginAudioProcessorEditor::saveAsFile (const juce::File& file)
{
    if (vo::state::isReadOnlyFile (file))
    {
        openPresetReadOnlyWndw();
        return;
    }
    if (! file.existsAsFile() && ! file.create().wasOk())
        return;

    auto& settings = getSettings();
    const auto name = file.getFileNameWithoutExtension();
    settings.setLastPresetFolder (file.getParentDirectory().getFullPathName());
    settings.setCurPresetPath (file.getFullPathName());
    settings.setPresetName (name);
    writePreset (file, name);
}

//==============================================================================================
bool AudioPluginAudioProcessorEditor::loadPresetWithFile (const juce::File& file)
{
    const auto xml = vo::state::readPresetFile (file);
    if (xml == nullptr)
        return false;

    const auto name = file.getFileNameWithoutExtension();
    // Only a file the processor took becomes the current preset: a later Save must never
    // write over a file that was not loaded.
    if (! processor.loadStateFromXML (xml.get(), name))
        return false;

    auto& settings = getSettings();
    settings.setCurPresetPath (file.getFullPathName());
    if (name != "Init")
        settings.setLastPresetFolder (file.getParentDirectory().getFullPathName());
    return true;
}

bool AudioPluginAudioProcessorEditor::loadMyPreset (int menuId)
{
    auto& settings = getSettings();
    if (presetPaths.isEmpty())
    {
        juce::PopupMenu unused;
        addFilesToMenu (unused, fileFromPath (settings.getPresetFolderPath()), settings.getCurPresetPath());
    }

    if (menuId < 1 || menuId > presetPaths.size())
        return false;
    const auto file = fileFromPath (presetPaths[menuId - 1]);
    return file.existsAsFile() && loadPresetWithFile (file);
}

void AudioPluginAudioProcessorEditor::presetArrow (int direction)
{
    auto& settings = getSettings();
    const auto current = settings.getCurPresetPath();
    const auto name = current.isEmpty() ? settings.getPresetName() : juce::String();

    const int id = presetSelectArrow (direction == 1, current, settings.getPresetFolderPath(), name);
    if (id >= 1 && id <= presetPaths.size())
        menuItemSelected (id);
}

void AudioPluginAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    const auto file = fileFromPath (files[0]);
    if (file != juce::File() && file.getFileExtension() == presetExtension2)
        loadPresetWithFile (file);
}
