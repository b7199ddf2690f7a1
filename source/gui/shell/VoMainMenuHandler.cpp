/*
 * Builds and shows the plug-in menu and the preset menu, and turns the link entries into launcher
 * calls. The preset menu comes from a depth-first walk of the preset folder. Each preset item's id
 * is its index in presetPaths plus one, so a chosen id maps straight back to a file path. One
 * budget caps the folders and presets taken in across a whole build, and currentTicked gives the
 * tick to only the first item that matches the current preset. presetSelectArrow rebuilds the same
 * list to step through it in menu order. Menus open asynchronously, and showAt passes the chosen
 * id on to menuItemSelected.
 */
#include "VoMainMenuHandler.h"

#include "gui/base/VoTypefaces.h"

namespace
{
// The maker's pages.
const char* const siteAddress = "https://za-vedivav.com";
const char* const manualAddress = "https://za-vedivav.com/vo-zorve3/manual";
const char* const bugReportAddress = "https://za-vedivav.com/support";

// Shows `menu` at `target`; a chosen item (above 0) reaches the handler only while the
// target (a child of the editor, which is the handler) still exists.
void showAt (juce::PopupMenu& menu, juce::Component& target, VoMainMenuHandler& handler,
             juce::PopupMenu::Options options)
{
    // The menu opens anchored to the button's screen area. If the target is deleted while the menu
    // is open, the SafePointer turns null and the result is dropped; a dismissed menu reports 0,
    // which is ignored as well.
    menu.showMenuAsync (options.withTargetComponent (&target).withTargetScreenArea (target.getScreenBounds()),
                        [safeTarget = juce::Component::SafePointer<juce::Component> (&target), &handler] (int result)
                        {
                            if (result > 0 && safeTarget != nullptr)
                                handler.menuItemSelected (result);
                        });
}
} // namespace

VoMainMenuHandler::VoMainMenuHandler()
    : siteLink ({}, juce::URL (siteAddress)), manualLink ({}, juce::URL (manualAddress)),
      bugReportLink ({}, juce::URL (bugReportAddress))
{
    for (auto* link : { &siteLink, &manualLink, &bugReportLink })
        link->setFont (VoFont::withHeight ("Regular", 14.0f), false);
    // Sets the budgets before any listing runs.
    resetListingBudget();
}

VoMainMenuHandler::~VoMainMenuHandler() = default;

//==============================================================================================
juce::PopupMenu VoMainMenuHandler::makePluginMenu()
{
    juce::PopupMenu zoom;
    // One item for each zoom id from idZoomFirst to idZoomLast, labelled with that id's
    // percentage.
    for (int id = idZoomFirst; id <= idZoomLast; ++id)
        zoom.addItem (id, juce::String (zoomPercent (id)) + "%");

    juce::PopupMenu menu;
    menu.addItem (idSetPresetFolder, "Set Preset Folder Location");
    menu.addItem (idOpenPresetFolder, "Open Preset Folder");
    menu.addSeparator();
    menu.addSubMenu ("Resize", zoom, true);
    menu.addSeparator();
    menu.addItem (idResetWindowSize, "Reset Window Size");
    menu.addSeparator();
    menu.addItem (idVisitSite, "Visit ZA-Vedivav");
    menu.addItem (idManualPage, "Go to Manual Page");
    menu.addItem (idBugReport, "Bug Report");
    menu.addSeparator();
    menu.addItem (idAbout, "About");
    return menu;
}

void VoMainMenuHandler::openMyPluginMenu (juce::Component& menuButton)
{
    auto menu = makePluginMenu();
    showAt (menu, menuButton, *this,
            juce::PopupMenu::Options()
                .withMinimumWidth (pluginMenuMinWidth)
                .withStandardItemHeight (menuItemHeight)
                .withMaximumNumColumns (pluginMenuMaxColumns));
}

void VoMainMenuHandler::clickLinkButton (int which)
{
    const juce::HyperlinkButton* links[] = { &siteLink, &manualLink, &bugReportLink };
    // Ids 1 to 3 pick the site, manual and bug-report links. Any other value, or a launchProgram
    // that was never set, does nothing. toString(false) leaves out the URL parameters.
    if (which >= 1 && which <= 3 && launchProgram)
        launchProgram (vo::presets::openCommandFor (links[which - 1]->getURL().toString (false)));
}

//==============================================================================================
void VoMainMenuHandler::resetListingBudget() noexcept
{
    foldersLeft = vo::presets::maxListedFolders;
    presetsLeft = vo::presets::maxListedPresets;
}

void VoMainMenuHandler::addPresetItem (juce::PopupMenu& menu, const juce::File& file,
                                       const juce::String& currentPresetPath)
{
    // Once the budget is spent, further presets are dropped without notice for the rest of the
    // build.
    if (presetsLeft <= 0)
        return;
    --presetsLeft;

    const auto path = file.getFullPathName();
    // Only the first matching path gets a tick, even if the same path appears more than once.
    const bool tick = ! currentTicked && path == currentPresetPath;
    currentTicked = currentTicked || tick;
    // The first preset gets id 1, the second id 2, and so on; the path for id k is presetPaths[k -
    // 1].
    menu.addItem (presetPaths.size() + 1, file.getFileNameWithoutExtension(), true, tick);
    presetPaths.add (path);
}

void VoMainMenuHandler::fillFolder (juce::PopupMenu& menu, const juce::File& folder,
                                    const juce::String& currentPresetPath, int depth)
{
    const auto listing = vo::presets::listFolder (folder);

    // Starting at depth 0, sub-folders are opened down to depth 8; the folders found at that last
    // level are not listed. The walk is depth first, so an early deep branch can use up the whole
    // folder budget.
    if (depth < vo::presets::maxFolderDepth)
        for (const auto& sub : listing.folders)
        {
            if (foldersLeft <= 0)
                break;
            --foldersLeft;
            juce::PopupMenu subMenu;
            fillFolder (subMenu, sub, currentPresetPath, depth + 1);
            // A sub-folder is added even when it holds nothing, and it shows as an empty sub-menu.
            menu.addSubMenu (sub.getFileName(), subMenu, true);
        }

    // Within each level, presets come after that level's sub-folders.
    for (const auto& preset : listing.presets)
        addPresetItem (menu, preset, currentPresetPath);
}

juce::PopupMenu VoMainMenuHandler::getMyPresetPopupMenu (const juce::String& presetFolder,
                                                          const juce::String& currentPresetPath)
{
    // Clearing the paths makes the ids start at 1 again, so ids from an earlier build no longer
    // apply.
    presetPaths.clear();
    currentTicked = false;
    resetListingBudget();

    juce::PopupMenu menu;
    // A relative or empty folder gives an empty menu.
    if (juce::File::isAbsolutePath (presetFolder))
        fillFolder (menu, juce::File (presetFolder), currentPresetPath, 0);
    return menu;
}

void VoMainMenuHandler::addFilesToMenu2 (juce::PopupMenu& menu, const juce::File& folder,
                                         const juce::String& currentPresetPath)
{
    resetListingBudget();
    // Starting at depth 1 allows one level less of descent. presetPaths is not cleared here, so
    // new ids continue after the existing entries.
    fillFolder (menu, folder, currentPresetPath, 1);
}

void VoMainMenuHandler::addFilesToMenu (juce::PopupMenu& menu, const juce::File& folder,
                                        const juce::String& currentPresetPath)
{
    resetListingBudget();
    fillFolder (menu, folder, currentPresetPath, 0);
}

bool VoMainMenuHandler::showPresetMenu (juce::Component& presetButton, const juce::String& presetFolder,
                                        const juce::String& currentPresetPath)
{
    if (presetFolder.isEmpty())
        return false;

    auto menu = getMyPresetPopupMenu (presetFolder, currentPresetPath);
    // False means no menu was shown: there was no folder set, or the folder held no presets or
    // sub-folders.
    if (menu.getNumItems() == 0)
        return false;

    showAt (menu, presetButton, *this,
            juce::PopupMenu::Options().withMinimumWidth (presetMenuMinWidth).withStandardItemHeight (menuItemHeight));
    return true;
}

int VoMainMenuHandler::presetSelectArrow (bool next, juce::String currentPresetPath,
                                          const juce::String& presetFolder, const juce::String& currentPresetName)
{
    // Called only to refresh presetPaths in menu order; the menu it returns is discarded.
    getMyPresetPopupMenu (presetFolder, currentPresetPath);
    const int n = presetPaths.size();
    if (n == 0)
        return 0;

    // Falls back to matching by name. The loop does not stop at a match, so when two files share
    // the name, the last one in menu order wins.
    if (currentPresetPath.isEmpty() && currentPresetName.isNotEmpty())
        for (const auto& path : presetPaths)
            if (juce::File (path).getFileNameWithoutExtension() == currentPresetName)
                currentPresetPath = path;

    if (currentPresetPath.isEmpty())
        return next ? 1 : n;

    int i = presetPaths.indexOf (currentPresetPath);
    // A path not in the list acts as if it were past the end: next gives 1 and previous gives n.
    if (i < 0)
        i = n;

    if (next)
        return i + 1 < n ? i + 2 : 1;
    return i >= 1 ? i : n;
}
