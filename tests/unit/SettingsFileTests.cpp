/*
 * Tests how the plug-in's settings state reads and writes its ini file under the user's config
 * folder. A fixture points HOME at a fresh temporary folder, so each test starts with no file. It
 * writes files through a PropertiesFile set up with the same folder, name and XML format, and
 * reads them back by parsing the XML and matching each entry's name and val attributes. The tests
 * cover the defaults, the 0.25 to 8 limit on the scale factor, when a setter saves, and which
 * stored heights and preset paths are accepted.
 */
#include "core/PluginSettingState.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Points HOME at a fresh temporary folder for the test's duration.
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved so that TearDown can put the caller's HOME back.
        if (const char* h = std::getenv ("HOME"))
            oldHome = h;
        // createTempFile only picks an unused path, and createDirectory turns that path into the
        // folder.
        home = juce::File::createTempFile ("settings-home");
        ASSERT_TRUE (home.createDirectory());
        // The overwrite flag 1 replaces HOME for the whole process, so the settings state finds
        // its config folder under the temporary home.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("HOME", oldHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File settingsFile() const { return home.getChildFile (".config/ZA-Vedivav/VO-ZORVE3/VO-ZORVE3.ini"); }

    // Uses the same folder, name and suffix as settingsFile(), and the XML format that readFile()
    // parses.
    void writeFile (std::initializer_list<std::pair<const char*, juce::var>> values)
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "VO-ZORVE3";
        o.filenameSuffix = "ini";
        o.folderName = home.getChildFile (".config/ZA-Vedivav/VO-ZORVE3").getFullPathName();
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile f (o);
        for (const auto& [k, v] : values)
            f.setValue (k, v);
        ASSERT_TRUE (f.save());
    }

    std::unique_ptr<juce::XmlElement> readFile() const { return juce::parseXML (settingsFile()); }

    // Returns the val of the first entry with a matching name, and "<missing>" for an absent key,
    // so it stays distinct from an empty value.
    static juce::String valueOf (const juce::XmlElement& xml, const juce::String& key)
    {
        for (auto* e : xml.getChildIterator())
            if (e->getStringAttribute ("name") == key)
                return e->getStringAttribute ("val");
        return "<missing>";
    }

    juce::String oldHome;
    juce::File home;
};
} // namespace

TEST_F (SettingsFile, WithoutAFileTheDefaultsHoldAndTheFolderIsCreated)
{
    PluginSettingState s;
    EXPECT_TRUE (home.getChildFile (".config/ZA-Vedivav").isDirectory());
    // The scale is 0.6 when constructed and becomes the default 0.7 only once readSettingFile
    // runs.
    EXPECT_FLOAT_EQ (s.getScaleFactor(), 0.6f); // before the file is read
    s.readSettingFile();
    EXPECT_EQ (s.getWindowWidth(), 1276);
    EXPECT_EQ (s.getWindowHeight(), 836);
    EXPECT_FLOAT_EQ (s.getScaleFactor(), 0.7f);
    EXPECT_TRUE (s.getResizeFromRightCorner());
    EXPECT_FALSE (s.getWideMode());
    EXPECT_TRUE (s.getPresetFolderPath().isEmpty());
    EXPECT_EQ (s.getSettingsFile(), settingsFile());
    EXPECT_FALSE (settingsFile().exists()); // reading writes nothing
}

TEST_F (SettingsFile, SavingWritesTheFiveKeysInTheUserFolder)
{
    PluginSettingState s;
    s.readSettingFile();
    // The setter saves at once, so the file can be read back without an explicit save.
    s.setPresetFolderPath (home.getChildFile ("My Presets").getFullPathName());
    auto xml = readFile();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (valueOf (*xml, "presetLocation"), home.getChildFile ("My Presets").getFullPathName());
    EXPECT_EQ (valueOf (*xml, "window_width"), "1276");
    EXPECT_EQ (valueOf (*xml, "window_height"), "836");
    // 0.7f widened to double is 0.699999988079071, so the file holds the float's exact value.
    EXPECT_NEAR (valueOf (*xml, "window_scalefactor").getDoubleValue(), 0.699999988079071, 1.0e-12);
    EXPECT_EQ (valueOf (*xml, "resize_rightcorner"), "1");
    // Wide mode stays false here, and no entry is written for it.
    EXPECT_EQ (valueOf (*xml, "widemode"), "<missing>");

    PluginSettingState again;
    again.readSettingFile();
    EXPECT_EQ (again.getPresetFolderPath(), home.getChildFile ("My Presets").getFullPathName());
}

TEST_F (SettingsFile, ScaleIsLimitedWhenReadAndWhenWrittenButKeptInMemory)
{
    // 12 is above the upper limit, so reading clamps it to 8.
    writeFile ({ { "window_scalefactor", 12.0 } });
    PluginSettingState s;
    s.readSettingFile();
    EXPECT_FLOAT_EQ (s.getScaleFactor(), 8.0f);

    s.setScaleFactor (0.1f);
    EXPECT_FLOAT_EQ (s.getScaleFactor(), 0.1f);
    // Memory keeps 0.1, but the saved value is clamped up to 0.25.
    EXPECT_NEAR (valueOf (*readFile(), "window_scalefactor").getDoubleValue(), 0.25, 1.0e-9);
}

TEST_F (SettingsFile, TheCurrentScaleWritesNothing)
{
    PluginSettingState s;
    s.readSettingFile();
    // 0.7 equals the current scale, so nothing is saved, while 1.5 differs and writes the file.
    s.setScaleFactor (0.7f);
    EXPECT_FALSE (settingsFile().exists());
    s.setScaleFactor (1.5f);
    EXPECT_TRUE (settingsFile().exists());
}

TEST_F (SettingsFile, AStoredHeightComesOnlyWithAStoredWidthOtherThanTheCurrentOne)
{
    struct Case { int width, height, expectW, expectH; };
    // A width of 1276 matches the current one, so the stored 900 is ignored and 836 stays; a width
    // of 1000 brings its height of 700 along.
    for (const auto c : { Case { 1276, 900, 1276, 836 }, Case { 1000, 700, 1000, 700 } })
    {
        writeFile ({ { "window_width", c.width }, { "window_height", c.height } });
        PluginSettingState s;
        s.readSettingFile();
        EXPECT_EQ (s.getWindowWidth(), c.expectW);
        EXPECT_EQ (s.getWindowHeight(), c.expectH);
    }
}

TEST_F (SettingsFile, TheStoredPresetLocationIsTakenOnlyAsAnAbsolutePath)
{
    const auto odd = home.getChildFile ("a'b; $(touch pwned) `x`").getFullPathName();
    struct Case { juce::String stored, expected; };
    // An absolute path keeps its quotes and shell syntax unchanged, while relative or empty values
    // give an empty path.
    const Case cases[] = { { odd, odd }, { "relative/folder", "" }, { "$(touch pwned)", "" }, { "", "" } };
    for (const auto& c : cases)
    {
        writeFile ({ { "presetLocation", c.stored } });
        PluginSettingState s;
        s.readSettingFile();
        EXPECT_EQ (s.getPresetFolderPath(), c.expected) << c.stored;
    }
    // Checks that the embedded command never ran in either the temporary home or the working
    // folder.
    EXPECT_FALSE (home.getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

TEST_F (SettingsFile, OtherKeysReadBackAndBadNumbersFallBack)
{
    writeFile ({ { "resize_rightcorner", false }, { "widemode", true }, { "window_scalefactor", "garbage" } });
    PluginSettingState s;
    s.readSettingFile();
    EXPECT_FALSE (s.getResizeFromRightCorner());
    EXPECT_TRUE (s.getWideMode());
    EXPECT_GE (s.getScaleFactor(), 0.25f);
    EXPECT_LE (s.getScaleFactor(), 8.0f);
}
