#pragma once

#include "ModSourceParts.h"
#include "Mod_UnitPanelBase.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"

#include <array>

// A source panel whose "Open" shows the unit's full-size editor over the routing strip (the
// shaper and the step sequencer), 262 wide: a box on top, a row of four buttons (tempo sync,
// bipolar, Dice, Open) and four modulatable knobs at the bottom.
//
// "Open" (not stored) starts a new undo transaction (unless an undo or redo runs), lets the
// panel show or hide what the editor replaces, then opens the unit's editor or closes it and
// tells the unit's panels (command 1000). Command 1000 (the editor was closed elsewhere)
// switches "Open" off; a panel about to be removed closes its open editor.
class Mod_FullSizeSourcePanel : public Mod_UnitPanelBase
{
public:
    static constexpr int width = 262;
    static constexpr int editorClosedCommand = 1000;

    Mod_FullSizeSourcePanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                             MasterData&, ModSourceParts::FullSizeKind);
    ~Mod_FullSizeSourcePanel() override;

    int getPnlW() const override;
    void closeAdvPanel() override;
    bool isAdvPnlActive() override;
    void handleCommandMessage (int commandId) override;

    // What a change of "Open" does (it has changed already).
    void advButtonClicked();
    // Dice's click.
    virtual void diceClicked() = 0;

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    AniButton syncButton, biButton;
    RndButton diceButton; // remembers a right click
    AniButton openButton;

protected:
    // Sets the four buttons up and adds them: sync ("0010"), Bi ("0000", its tooltip), Dice
    // ("0000", not toggling) and Open ("0001"); Dice and Open act as above.
    void addButtonRow (const juce::String& biTooltip);
    // What the panel shows or hides as "Open" changes, before the editor opens or closes.
    virtual void editorOpenChanged (bool open) = 0;
    // In the content area: the knob row at the bottom (at most the record's knob-row height),
    // a gap of 5, the button row (at most 23, placed 1 lower and 1 shorter; Open takes the
    // rest of its width), and the box above, backed with rounded top corners. Returns the box.
    juce::Rectangle<int> layOutRows (juce::Rectangle<int> area, const std::array<MKnobPanel*, 4>& knobs);

private:
    const ModSourceParts::FullSizeKind kind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_FullSizeSourcePanel)
};
