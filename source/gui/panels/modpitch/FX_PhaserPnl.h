#pragma once

#include "FX_SyncLfoPanelBase.h"

// The phaser's stage selector: five connected buttons "4", "6", "8", "10", "12" (the all-pass
// stages of values 0..4) over a hidden slider "ClockType" bound to the unit's letter. A click on
// an unlit button writes its value once through the undo manager; a change of the property from
// anywhere else lights its button 90 ms after the last change, writing nothing.
class PhaserStgBtn : public FxModeSelector
{
public:
    static constexpr int numStages = 5;

    PhaserStgBtn();
    ~PhaserStgBtn() override;

    // Five buttons of a fifth of the selector less a 1-pixel frame each, side by side.
    void resized() override;

private:
    juce::SharedResourcePointer<VoCLAF_StgButton> stageButtonLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaserStgBtn)
};

// The phaser's panel (type 20): Rate, Center and Depth above FB, Stereo and Mix; the sync toggle
// and the LFO wave in the selector row; the stage selector in the top box under "STAGE" (both
// shown only while the power is on).
class FX_PhaserPnl : public FX_SyncLfoPanelBase
{
public:
    enum KnobIndex
    {
        rateKnob,
        centerKnob,
        depthKnob,
        fbKnob,
        stereoKnob,
        mixKnob
    };

    static constexpr float stageCaptionSqueeze = 0.8f;

    // The centre frequency f = 10^(2 + log10 (120) x), 100 Hz .. 12 kHz, cut to a whole number
    // F: below 1000 "F Hz", else whole tens of hertz in kHz ("1.09 kHz").
    static juce::String centerText (double x);

    FX_PhaserPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    void resized() override;

    PhaserStgBtn stages;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_PhaserPnl)
};
