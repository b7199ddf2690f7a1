#pragma once

#include "WowFlutterDispPanel.h"

#include "gui/panels/FX_EffectPanelBase.h"

// The wow-and-flutter unit's panel (type 23), two knob columns wide: Wow Spd and Wow Dep above
// Fltr Spd and Fltr Dep, under the wow-and-flutter display in the top box (no selector row).
// Turning Wow Dep, Fltr Spd or Fltr Dep redraws the display's curve at once (Wow Spd does not
// shape it), and so does an undo or redo; the display shows only while the power is on.
class FX_WowFlutterPnl : public FX_EffectPanelBase, public WowFlutterDispOwner
{
public:
    static constexpr int width = 148;
    static constexpr juce::uint32 displayColour = 0xffb0b0b0;
    enum KnobIndex
    {
        wowSpeedKnob,
        wowDepthKnob,
        flutterSpeedKnob,
        flutterDepthKnob
    };

    FX_WowFlutterPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                      MasterData&);

    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    Values wowFlutterValues() override;

    WowFlutterDispPanel display;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_WowFlutterPnl)
};
