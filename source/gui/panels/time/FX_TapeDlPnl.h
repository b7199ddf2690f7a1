#pragma once

#include "FX_DelayPanelBase.h"

#include "gui/panels/modpitch/WowFlutterDispPanel.h"

// The tape delay's panel (type 14): the delay control set on the left and a right column
// with the wobble of the repeats: Wow Spd, Wow Dep, Fltr Spd and Fltr Dep, under the
// wow-and-flutter display. Turning Wow Dep, Fltr Spd or Fltr Dep redraws the display's curve
// at once (Wow Spd does not shape it), and so does an undo or redo; the display shows only
// while the power is on.
class FX_TapeDlPnl : public FX_DelayPanelBase, public WowFlutterDispOwner
{
public:
    static constexpr int width = 383;
    static constexpr juce::uint32 displayColour = 0xffb0b0b0;
    enum WobbleKnobIndex
    {
        wowSpeedKnob = numDelayKnobs,
        wowDepthKnob,
        flutterSpeedKnob,
        flutterDepthKnob
    };

    FX_TapeDlPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    Values wowFlutterValues() override;

    WowFlutterDispPanel display;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TapeDlPnl)
};
