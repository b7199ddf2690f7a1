#pragma once

#include "DrivePanelCommon.h"

// The overdrive/distortion panel (type 31, 200 wide): the tone section in the top box, three
// bipolar number boxes LO, MID and HI from left to right under their captions (bound as "h",
// "g", "f"); the modes "OD", "Dist" and "Satu" side by side in the strip below it, hidden while
// the unit is off; Drive, the bipolar Gain and Mix in one knob row. No display. Its start step
// lets the boxes show their value pop-up while dragged or hovered, inside the editor; a hovered
// pop-up goes 2 s after the pointer last moved.
class FX_OdDistPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    static constexpr int popupHoverMs = 2000;
    enum KnobIndex
    {
        driveKnob,
        gainKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hiBox,
        midBox,
        loBox
    };

    FX_OdDistPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    void resized() override;

    // "0 dB" at exactly 0.5, else the "+" rule, 20 x - 10 with one decimal, " dB".
    static juce::String toneGainText (double x);

    DriveModeSelector mode { { "OD", "Dist", "Satu" }, false, 11.0f };

protected:
    void startStep() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_OdDistPnl)
};
