#pragma once

#include "FX_FilterPanelBase.h"
#include "FxPlainModeSelector.h"

#include "gui/laf/VoCLAF_PathButtons.h"

// The biquad's filter types: seven buttons drawn as response-curve icons ("LP", "BP", "HP",
// "NOTCH", "LO", "BELL", "HI"), each a seventh of the width (less a little), over "b". Once it
// has followed the property it shows or hides the Gain knob of the biquad panel it sits in.
class BiquadModeButton : public FxPlainModeSelector<VoCLAF_FilterModeButton>
{
public:
    enum Mode
    {
        lowPass,
        bandPass,
        highPass,
        notch,
        lowShelf,
        bell,
        highShelf
    };

    BiquadModeButton();

    void resized() override;
    void timerCallback (int timerId) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BiquadModeButton)
};

// The biquad filter's panel (type 24): the response display in the top box (a click or drag
// sets Cutoff and Q), the filter types in the selector row, Cutoff, Q and the bipolar Gain in
// one knob row. The Gain knob shows only while a shelf or the bell is selected (from binding
// on, whatever the power; it keeps its place).
class FX_BiquadPnl : public FX_FilterPanelBase
{
public:
    enum KnobIndex
    {
        cutoffKnob,
        qKnob,
        gainKnob
    };

    FX_BiquadPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    using FX_EffectPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void initialize() override;
    void pwrStateChanged() override;
    void resized() override;

    // The Gain knob shown while the lit type is above "NOTCH".
    void updateGainVisibility();

    BiquadModeButton mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BiquadPnl)
};
