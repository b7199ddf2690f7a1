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
    // The reverb block on the left, the separator, the two knobs at the column's bottom, then
    // what each panel puts above them.
    void resized() override;

    ReverbPosButton position;

protected:
    // Builds the reverb's controls with the column's two knobs (rate first), `toggles` and the
    // position selector.
    void buildModReverb (const FxKnobDef& rate, const juce::String& depthTooltip, std::vector<FxToggleDef> toggleDefs);

    // Places the selector and what goes with it in the column's part above the knobs (its
    // top at the work area's top); adds their backing and captions.
    virtual void placeAboveKnobs (juce::Rectangle<int> above, juce::Path& backing, juce::Path& captions) = 0;
    // A caption box with its top corners rounded and `caption` centred in it.
    void addCaptionBox (juce::Rectangle<float> box, const juce::String& caption, juce::Path& backing,
                        juce::Path& captions) const;
};
