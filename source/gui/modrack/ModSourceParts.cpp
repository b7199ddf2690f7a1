#include "ModSourceParts.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxValueTexts.h"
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

void markMacros (std::initializer_list<MKnobPanel*> knobs, std::array<int, 8>& macrosInUse)
{
    for (auto* k : knobs)
        for (auto* slot : k->slots)
            slot->checkMacroAssignState (macrosInUse);
}
} // namespace ModSourceParts
