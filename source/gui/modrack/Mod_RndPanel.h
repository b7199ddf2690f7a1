#pragma once

#include "Mod_UnitPanelBase.h"
#include "SweepTraceDispPanel.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"

// The panel of a random source (type 13), 148 wide: the trace of its recent output with, while
// bipolar, a centre line behind it; the "sync", "Bi" and "lin" switches ("b", "c", "d"); the
// modulatable Rate, Smooth and Level knobs ("e", "f", "g": 0.3, 0, 1; their rings read the
// offsets the engine publishes under id x 100 + 0, 1, 2). Power off disables every control,
// the display and the title strip's drag handle.
class Mod_RndPanel : public Mod_UnitPanelBase
{
public:
    static constexpr int width = 148;
    // The colour record's panel background brightened by 0.3.
    static constexpr juce::uint32 centreLineColour = 0xff4c4d4e;
    static constexpr int displayHeightCap = 41, switchWidth = 38;

    Mod_RndPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);
    ~Mod_RndPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    bool isPowerOn() const { return titleBar.powerButton.getToggleState(); }

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    SahDispPanel display;
    AniButton syncButton, biButton, linButton;
    MKnobPanel rate, smooth, level;
    juce::DrawablePath centreLine;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_RndPanel)
};
