#pragma once

// A processor and its real editor for the editor tests: HOME points at a fresh folder for
// the rig's lifetime (the settings file lives there), the editor is made through the
// processor's createEditorIfNeeded as a host makes it, and helpers read the settings file.

#include "core/PluginProcessor.h"
#include "gui/shell/PluginEditor.h"

#include "MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace vo::test
{
// Points HOME at a fresh temporary folder while it exists.
struct ScopedTempHome
{
    ScopedTempHome()
    {
        if (const char* h = std::getenv ("HOME"))
            oldHome = h;
        home = juce::File::createTempFile ("editor-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedTempHome()
    {
        setenv ("HOME", oldHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File settingsFile() const { return home.getChildFile (".config/ZA-Vedivav/VO-ZORVE3/VO-ZORVE3.ini"); }

    // A value of the settings file as text, "<missing>" when the file or the key is absent.
    juce::String settingsValue (const juce::String& key) const
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* e : xml->getChildIterator())
                if (e->getStringAttribute ("name") == key)
                    return e->getStringAttribute ("val");
        return "<missing>";
    }

    juce::String oldHome;
    juce::File home;
};

struct EditorRig
{
    using Editor = AudioPluginAudioProcessorEditor;

    // The stored scale, set through the settings holder.
    explicit EditorRig (float storedScale = 1.0f)
    {
        processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->setScaleFactor (storedScale);
    }

    // The stored scale as the text of the settings file, which the processor reads.
    explicit EditorRig (const juce::String& storedScaleText)
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "VO-ZORVE3";
        o.filenameSuffix = "ini";
        o.folderName = home.settingsFile().getParentDirectory().getFullPathName();
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile file (o);
        file.setValue ("window_scalefactor", storedScaleText);
        EXPECT_TRUE (file.save());
        processor = std::make_unique<AudioPluginAudioProcessor>();
    }

    ~EditorRig() { close(); }

    // Opens the editor as a host does.
    Editor& open()
    {
        editor.reset (dynamic_cast<Editor*> (processor->createEditorIfNeeded()));
        if (editor == nullptr)
            ADD_FAILURE() << "createEditor did not make the editor window";
        return *editor;
    }

    // Opens and waits for the content build and the undo history clearing after it.
    Editor& openBuilt()
    {
        auto& e = open();
        waitForContent();
        return e;
    }

    void waitForContent()
    {
        EXPECT_TRUE (pumpUntil ([this] { return editor->getContentPanel() != nullptr; }));
        // The undo history is cleared once the build has settled.
        EXPECT_TRUE (pumpUntil ([this] { return ! editor->isTimerRunning (Editor::clearUndoTimer); }));
    }

    void close() { editor.reset(); }

    Plugin_MainPanel& panel() { return *editor->getContentPanel(); }

    ScopedTempHome home; // before the processor, which reads the settings when it is made
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
};
} // namespace vo::test
