#pragma once

#include "gui/panels/FX_EffectPanelBase.h"

#include <vector>

// The narrow dynamics and utility panels (envelope shaper, limiter, utility, Haas, bass mono):
// 89 wide, their modulatable knobs in one column and nothing else. By default knob k takes
// row firstRow + k of the column's thirds (FxLayout::knobThird); a panel with other rows
// lays them out in its own resized().
class FX_NarrowPanelBase : public FX_EffectPanelBase
{
public:
    static constexpr int width = 89;

    FX_NarrowPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                        MasterData&, std::vector<FxKnobDef> knobs, int firstRow = 0);

    void resized() override;

protected:
    // The work area, or nothing while the panel is folded (the title strip laid out first).
    std::optional<juce::Rectangle<int>> layOutStrip();

private:
    const int firstRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_NarrowPanelBase)
};
