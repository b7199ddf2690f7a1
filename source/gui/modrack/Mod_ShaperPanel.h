#pragma once

#include "Mod_UnitPanelBase.h"
#include "ShapeDispPanel.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/editors/ShaperPosPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"

#include <array>
#include <memory>

class Plugin_MainPanel;

// The rack panel of a shaper source (type 19), 262 wide: the drawn shape in a box with the
// running position along its bottom edge, a row of four buttons (tempo sync "b", bipolar "c",
// Dice, Open) and the four modulatable knobs Rate "d", Jitter "e", Smooth "f" and Level "g"
// (display keys unit id x 100 + 0..3 in that order).
//
// The shape lives in the unit's editor tree "edtrvt", which the panel creates (outside the
// history) when it is built; the display reads it and hands the list to the source when the
// panel is built, after an undo or redo, after Dice, after initialize and when the unit's
// full-size editor closes. Dice writes a random shape as one undo step. "Open" (not stored)
// opens the full-size shaper editor over the routing strip and closes it again; while it is
// on, the compact shape is hidden and Dice and the position are disabled, whatever the power
// says. Command 1000 (the editor was closed elsewhere) switches "Open" off.
class Mod_ShaperPanel : public Mod_UnitPanelBase
{
public:
    static constexpr int width = 262;
    static constexpr int bgRedrawDelayMs = 50;
    static constexpr int editorClosedCommand = 1000;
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
    int getPnlW() const override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void closeAdvPanel() override;
    bool isAdvPnlActive() override;
    void handleCommandMessage (int commandId) override;
    void resized() override;

    // What a change of "Open" does (it has changed already).
    void advButtonClicked();
    // Dice: a random shape, drawn and handed over.
    void diceClicked();

    ShapeDispPanel& getDisplay() noexcept { return display; }
    ShaperPosPanel& getPosition() noexcept { return position; }
    MKnobPanel& getKnob (Knob k) { return *knobs[(size_t) k]; }
    juce::String knobText (Knob k) { return getKnob (k).knob.getTextFromValue (getKnob (k).knob.getValue()); }

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    AniButton syncButton, biButton, diceButton, openButton;

private:
    // Enables the controls by the power, the display by power and fold, and Dice and the
    // position only while "Open" is off.
    void updateEnablement();
    // Posts the command to every rack panel of this unit in the editor's modulation rack.

    ShapeDispPanel display;
    ShaperPosPanel position;
    std::array<std::unique_ptr<MKnobPanel>, numKnobs> knobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_ShaperPanel)
};
