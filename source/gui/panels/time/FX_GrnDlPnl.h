#pragma once

#include "FX_DelayPanelBase.h"

#include "gui/panels/FxValueTexts.h"

// The grain delay's panel (type 11): the delay control set on the left and a right column
// with the pitch shift of the delayed signal: Tune (whole semitones), Fine (cents), Grain
// (the grain length), where the shift sits (`PtchPosButton`: "Pre" or "FDBK") and a readout
// of the total shift, redrawn 10 ms after the knobs last changed it.
class FX_GrnDlPnl : public FX_DelayPanelBase, public juce::MultiTimer
{
public:
    static constexpr int width = 383;
    enum PitchKnobIndex
    {
        tuneKnob = numDelayKnobs,
        fineKnob,
        grainKnob
    };
    static constexpr int readoutTimer = 0, readoutFollowMs = 10, readoutAfterEnablingMs = 300;
    // Tune moves in whole semitones: 49 values from 0 to 1, 0.5 and 1 among them.
    static constexpr double tuneStep = vo::fxtext::semitoneStep;

    FX_GrnDlPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                 MasterData&);
    ~FX_GrnDlPnl() override;

    void pwrStateChanged() override;
    void timerCallback (int timerId) override;
    void enablementChanged() override;
    void resized() override;

    // Redraws the readout of the total shift from the Tune and Fine knobs' values.
    void updatePtchDisp();

    PtchPosButton pitchPosition;
    juce::DrawablePath readoutPath;
    juce::Rectangle<float> readoutArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_GrnDlPnl)
};
