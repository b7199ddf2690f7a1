#include "WowFlutterKnobs.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

namespace vo::wowflutter
{
std::array<FxKnobDef, 4> knobs (const String& letters, WowFlutterDispPanel& display)
{
    jassert (letters.length() == 4);
    const auto redrawCurve = [&display] { display.updatePath(); };
    const auto letter = [&letters] (int i) { return letters.substring (i, i + 1); };
    return { {
        { letter (0), "Wow Spd", 0.3, numberText, "Sets the wow speed." },
        { letter (1), "Wow Dep", 0.5, percentText, "Sets the wow depth.", false, 0.0, redrawCurve },
        { letter (2), "Fltr Spd", 0.5, numberText, "Sets the flutter speed.", false, 0.0, redrawCurve },
        { letter (3), "Fltr Dep", 0.1, percentText, "Sets the flutter depth.", false, 0.0, redrawCurve },
    } };
}

WowFlutterDispOwner::Values values (FX_EffectPanelBase& panel, int wowSpeedKnob)
{
    const auto value = [&panel, wowSpeedKnob] (int k) { return (float) panel.getKnob (wowSpeedKnob + k).knob.getValue(); };
    return { value (1), value (2), value (3) };
}

void showWhilePowered (WowFlutterDispPanel& display, bool powerOn)
{
    display.setVisible (powerOn);
    display.setEnabled (powerOn);
}
} // namespace vo::wowflutter
