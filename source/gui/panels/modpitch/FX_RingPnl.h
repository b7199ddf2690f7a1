#pragma once

#include "gui/panels/FX_EffectPanelBase.h"

// The ring modulator's panel (type 34), the narrowest: one column of three knobs, the carrier
// Freq, the bipolar LR Ofst of the right carrier and Mix, each in a third of the work area.
class FX_RingPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 89;
    enum KnobIndex
    {
        freqKnob,
        lrOffsetKnob,
        mixKnob
    };

    FX_RingPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                MasterData&);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_RingPnl)
};
