#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_PathButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A row or stack of two or three radio text buttons that keeps one unit property, a bare
// letter holding the index of the lit button, in step with them. The property is carried by
// a hidden slider ("soundchara" unless the style names it, never shown) bound like any
// control: a click writes the index through the undo manager at once; a change of the property
// from anywhere else (undo, redo, a load, a duplicate) lights its button 100 ms later (or as
// the style's follow says), writing nothing, so a burst of changes redraws the buttons once.
// The panel only enables, shows and hides a selector.
class FxModeSelector : public VoGuiBase,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public juce::Value::Listener,
                       public juce::MultiTimer,
                       private juce::AsyncUpdater
{
public:
    static constexpr int followTimer = 0, followMs = 100;
    static constexpr int radioGroup = 1000;
    static constexpr int sideBySideButtonWidth = 16;

    // How a change of the property made elsewhere reaches the buttons.
    enum class Follow
    {
        // followAfterMs later the button of the value lights (its radio group switches the
        // others off); a value without a button changes nothing.
        afterDelay,
        // At the next asynchronous update the button of the value lights and every other one
        // goes off, so a value without a button lights none; -1 changes nothing.
        nextUpdate
    };

    struct Style
    {
        juce::StringArray labels; // in index order
        int defaultIndex = 0;
        juce::String tooltip;
        float cornerSize = 3.0f;
        bool transparentWhenOff = false; // off buttons show what lies behind the selector
        bool stacked = true;             // halves one above the other, joined; else side by side
        juce::String sliderName = "soundchara";
        int followAfterMs = followMs; // from a change of the property to the lit button
        Follow follow = Follow::afterDelay;
    };

    explicit FxModeSelector (Style);
    ~FxModeSelector() override;

    // Binds the selector to the property (range 0 .. N - 1, step 1; a missing property is
    // created with the default index, a stored value the range must correct is stored
    // corrected, both outside the history) and lights the button of its value.
    void setAttachment (juce::ValueTree unitTree, juce::UndoManager*, const juce::Identifier& letter);

    int getNumModes() const noexcept { return buttons.size(); }
    juce::TextButton& getButton (int index) { return *buttons[index]; }
    // The index of the lit button.
    int getCurrent() const noexcept { return current; }

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;
    void valueChanged (juce::Value&) override;
    void resized() override;

    juce::SharedResourcePointer<VoCLAF_DirButton> dirButtonLaf;
    const Style style;
    int current = 0;
    juce::Slider hiddenSlider;
    juce::OwnedArray<juce::TextButton> buttons;

protected:
    // For selectors of the same mechanism whose buttons look otherwise: `makeButton` (index)
    // returns button `index` set up and added as a child; the selector gives it its index and
    // its click.
    using ButtonMaker = std::function<juce::TextButton* (int index)>;
    FxModeSelector (Style, const ButtonMaker& makeButton);

private:
    // Lights the button of the property's value, as the style's follow says, some time after
    // a change.
    void followSoon();
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModeSelector)
};

// A row of mode buttons in equal shares of the selector's width (each share less 2, from x 2,
// 1 in from the top and the bottom), drawn by the mode-button look, over a hidden slider
// "Waveform" and following the property at the next update (Follow::nextUpdate); every
// button's tooltip is "Selects the filter type". The pulse modulator's rectifier and the
// reverbs' modulation position.
class FxModeButtonRow : public FxModeSelector
{
public:
    FxModeButtonRow (const juce::StringArray& labels, double fontHeight);
    ~FxModeButtonRow() override;

    void resized() override;

private:
    juce::SharedResourcePointer<VoCLAF_ModeButton> modeButtonLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModeButtonRow)
};
