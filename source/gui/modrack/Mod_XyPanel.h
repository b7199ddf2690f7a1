#pragma once

#include "Mod_UnitPanelBase.h"
#include "XyDispPanel.h"

#include "gui/base/DdItem.h"
#include "gui/base/MKnobPanel.h"

// The panel of an XY pad source (type 15), 148 wide: the pad over a crosshair, where a click or
// drag sets both knobs; the modulatable X and Y knobs ("b", "c", default 0.5, drawn from the
// centre; rings from id x 100 + 0, 1); below the pad the drag handles of its two outputs with
// their letters: X ("MA" + id) and Y ("MA" + (id + 1000)). The title strip's own drag handle is
// never shown. Power off disables the pad, the knobs and both handles and hides the letters.
class Mod_XyPanel : public Mod_UnitPanelBase, public XyPadOwner
{
public:
    static constexpr int width = 148;
    // The colour record's panel background brightened by 0.2.
    static constexpr juce::uint32 crosshairColour = 0xff3d3e3f, letterColour = 0xffd0d0d0;
    static constexpr juce::uint32 handleColour = 0xffb0b0b0, handleSecondColour = 0xff3c3c3c;
    static constexpr int stripCap = 24, sideColumn = 12, leftBoxWidth = 58;

    Mod_XyPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);
    ~Mod_XyPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    juce::Point<float> knobPosition() override;
    void setKnobsFromPad (float x, float y) override;

    bool isPowerOn() const { return titleBar.powerButton.getToggleState(); }

    XyDispPanel pad;
    MKnobPanel xKnob, yKnob;
    juce::DrawablePath crosshair, letters;
    DdItem xHandle { {}, juce::Colour (handleColour), juce::Colour (handleSecondColour), false },
        yHandle { {}, juce::Colour (handleColour), juce::Colour (handleSecondColour), false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_XyPanel)
};
