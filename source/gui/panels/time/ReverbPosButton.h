#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Where the modulated and tremolo reverbs put their modulation: "Pre" (0, before the reverb)
// or "Post" (1, after it), two radio buttons side by side in halves, 2 apart, kept in step
// with a bare-letter property through a hidden slider ("Waveform", never shown). A click
// writes the position of the lit button through the undo manager; a change of the property
// from anywhere else (undo, redo, a load, initialize) lights its button in the next
// asynchronous update, writing nothing, so a burst of changes redraws the buttons once. A
// value other than 0 and 1 leaves both off, -1 leaves them as they are.
class ReverbPosButton : public VoGuiBase,
                        public juce::Slider::Listener,
                        public juce::Button::Listener,
                        public juce::Value::Listener,
                        public juce::AsyncUpdater
{
public:
    static constexpr int radioGroup = 1000;
    enum Position
    {
        pre = 0,
        post = 1
    };

    ReverbPosButton();
    ~ReverbPosButton() override;

    // Binds the hidden slider (range 0..1, step 1, default 0: a missing property is created,
    // a stored value the range must correct is stored corrected, both outside the history)
    // and lights the button of its value.
    void setAttachment (juce::ValueTree unitTree, juce::UndoManager*, const juce::Identifier& letter);

    int getCurrent() const noexcept { return current; }

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void resized() override;

    juce::SharedResourcePointer<VoCLAF_ModeButton> modeButtonLaf;
    int current = pre;
    juce::TextButton buttons[2];
    juce::Slider hiddenSlider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbPosButton)
};

// The modulated reverb's and the tremolo reverb's selectors are the same.
using MverbPosButton = ReverbPosButton;
using TverbPosButton = ReverbPosButton;
