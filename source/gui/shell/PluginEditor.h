#pragma once

#include "MainPanel.h"
#include "VoMainMenuHandler.h"
#include "core/EditorPresence.h"
#include "gui/base/VoBgComp.h"
#include "gui/base/VoCLAF_Base.h"
#include "gui/base/VoEditorLink.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoOverlays.h"
#include "gui/base/VoUndoChanges.h"
#include "gui/base/VoWindowHost.h"
#include "modulation/ModSrcHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class AudioPluginAudioProcessor;
class PluginSettingState;

// The plug-in's window. Its content is drawn at the design size 1276 x 836 and scaled as a
// whole by one transform on its children; it opens at the size the settings remember, fits
// itself to the display, builds its content one second after opening, groups edits into
// undo steps of 200 ms, and shows the message windows over a blurred snapshot of itself.
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        public VoMainMenuHandler,
                                        public juce::DragAndDropContainer,
                                        public juce::FileDragAndDropTarget,
                                        public VoMultiTimer,
                                        public VoWindowHost,
                                        public VoEditorLink
{
public:
    static constexpr int designWidth = 1276, designHeight = 836;
    static constexpr float aspectRatio = (float) designWidth / (float) designHeight;
    static constexpr float openingScaleFloor = 0.4f;
    static constexpr float minLimitScale = 0.45f, maxLimitScale = 4.0f;
    static constexpr int displayReserve = 32; // kept free below the window on its display
    static constexpr int contentBuildDelayMs = 1000;
    static constexpr int messageWidth = 700, messageHeight = 280;
    static constexpr int blurRadius = 6;

    enum TimerId
    {
        undoGroupTimer = 0,     // 200 ms, repeating (shared clock): a new undo step while no mouse button is down
        saveSizeTimer = 1,      // 200 ms after the last resize: size and scale into the settings
        undoRefreshTimer = 2,   // 20 ms after Undo or Redo: the sections re-sync with the model
        clearUndoTimer = 3,     // once the content has settled: the undo history is cleared
        firstUndoPollTimer = 4, // 1 s after opening: starts the Undo and Redo polling
        undoButtonsTimer = 7,   // 300 ms, repeating: Undo and Redo enablement (restarted on its own
                                // for the first period, then on the shared clock)
        limitsTimer = 9,        // 10 ms after opening: resizability and size limits
        blurTimer = 12          // 100 ms after a message window opened: the blurred overlay
    };
    static constexpr int undoGroupMs = 200, saveSizeMs = 200, undoRefreshMs = 20, clearUndoMs = 10,
                         firstUndoPollMs = 1000, undoButtonsMs = 300, limitsMs = 10, blurMs = 100,
                         hostWindowRetryMs = 10; // a step waiting for the host's window looks again

    enum CommandId
    {
        rebuildCommand = 1000,    // the model was replaced: the racks rebuild from it
        undoButtonsCommand = 1004 // (re)start the Undo and Redo polling
    };

    AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor&, MasterData&, juce::ValueTree masterTree,
                                     juce::UndoManager&, juce::Value& sourceDisplay, juce::Value& startupPulse,
                                     juce::Value& sourceOrder, juce::Value& presetName, const LevTracker& inLevel,
                                     const LevTracker& outLevel);
    ~AudioPluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void handleCommandMessage (int commandId) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void menuItemSelected (int itemId) override;

    // Presets (EditorPresets.cpp). savePreset: 0 = save over the current preset (save as when
    // there is none), 1 = save as. loadPresetWithFile, and loadMyPreset with entry `menuId` of
    // the preset path list: true when the processor took the file's state.
    void savePreset (int saveAs);
    bool loadPresetWithFile (const juce::File& file);
    bool loadMyPreset (int menuId);
    void presetArrow (int direction) override;
    void openPresetMenuAt (juce::Component& presetButton) override;
    void undoRedoPressed (bool redo) override;
    // The preset, folder and link items of the menus and the top bar; false for other ids.
    bool handlePresetMenuItem (int itemId);
    // "Open Preset Folder": the desktop's file manager, or "Preset folder not found".
    void openPresetFolder();

    // Seam of the save-as dialog: called with the folder to start in and a function that
    // takes the chosen file (an empty File when the dialog was cancelled). Empty: the
    // framework's own file chooser inside this window.
    std::function<void (const juce::File& startFolder, std::function<void (const juce::File&)> chosen)> saveAsDialog;

    // Fits the window to its display and lays the content out at the current scale.
    void resizePanel();
    // Makes the content panel (normally one second after opening).
    void buildContent();
    // Restarts a one-shot or repeating timer of this editor even when it is running.
    void restartTimer (int timerID, int intervalMs);

    // Message windows over a blurred snapshot of the editor.
    void createBlurImg();
    void openPresetFolderNotFoundWndw();
    void openPresetReadOnlyWndw();
    void openAboutWndw();
    void closeMessageWndw() override;
    void removeChildWindow (const juce::String& componentId) override;

    // VoEditorLink
    juce::Component& getEditorComponent() override { return *this; }
    juce::Component& getPopupParent() override;
    MasterData& getMasterData() override { return masterData; }
    juce::ValueTree getMasterTree() override { return masterTree; }
    juce::Value& getModChainValue() override { return sourceDisplayValue; }
    juce::Value& getSrcDragValue() override { return startupPulseValue; }
    juce::Value& getModOrderValue() override { return sourceOrderValue; }
    juce::Value& getHoverSrcValue() override { return hoveredSourceValue; }
    void announceSrcDrag (bool dragging) override;
    juce::Component* getMainPanel() override { return mainPanel.get(); }
    juce::PopupMenu getModSlotMenu() override;
    void showModSourceInRack (int sourceId) override;

    AudioPluginAudioProcessor& getProcessor() noexcept { return processor; }
    PluginSettingState& getSettings() noexcept;
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    Plugin_MainPanel* getContentPanel() noexcept { return mainPanel.get(); }
    MenuPanel* getTopBar() noexcept { return mainPanel != nullptr ? &mainPanel->getTopBar() : nullptr; }
    juce::Value& getPresetNameValue() noexcept { return presetNameValue; }
    juce::Component* getMessageWindow() noexcept { return messageWindow.get(); }
    VoWindowShadow* getMessageShadow() noexcept { return dropShadow.get(); }
    BlurComp& getBlurOverlay() noexcept { return blurOverlay; }
    const juce::Image& getBlurImage() const noexcept { return blurImage; }
    VoBgComp& getBackground() noexcept { return background; }
    float getCurrentScale() const noexcept { return currentScale; }
    void startUndoRefresh() { restartTimer (undoRefreshTimer, undoRefreshMs); }
    void startClearUndo (int delayMs = clearUndoMs) { restartTimer (clearUndoTimer, delayMs); }

    // What the last Undo and Redo poll found.
    bool getPolledCanUndo() const noexcept { return polledCanUndo; }
    bool getPolledCanRedo() const noexcept { return polledCanRedo; }

    // Seams. Whether any mouse button of the desktop is held (the undo grouping waits while
    // one is); the user area of the display that holds most of a screen rectangle, nothing
    // when the desktop knows no display.
    std::function<bool()> isAnyMouseButtonDown = defaultAnyMouseButtonDown;
    std::function<std::optional<juce::Rectangle<int>> (juce::Rectangle<int>)> displayUserArea = defaultDisplayUserArea;

    static bool defaultAnyMouseButtonDown();
    static std::optional<juce::Rectangle<int>> defaultDisplayUserArea (juce::Rectangle<int> screenBounds);

    // The window size for a zoom factor: (int (1276 x f), int (836 x f)).
    static juce::Point<int> sizeForScale (float factor) noexcept;
    // The size of a window of size w x h fitted to a display user area of the given size:
    // the ratio kept, the height leaving displayReserve free below it, the width within it.
    static juce::Point<int> fittedSize (int w, int h, int userWidth, int userHeight) noexcept;
    static juce::Point<int> minimumSize() noexcept;
    static juce::Point<int> maximumSize() noexcept;

    static juce::String aboutText();

private:
    // Whether the editor sits in the wrapper's component while no host window holds it yet.
    // Until the host first attaches a view, JUCE 7's VST3 wrapper on Linux runs the plug-in's
    // messages on a thread of its own, and the host makes the editor before it attaches it: a
    // step run there would resize the host's window from that thread (the wrapper hands every
    // resize to the host's frame) or build the content while the host attaches it. Such steps
    // wait for the window. An editor with no parent (one drawn off screen) never waits.
    bool awaitsHostWindow() const { return getParentComponent() != nullptr && getPeer() == nullptr; }
    void buildContentOnceHosted();
    void openMessageWindow (const juce::String& text, bool withShadow);
    void layoutScaled (juce::Component& c);
    void saveWindowSize();
    void applySizeLimits();
    void refreshAfterUndoRedo();
    void rebuildFromModel();
    void pollUndoButtons();
    void showSaveAsChooser (const juce::File& startFolder, std::function<void (const juce::File&)> chosen);
    void saveAsChosenFile (const juce::File& chosen);
    void saveAsFile (const juce::File& file);
    void writePreset (const juce::File& file, const juce::String& name);

    AudioPluginAudioProcessor& processor;
    MasterData& masterData;
    juce::ValueTree masterTree;
    juce::UndoManager& undoManager;
    VoUndoChanges undoChanges { masterTree }; // the unit trees changed by undo and redo since the last refresh
    const LevTracker& inLevel;
    const LevTracker& outLevel;
    ScopedEditorPresence presence;

    float currentScale = 1.0f;
    bool polledCanUndo = false, polledCanRedo = false;

    juce::SharedResourcePointer<VoCLAF_Base> baseLaf;
    juce::SharedResourcePointer<ModSrcHandler> sourceNames;

    VoBgComp background;
    juce::Value sourceDisplayValue, hoveredSourceValue { juce::var ("-1") }, startupPulseValue, sourceOrderValue,
        presetNameValue;
    BlurComp blurOverlay;
    juce::Image blurImage;
    std::unique_ptr<juce::FileChooser> fileChooser;

    std::unique_ptr<Plugin_MainPanel> mainPanel;
    VoSharedTimer::WindowBlanks blanks { *this }; // the polls tick with the window's frames
    std::unique_ptr<VoMessageWindow> messageWindow;
    std::unique_ptr<VoWindowShadow> dropShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};
