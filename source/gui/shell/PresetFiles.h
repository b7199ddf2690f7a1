#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Preset files as the editor sees them: where a save-as writes, which files the preset menu
// lists, and how a folder is shown in the desktop's file manager. Message thread only.
namespace vo::presets
{
inline constexpr const char* extension = ".vozrv3";
inline constexpr const char* wildcard = "*.vozrv3";

// Characters a chosen preset file name loses.
inline constexpr const char* forbiddenNameChars = "\"#@,;:<>*^|?";
// A chosen path longer than this is cut (before the extension is added).
inline constexpr int maxChosenPathLength = 1024;

// The file a save-as writes for the path chosen in the dialog. Only the file-name part is
// cleaned: it loses the forbidden characters and, when its extension is exactly ".vozrv3",
// every ".vozrv3" in it; the path is cut to maxChosenPathLength; ".vozrv3" is appended
// unless the name ends in it (in any case). The folder part stays as chosen, so the preset
// lands in the folder the user picked. An empty File when nothing usable is left (an empty
// name, a relative path, a folder part that alone exceeds the cap).
juce::File saveAsTarget (const juce::File& chosen);

// The nearest existing folder of `file` (its own folder, or that folder's nearest existing
// parent) can be written to.
bool canWriteInto (const juce::File& file);

// Listing of the preset menu: the visible sub-folders and the visible "*.vozrv3" files of
// one folder, each sorted by full path in case-sensitive character order. Symbolic links to
// folders are not followed (a link back up the tree would list forever); files that are not
// regular files or are larger than a preset file may be are left out (they could not load).
struct FolderListing
{
    std::vector<juce::File> folders;
    std::vector<juce::File> presets;
};
FolderListing listFolder (const juce::File& folder);

// Sub-folder levels below the preset folder that the preset menu descends into, and how many
// folders and presets one listing takes in at most.
inline constexpr int maxFolderDepth = 8;
inline constexpr int maxListedFolders = 1000;
inline constexpr int maxListedPresets = 5000;

// Starts a program with an argument list (arguments[0] is the program, looked up on PATH),
// never through a shell, without waiting for it; the finished process is reaped later on the
// message thread. False when it could not be started.
bool launchDetached (const juce::StringArray& arguments);

// The desktop's opener for a folder or an address: {"xdg-open", target}.
juce::StringArray openCommandFor (const juce::String& target);
} // namespace vo::presets
