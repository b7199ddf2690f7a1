#pragma once

#include "FX_DelayPanelBase.h"

#include "gui/panels/modpitch/SinTriBtn.h"

// The modulated delay's panel (type 13): the delay control set on the left and a right
// column headed "MODULATION" with the LFO that moves the delay: Rate with a sync toggle of
// its own (the Rate text follows it, the Time text follows the delay's sync), Depth, Stereo,
// the wave (`SinTriBtn`: sine or triangle) and the target (`ModTypButton`: "Time" or "Amp").
// A new unit starts with the rate sync off, sine and "Time".
class FX_ModDlPnl : public FX_DelayPanelBase
{
public:
    static constexpr int width = 383;
    enum ModKnobIndex
    {
        rateKnob = numDelayKnobs,
        depthKnob,
        stereoKnob
    };
    static constexpr int rateSyncToggle = revToggle + 1;

    FX_ModDlPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                 MasterData&);

    void pwrStateChanged() override;
    void resized() override;

    bool isRateSynced() const;

    ModTypButton modTarget;
    SinTriBtn wave;
    // The outline of the word "MODULATION", shown only while the power is on.
    juce::DrawablePath modCaptionPath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ModDlPnl)
};
