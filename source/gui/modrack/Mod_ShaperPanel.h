#pragma once

#include "Mod_FullSizeSourcePanel.h"
#include "ShapeDispPanel.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/editors/ShaperPosPanel.h"

#include <array>
#include <memory>

// The rack panel of a shaper source (type 19): the drawn shape in a box with the running
// position along its bottom edge, the row of buttons (tempo sync "b", bipolar "c", Dice, Open)
// and the four modulatable knobs Rate "d", Jitter "e", Smooth "f" and Level "g"
// (display keys unit id x 100 + 0..3 in that order).
//
// The shape lives in the unit's editor tree "edtrvt", which the panel creates (outside the
// history) when it is built; the display reads it and hands the list to the source when the
// panel is built, after an undo or redo, after Dice, after initialize and when the unit's
// full-size editor closes. Dice writes a random shape as one undo step. While "Open" is on, the
// compact shape is hidden and Dice and the position are disabled, whatever the power says.
class Mod_ShaperPanel : public Mod_FullSizeSourcePanel
{
public:
    static constexpr int bgRedrawDelayMs = 50;
    // The knobs in display-key order.
    enum Knob
    {
        rate,
        jitter,
        smooth,
        level,
        numKnobs
    };

    Mod_ShaperPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                     MasterData&);
    ~Mod_ShaperPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    // Dice: a random shape, drawn and handed over.
    void diceClicked() override;

    ShapeDispPanel& getDisplay() noexcept { return display; }
    ShaperPosPanel& getPosition() noexcept { return position; }
    MKnobPanel& getKnob (Knob k) { return *knobs[(size_t) k]; }
    juce::String knobText (Knob k) { return getKnob (k).knob.getTextFromValue (getKnob (k).knob.getValue()); }

private:
    void editorOpenChanged (bool open) override;
    // Enables the controls by the power, the display by power and fold, and Dice and the
    // position only while "Open" is off.
    void updateEnablement();

    ShapeDispPanel display;
    ShaperPosPanel position;
    std::array<std::unique_ptr<MKnobPanel>, numKnobs> knobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_ShaperPanel)
};
