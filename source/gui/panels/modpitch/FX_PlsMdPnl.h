#pragma once

#include "gui/panels/FX_EffectPanelBase.h"

// The pulse modulator's rectifier selector: "---", "Half Rect" and "Full Rect" for the values
// 0, 1 and 2 of the unit's "b", over a hidden slider "Waveform". A click writes the value of
// the lit button through the undo manager; a change of the property from anywhere else (a
// click, undo, a load) lights its button once, asynchronously after a burst of changes; a
// value of -1 changes nothing, one outside 0..2 lights no button.
class PlsModeButton : public FxModeSelector, public juce::AsyncUpdater
{
public:
    enum Mode
    {
        none,
        halfRect,
        fullRect
    };

    PlsModeButton();
    ~PlsModeButton() override;

    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

private:
    juce::SharedResourcePointer<VoCLAF_ModeButton> modeButtonLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlsModeButton)
};

// The pulse modulator's panel (type 33) on the frame grid: PW, Train and Amp above the bipolar
// output Gain and Mix; the rectifier selector in the selector row, shown only while the power
// is on; the wet path's HP and LP boxes in the top box.
class FX_PlsMdPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    enum KnobIndex
    {
        pwKnob,
        trainKnob,
        ampKnob,
        gainKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_PlsMdPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                 MasterData&);

    // The frame's reset, and the rectifier back to "---" through an asynchronous update.
    void initialize() override;
    void resized() override;

    PlsModeButton mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_PlsMdPnl)
};
