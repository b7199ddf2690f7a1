#pragma once

#include "PresetFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Builds the two main menus of the top bar: the plugin menu behind "Menu" and the preset
// menu behind the preset-name button. It keeps the preset path list that turns a
// preset-menu id back into a file and picks the previous or next preset for the arrows.
// The editor derives from it and dispatches every menu result in menuItemSelected.
// Message thread only.
class VoMainMenuHandler
{
public:
    // Ids of the plugin menu and the top bar. Preset-menu items use 1 to the number of
    // listed presets.
    enum MenuId : int
    {
        idSave = 100000001,
        idSaveAs = 100000002,
        idSetPresetFolder = 100000006,
        idOpenPresetFolder = 100000007,
        idVisitSite = 100000008,
        idManualPage = 100000009,
        idBugReport = 100000010,
        idAbout = 100000013,
        idResetWindowSize = 100000014,
        idZoomFirst = 100000019, // "50%"
        idZoomLast = 100000034   // "200%"
    };

    // The size a Resize item stands for, 50 % to 200 % in steps of 10.
    static constexpr int zoomPercent (int zoomId) noexcept { return 50 + (zoomId - idZoomFirst) * 10; }

    static constexpr int pluginMenuMinWidth = 180, presetMenuMinWidth = 200, menuItemHeight = 32,
                         pluginMenuMaxColumns = 16;

    VoMainMenuHandler();
    virtual ~VoMainMenuHandler();

    virtual void menuItemSelected (int) {}

    // What the top bar asks of the editor beyond menu ids; the editor implements them.
    // presetArrow: 0 = previous, 1 = next preset. openPresetMenuAt: the preset menu of the
    // preset folder at the preset button. undoRedoPressed: one undo (or redo) step when there
    // is one, and a refresh of the racks shortly after in every case.
    virtual void presetArrow (int) {}
    virtual void openPresetMenuAt (juce::Component&) {}
    virtual void undoRedoPressed (bool) {}

    // The plugin menu, and showing it at the Menu button; a chosen item goes to
    // menuItemSelected, a dismissed menu does nothing.
    static juce::PopupMenu makePluginMenu();
    void openMyPluginMenu (juce::Component& menuButton);

    // Clears the path list and the tick and builds the preset menu of `presetFolder`: its
    // sub-folders as sub-menus, then its own presets; the current preset ticked once.
    juce::PopupMenu getMyPresetPopupMenu (const juce::String& presetFolder, const juce::String& currentPresetPath);
    // Adds a folder's sub-folders as sub-menus (recursively) and its presets as items.
    void addFilesToMenu2 (juce::PopupMenu& menu, const juce::File& folder, const juce::String& currentPresetPath);
    // The same listing of the preset folder itself, used to refill an empty path list.
    void addFilesToMenu (juce::PopupMenu& menu, const juce::File& folder, const juce::String& currentPresetPath);

    // Builds the preset menu and shows it at the preset button (nothing for an empty folder
    // setting or a menu without items). True when a menu opened.
    bool showPresetMenu (juce::Component& presetButton, const juce::String& presetFolder,
                         const juce::String& currentPresetPath);

    // The id of the previous or next preset with wrap-around, after rebuilding the path list;
    // 0 when the folder lists no presets.
    int presetSelectArrow (bool next, juce::String currentPresetPath, const juce::String& presetFolder,
                           const juce::String& currentPresetName);

    const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }

    // Opens the address of link button 1, 2 or 3 (the maker's home page, the manual page, the
    // bug-report page) in the desktop's web browser, through launchProgram: the framework's
    // own click would hand the address to a shell.
    void clickLinkButton (int which);

    // Starts a desktop program from an argument list (the folder opener, the web browser).
    // Tests replace it to see what would be started.
    std::function<bool (const juce::StringArray&)> launchProgram = vo::presets::launchDetached;

    const juce::String presetWildcard { vo::presets::wildcard };
    const juce::String presetExtension { vo::presets::extension };  // the save-as rule
    const juce::String presetExtension2 { vo::presets::extension }; // drops and appends

protected:
    juce::StringArray presetPaths;
    bool currentTicked = false;

private:

    void addPresetItem (juce::PopupMenu& menu, const juce::File& file, const juce::String& currentPresetPath);
    void fillFolder (juce::PopupMenu& menu, const juce::File& folder, const juce::String& currentPresetPath, int depth);
    void resetListingBudget() noexcept;

    // Never shown: they hold the addresses.
    juce::HyperlinkButton siteLink, manualLink, bugReportLink;
    int foldersLeft = 0, presetsLeft = 0;

    JUCE_DECLARE_NON_COPYABLE (VoMainMenuHandler)
};
