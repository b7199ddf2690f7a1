#pragma once

#include "LfoWaveDispPanel.h"
#include "Mod_UnitPanelBase.h"
#include "ShapeSelComp.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"

// The panel of an LFO source (type 10), 148 wide: the wave display with its running dot and,
// while bipolar, a centre line through it; the "sync" and "Bi" switches ("b", "c"); two wave
// choosers ("d" wave 1, default 1; "e" wave 2, default 17); the modulatable Rate, Morph and
// Level knobs ("f", "g", "h": 0.3, 0, 1; their rings read the offsets the engine publishes
// under id x 100 + 0, 1, 2); the phase boxes "Ph1" and "Ph2" ("i", "j", 0..1 shown as
// 0..360). The wave is redrawn when a setting it shows changes, on power-on and after undo or
// redo. Power off disables every control, the display and the title strip's drag handle.
class Mod_LfoPanel : public Mod_UnitPanelBase, public LfoWaveDispOwner
{
public:
    static constexpr int width = 148;
    static constexpr juce::uint32 accentColour = 0xff00a960;
    // The colour record's panel background brightened by 0.3.
    static constexpr juce::uint32 centreLineColour = 0xff4c4d4e;
    // The display is at most this high (including the gap below it).
    static constexpr int displayHeightCap = 41;
    static constexpr int firstChooserWidth = 33;

    Mod_LfoPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);
    ~Mod_LfoPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    LfoWaveSettings lfoWaveSettings() override;

    bool isPowerOn() const { return titleBar.powerButton.getToggleState(); }
    // The text a knob or phase box shows for its current value.
    static juce::String textOf (juce::Slider& s) { return s.getTextFromValue (s.getValue()); }

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    juce::SharedResourcePointer<VoCLAF_Numbox> numboxLaf;
    LfoWaveDispPanel display;
    AniButton syncButton, biButton;
    MKnobPanel rate, morph, level;
    juce::Slider phase1, phase2;
    ShapeSelComp wave1 { ShapeSelComp::waves }, wave2 { ShapeSelComp::waves };
    juce::DrawablePath centreLine;

private:
    // The wave redrawn and the centre line shown exactly while "Bi" is on.
    void refreshWave();
    void setUpPhaseBox (juce::Slider&, const juce::String& name, const juce::String& tooltip);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_LfoPanel)
};
