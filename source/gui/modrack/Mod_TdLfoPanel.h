#pragma once

#include "Mod_UnitPanelBase.h"
#include "ShapeSelComp.h"
#include "TdLfoDispPanel.h"

#include "gui/base/AniControls.h"
#include "gui/base/DdItem.h"
#include "gui/base/MKnobPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"

// The panel of a 2-D LFO source (type 11), 180 wide: the figure display with its running dot
// over a crosshair, the "sync" switch ("b"), the figure chooser ("c", 1..6, default 1), the
// modulatable Rate, Shape and Size knobs ("d", "e", "f": 0.3, 0, 1; rings from id x 100 + 0,
// 1, 2) and, under the display, the drag handles of its two outputs with their letters: X
// ("MA" + id) and Y ("MA" + (id + 1000)). The title strip's own drag handle is never shown.
// Power off disables every control, the display and both handles and hides the letters.
class Mod_TdLfoPanel : public Mod_UnitPanelBase, public TdLfoDispOwner
{
public:
    static constexpr int width = 180;
    static constexpr juce::uint32 accentColour = 0xff9fc24d;
    // The colour record's panel background brightened by 0.2.
    static constexpr juce::uint32 crosshairColour = 0xff3d3e3f, letterColour = 0xffd0d0d0;
    static constexpr juce::uint32 handleColour = 0xffb0b0b0, handleSecondColour = 0xff3c3c3c;
    static constexpr int knobColumnCap = 65, topRowCap = 25, handleStripCap = 42, knobGap = 6;

    Mod_TdLfoPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                    MasterData&);
    ~Mod_TdLfoPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    TdLfoFigure tdLfoFigure() override;

    bool isPowerOn() const { return titleBar.powerButton.getToggleState(); }

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    TdLfoDispPanel display;
    AniButton syncButton;
    MKnobPanel rate, shape, size;
    ShapeSelComp figureChooser { ShapeSelComp::figures };
    juce::DrawablePath crosshair, letters;
    DdItem xHandle { {}, juce::Colour (handleColour), juce::Colour (handleSecondColour), false },
        yHandle { {}, juce::Colour (handleColour), juce::Colour (handleSecondColour), false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_TdLfoPanel)
};
