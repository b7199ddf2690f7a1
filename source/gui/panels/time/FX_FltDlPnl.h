#pragma once

#include "FX_DelayPanelBase.h"

#include "gui/panels/tone/FxFilterDispPanel.h"

// The filter delay's panel (type 12): the delay control set on the left and a right column
// with the band-pass of the loop: its response curve above the Freq (centre) and Width
// knobs. A click or drag in the curve sets both knobs at once. The start step asks the
// engine for the curve (key unit id x 100 + 60 set to 0), so a panel shows it even when no
// filter setting changes.
class FX_FltDlPnl : public FX_DelayPanelBase, public FxFilterDispOwner
{
public:
    static constexpr int width = 383;
    enum FilterKnobIndex
    {
        freqKnob = numDelayKnobs,
        widthKnob
    };

    FX_FltDlPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                 MasterData&);

    void pwrStateChanged() override;
    void resized() override;

    juce::Slider& displayFrequencyKnob() override { return getKnob (freqKnob).knob; }
    juce::Slider& displaySecondKnob() override { return getKnob (widthKnob).knob; }

    FxFilterDispPanel display;

protected:
    void startStep() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FltDlPnl)
};
