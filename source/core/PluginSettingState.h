#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Settings that belong to the user rather than to a project: the preset folder, the current
// preset's name and path, the editor's size and scale and two window options. They live in
// one XML properties file per user, shared by every instance of the plug-in:
// ~/.config/ZA-Vedivav/VO-ZORVE3/VO-ZORVE3.ini. The file is read once, by readSettingFile,
// and written whenever the preset folder or the scale changes. Message thread only.
class PluginSettingState
{
public:
    static constexpr int defaultWidth = 1276, defaultHeight = 836;
    static constexpr float defaultScale = 0.7f;
    static constexpr float minScale = 0.25f, maxScale = 8.0f;

    // Creates the settings folder when it does not exist; the file is not read yet.
    PluginSettingState();
    virtual ~PluginSettingState();

    virtual void setPresetFolderPath (const juce::String& path);
    virtual void setCurPresetPath (const juce::String& path);
    // The folder of the last preset saved as or loaded (a preset named "Init" excepted): the
    // save dialog starts there. Kept for the instance's lifetime, not written to the file.
    virtual void setLastPresetFolder (const juce::String& path);
    virtual void setPresetName (const juce::String& name);
    virtual juce::String getPresetName() const;

    // Opens the file and takes its values (missing keys keep their defaults).
    void readSettingFile();

    // Writes every key and saves at once when anything changed; false when no file could be
    // opened or saving failed.
    bool updateAndSaveSettingFile();

    // Stores a new editor scale and saves; a value equal to the stored one writes nothing.
    void setScaleFactor (float scale);

    // Lets the user pick the preset folder with the system's folder chooser (asynchronous).
    void selectPresetFolderLocation();

    // ~/.config/ZA-Vedivav, from the home folder of the moment.
    static juce::File getDefaultSettingsFolder();
    juce::PropertiesFile::Options makeFileOptions() const;
    juce::File getSettingsFile() const { return makeFileOptions().getDefaultFile(); }

    juce::String getPresetFolderPath() const { return presetFolder.toString(); }
    juce::String getCurPresetPath() const { return curPresetPath; }
    juce::String getLastPresetFolder() const { return lastPresetFolder; }
    float getScaleFactor() const noexcept { return scaleFactor; }
    int getWindowWidth() const noexcept { return windowWidth; }
    int getWindowHeight() const noexcept { return windowHeight; }
    void setWindowSize (int width, int height) noexcept { windowWidth = width; windowHeight = height; }
    bool getResizeFromRightCorner() const noexcept { return resizeFromRightCorner; }
    void setResizeFromRightCorner (bool b) noexcept { resizeFromRightCorner = b; }
    bool getWideMode() const noexcept { return wideMode; }

    juce::Value& getPresetNameValue() noexcept { return presetName; }

protected:
    juce::File settingsFolder;
    juce::ApplicationProperties appProperties;
    juce::String curPresetPath;
    juce::String lastPresetFolder;
    juce::Value presetName { juce::var (juce::String()) };
    juce::Value presetFolder;
    int windowWidth = defaultWidth, windowHeight = defaultHeight;
    float scaleFactor = 0.6f;
    bool resizeFromRightCorner = true;
    bool wideMode = false;
    std::unique_ptr<juce::FileChooser> folderChooser;

private:
    // The user file, opened with the options above on first use.
    juce::PropertiesFile* openFile();

    bool optionsSet = false;
    // A stored or chosen folder is only ever used as a path, and only when absolute.
    static bool isUsableFolderPath (const juce::String& path);
    static float limitScale (double scale) noexcept;
};
