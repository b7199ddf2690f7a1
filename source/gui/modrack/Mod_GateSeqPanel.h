#pragma once

#include "GateSeqGridPanel.h"
#include "Mod_UnitPanelBase.h"
#include "ShapeSelComp.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"

// The panel of a gate sequencer (type 18), 148 wide: the grid of its 16 gates ("g10".."g25")
// with the playing cell marked; below it "sync" ("b", default on), the step-order chooser
// ("d", 1..10), the step count ("h0", the last step's index 1..15, shown as the number of
// steps 2..16) and "Dice", which sets the gates at random (about 45 % on) as one edit; the
// modulatable Rate and Prob knobs ("e", "f": 0.85, 1; rings from id x 100 + 0, 1). Power off
// disables every control and the grid and hides the title strip's drag handle.
class Mod_GateSeqPanel : public Mod_UnitPanelBase
{
public:
    static constexpr int width = 148;
    static constexpr int stripCap = 24, sideColumn = 12, syncWidth = 24, chooserField = 38, sizeField = 25;
    // The accent darkened by 1.5 at alpha 0: the step count draws no bar.
    static constexpr juce::uint32 sizeBarColour = 0x00114845;

    Mod_GateSeqPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                      MasterData&);
    ~Mod_GateSeqPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    bool isPowerOn() const { return titleBar.powerButton.getToggleState(); }

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    juce::SharedResourcePointer<VoCLAF_Numbox2> numboxLaf;
    GateSeqGridPanel grid;
    AniButton syncButton, diceButton;
    MKnobPanel rate, prob;
    ShapeSelComp order { ShapeSelComp::stepOrders };
    juce::Slider size;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_GateSeqPanel)
};
