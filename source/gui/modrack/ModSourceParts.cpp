#include "ModSourceParts.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxValueTexts.h"
#include "gui/rack/RackPanelBase.h"
#include "gui/rack/TimeData.h"

using namespace juce;

namespace ModSourceParts
{
void setUpSwitch (AniButton& b, const String& text, const String& tooltip, const String& cornerFlags, VoGuiBase& panel,
                  LookAndFeel& iconLook)
{
    const auto& theme = *panel.colours;
    SharedGuiFuncs::initButton (b, text, true, 12.0f, theme.btnCorner, 0, theme.btnOnColour, theme.panelBgColour,
                                theme.btnTextOnColour, theme.btnTextOffColour, tooltip, panel);
    b.setLookAndFeel (&iconLook);
    b.getProperties().set ("cnrflg", cornerFlags);
    b.baseOnColour = theme.btnOnColour;
    b.baseColour = theme.panelBgColour;
    b.onBrighten = panel.hoverBrightOn;
    b.offBrighten = panel.hoverBrightOff;
}

String rateText (double x, bool synced, const TimeData& tempo)
{
    return vo::fxtext::modRateText (x, synced, tempo.names);
}

String wholeText (double x, double k)
{
    return vo::fxtext::floorText (x, k);
}

void attachKnobs (const ValueTree& tree, UndoManager& undo, int unitId, std::initializer_list<KnobBinding> knobs)
{
    const NormalisableRange<double> unit (0.0, 1.0);
    int k = 0;
    for (const auto& b : knobs)
    {
        b.knob.setAttaches (tree, &undo, b.letter, b.defaultValue, unit, true);
        b.knob.dispKey = unitId * 100 + k++;
    }
}

std::optional<Rectangle<int>> layOutFrame (RackPanelBase& panel, Component& display, bool powered)
{
    panel.resizedGlobalItems();
    const bool folded = panel.foldButton.getToggleState();
    display.setEnabled (powered && ! folded);
    if (folded)
        return std::nullopt;
    return panel.contentBounds.reduced (panel.colours->innerMargin);
}

void markMacros (std::initializer_list<MKnobPanel*> knobs, std::array<int, 8>& macrosInUse)
{
    for (auto* k : knobs)
        for (auto* slot : k->slots)
            slot->checkMacroAssignState (macrosInUse);
}
} // namespace ModSourceParts
