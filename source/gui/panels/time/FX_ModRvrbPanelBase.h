#pragma once

#include "FX_ReverbPanelBase.h"
#include "ReverbPosButton.h"

// What the modulated and tremolo reverb panels (types 42 and 43) share: the reverb block in
// a narrower left part and a column on the right, behind a separator line, with the
// modulation's rate ("h") and depth ("i") knobs at its bottom and, above them, a captioned box
// with the position selector ("m": the modulation before or after the reverb). initialize()
// also returns the position to "Pre".
class FX_ModRvrbPanelBase : public FX_ReverbPanelBase
{
public:
    static constexpr int width = 271, columnWidth = 71, columnGap = 9;
    enum ColumnKnobIndex
    {
        rateKnob = numReverbKnobs,
        depthKnob
    };

    FX_ModRvrbPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                         MasterData&);

    using FX_ReverbPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void initialize() override;
    void pwrStateChanged() override;

    ReverbPosButton position;

protected:
    // Builds the reverb's controls with the column's two knobs (rate first), `toggles` and the
    // position selector.
    void buildModReverb (const FxKnobDef& rate, const juce::String& depthTooltip, std::vector<FxToggleDef> toggles);

    struct Column
    {
        juce::Rectangle<int> content; // the column less its gap
        juce::Rectangle<int> above;   // the part above the two knobs
    };
    // Lays out the reverb block and the column's knobs; `backing` and `captions` receive the
    // block's and the separator, the column's own part is the panel's.
    Column placeBlockAndColumn (juce::Path& backing, juce::Path& captions);
};
