#pragma once

// An open editor with the real processor for the preset tests: its save dialog answers with a
// file the test names, asynchronously as the real dialog does; its desktop launcher only
// records; the preset folder is a scratch folder of its own.
#include "core/StateIO.h"
#include "gui/base/VoOverlays.h"

#include "EditorTestRig.h"
#include "PresetFolderFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vo::test
{
// The input gain snaps to its parameter's steps.
inline constexpr float gainTolerance = 0.005f;

// An open editor whose save dialog answers with a file the test names, asynchronously as
// the real dialog does, and whose desktop launcher only records.
struct PresetRig : EditorRig
{
    PresetRig()
    {
        auto& e = openBuilt();
        e.saveAsDialog = [this] (const juce::File& start, std::function<void (const juce::File&)> chosen)
        {
            dialogStarts.push_back (start);
            juce::MessageManager::callAsync ([chosen, answer = nextAnswer] { chosen (answer); });
        };
        e.launchProgram = [this] (const juce::StringArray& args)
        {
            launched.push_back (args);
            return true;
        };
        processor->setPresetFolderPath (presets.root.getFullPathName());
    }

    // Save as, answering the dialog with `relativePath` in the preset folder (empty: cancel).
    void saveAs (const juce::String& relativePath)
    {
        nextAnswer = relativePath.isEmpty() ? juce::File() : presets.root.getChildFile (relativePath);
        editor->menuItemSelected (Editor::idSaveAs);
        vo::test::pumpPending();
    }

    // A preset file of the processor's own state with input gain `gain` (normalised).
    juce::File writePreset (const juce::String& relativePath, float gain)
    {
        setGain (gain);
        const auto f = presets.root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (vo::state::writePresetFile (f, *processor->getXmlStateForSaveingPreset ({})));
        return f;
    }

    void setGain (float v) { processor->apvts.getParameter ("Z_i")->setValueNotifyingHost (v); }
    float gain() { return processor->apvts.getParameter ("Z_i")->getValue(); }

    juce::String topBarCaption()
    {
        vo::test::pumpPending();
        return editor->getTopBar()->getButton (MenuPanel::presetIndex).getButtonText();
    }

    juce::String messageShown()
    {
        auto* window = dynamic_cast<VoMessageWindow*> (editor->getMessageWindow());
        return window != nullptr ? window->getMessage() : juce::String();
    }

    // The open question of the top bar (a menu inside the window's content), or nullptr.
    juce::Component* openQuestion()
    {
        for (auto* child : panel().getChildren())
            if (child->getName() == "menu" && child->isVisible())
                return child;
        return nullptr;
    }

    // Answers the open question with the keys a user may press: row 1 "Overwrite", 2 "Save
    // as new", 0 dismisses it.
    void answer (int row)
    {
        auto* question = openQuestion();
        ASSERT_NE (question, nullptr);
        if (row == 0)
            question->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
        {
            for (int i = 0; i < row; ++i)
                question->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            question->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }
        // That question is gone (an answer may open the next one at once).
        juce::Component::SafePointer<juce::Component> answered (question);
        ASSERT_TRUE (pumpUntil ([&] { return answered == nullptr || ! answered->isVisible(); }));
        vo::test::pumpPending();
    }

    vo::test::ScratchFolder presets;
    juce::File nextAnswer;
    std::vector<juce::File> dialogStarts;
    std::vector<juce::StringArray> launched;
};
} // namespace vo::test
