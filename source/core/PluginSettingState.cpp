/*
 * Keeps the per-user settings in a JUCE ApplicationProperties file whose storage options are set
 * lazily, once, by openFile. readSettingFile copies the stored values into the members, and
 * updateAndSaveSettingFile writes the members back and saves at once. The setters for the preset
 * folder and scale, and the asynchronous folder chooser, end in that same write. Callers get false
 * or an early return when no file can be opened.
 */
#include "PluginSettingState.h"

#include "Intake.h"

#include <cmath>

namespace
{
const char* const keyPresetLocation = "presetLocation";
const char* const keyWidth = "window_width";
const char* const keyHeight = "window_height";
const char* const keyScale = "window_scalefactor";
const char* const keyResizeCorner = "resize_rightcorner";
const char* const keyWideMode = "widemode";
} // namespace

PluginSettingState::PluginSettingState() : settingsFolder (getDefaultSettingsFolder())
{
    // A folder that cannot be created is not reported here; openFile and the callers' null checks
    // deal with it later.
    if (! settingsFolder.isDirectory())
        settingsFolder.createDirectory();
}

PluginSettingState::~PluginSettingState() = default;

juce::File PluginSettingState::getDefaultSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/ZA-Vedivav");
}

juce::PropertiesFile::Options PluginSettingState::makeFileOptions() const
{
    juce::PropertiesFile::Options o;
    o.applicationName = "VO-ZORVE3";
    o.filenameSuffix = "ini";
    o.folderName = settingsFolder.getFullPathName() + "/VO-ZORVE3";
    o.osxLibrarySubFolder = "Application Support";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    // Changes would otherwise be saved on a delay; updateAndSaveSettingFile forces the save at
    // once with saveIfNeeded.
    o.millisecondsBeforeSaving = 3000;
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.processLock = nullptr;
    return o;
}

bool PluginSettingState::isUsableFolderPath (const juce::String& path)
{
    // Rejects empty and relative paths and any path holding a NUL character.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && ! path.containsChar (0);
}

float PluginSettingState::limitScale (double scale) noexcept
{
    // Passes the 0.25..8 range and defaultScale as the fallback to clampFinite.
    return vo::clampFinite ((float) scale, minScale, maxScale, defaultScale);
}

juce::PropertiesFile* PluginSettingState::openFile()
{
    if (! optionsSet)
    {
        // The storage parameters are set only on first use, so later calls reuse the same user
        // settings object.
        appProperties.setStorageParameters (makeFileOptions());
        optionsSet = true;
    }
    return appProperties.getUserSettings();
}

void PluginSettingState::readSettingFile()
{
    auto* file = openFile();
    if (file == nullptr)
        return;

    const auto folder = file->getValue (keyPresetLocation);
    // A stored folder that fails the check leaves the current preset folder unchanged.
    if (isUsableFolderPath (folder))
        presetFolder = folder;

    const int width = file->getIntValue (keyWidth, defaultWidth);
    const int height = file->getIntValue (keyHeight, defaultHeight);
    // The height is taken only together with a width that differs from the current one; a stored
    // width equal to the current width leaves both sizes as they are.
    if (width != windowWidth)
    {
        windowWidth = width;
        windowHeight = height;
    }

    // A stored scale is limited before use, so a hand-edited file cannot give the editor a scale
    // outside 0.25..8.
    scaleFactor = limitScale (file->getDoubleValue (keyScale, (double) defaultScale));
    resizeFromRightCorner = file->getBoolValue (keyResizeCorner, true);
    wideMode = file->getBoolValue (keyWideMode, false);
}

bool PluginSettingState::updateAndSaveSettingFile()
{
    auto* file = openFile();
    if (file == nullptr)
        return false;

    file->setValue (keyPresetLocation, presetFolder.toString());
    // Sizes below 1, such as 0 from an unset window, are written as the defaults, for example 1276
    // by 836.
    file->setValue (keyWidth, windowWidth >= 1 ? windowWidth : defaultWidth);
    file->setValue (keyHeight, windowHeight >= 1 ? windowHeight : defaultHeight);
    file->setValue (keyScale, (double) limitScale (scaleFactor));
    file->setValue (keyResizeCorner, resizeFromRightCorner);
    return file->saveIfNeeded();
}

void PluginSettingState::setPresetFolderPath (const juce::String& path)
{
    presetFolder = path;
    updateAndSaveSettingFile();
}

void PluginSettingState::setCurPresetPath (const juce::String& path) { curPresetPath = path; }

void PluginSettingState::setLastPresetFolder (const juce::String& path) { lastPresetFolder = path; }

void PluginSettingState::setPresetName (const juce::String& name) { presetName = name; }

juce::String PluginSettingState::getPresetName() const { return presetName.toString(); }

void PluginSettingState::setScaleFactor (float scale)
{
    // The stored scale is not limited here; it is limited only when written to the file.
    if (! std::isfinite (scale) || juce::approximatelyEqual (scale, scaleFactor))
        return;
    scaleFactor = scale;
    updateAndSaveSettingFile();
}

void PluginSettingState::selectPresetFolderLocation()
{
    const auto current = presetFolder.toString();
    // Opens the dialog at the parent of a usable current folder, otherwise at the home folder.
    const auto start = isUsableFolderPath (current) ? juce::File (current).getParentDirectory()
                                                    : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Held in a member so the chooser outlives this call while its asynchronous dialog is open.
    folderChooser = std::make_unique<juce::FileChooser> ("Choose a Patch to open...", start);
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [this] (const juce::FileChooser& chooser)
                                {
                                    const auto path = chooser.getResult().getFullPathName();
                                    // A cancelled dialog gives an empty path and changes nothing.
                                    if (path.isNotEmpty())
                                    {
                                        presetFolder = path;
                                        updateAndSaveSettingFile();
                                    }
                                });
}
