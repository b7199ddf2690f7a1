#pragma once

#include "FX_BufferPanelBase.h"

// What the reverse and repeat panels (types 45 and 46) share; they differ only in their
// trigger's icon and their Volume tooltip. A trigger ("j") captures a slice of the input,
// Duration ("c", a length name or 30 to 1000 ms with sync "b" on or off) sets its length,
// Play Spd ("d"), Volume ("e"), Mix ("f") and Pan ("g") shape the replay, and two number
// boxes set its high-pass ("h", "S") and low-pass ("i", "R"). initialize() also returns the
// boxes to 0 and 1.
class FX_BufferLoopPnl : public FX_BufferPanelBase
{
public:
    static constexpr int width = 262;
    enum KnobIndex
    {
        durationKnob,
        speedKnob,
        volumeKnob,
        mixKnob,
        panKnob
    };
    enum BoxIndex
    {
        highPassBox,
        lowPassBox
    };

    struct Twin
    {
        juce::String icon;          // the trigger's "svgname"
        juce::String volumeTooltip;
    };

    FX_BufferLoopPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                      MasterData&, const Twin&);

    void resized() override;

    // The outlines of the trigger's area and the Pan column, in the panel-path colour.
    juce::DrawablePath outlinePath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BufferLoopPnl)
};
