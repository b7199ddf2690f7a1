#pragma once

#include "SinTriBtn.h"

#include "gui/panels/FX_EffectPanelBase.h"

// The frame of the flanger, barber-pole flanger and phaser panels: six knobs in two rows of
// three (list order), and a selector row that holds the LFO's sync toggle ("sync", the row's
// left min (83, W) with its bottom-left corner rounded) and, on a plate of its own beside it,
// the wave selector (shown only while the power is on). The body plate is the top box and the
// wave selector's plate, so box, toggle and plate read as one outline. The Rate knob's text
// reads the sync toggle each time it is made: a division name while synced, else hertz.
class FX_SyncLfoPanelBase : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    static constexpr int syncToggleWidth = 83;

    // The grid with the selector row (layOutSyncRow) and the HP and LP boxes (boxes 0 and 1) in
    // the top box; a panel with something else there lays it out itself.
    void resized() override;

    SinTriBtn wave;

protected:
    FX_SyncLfoPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                         MasterData&);

    // The table's width, wave selector (letter "b", reset to its first wave) and sync toggle;
    // the panel adds its knobs and boxes.
    FxPanelControls syncLfoControls (const juce::String& syncLetter);
    // The Rate knob: synced, the division name at trunc (25.5 x); free, 0.05 .. hiHz (R(0.05, hiHz)).
    FxKnobDef rateKnobDef (const juce::String& letter, double defaultValue, double hiHz);

    // The frame with the knobs, the sync toggle and the wave selector placed and the body plate
    // shaped; the grid for what the panel places in its top box (nothing while folded).
    std::optional<FxLayout::FrameGrid> layOutSyncRow();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_SyncLfoPanelBase)
};
