/*
 * Serves the panels that carry a wow-and-flutter display. knobs builds the four knob definitions
 * on a panel's letters, values reads the three curve-shaping knobs back for the display, and
 * showWhilePowered ties the display to the unit's power. values expects the knobs in the order
 * knobs makes them, starting at the index it is given.
 */
#include "WowFlutterKnobs.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

namespace vo::wowflutter
{
std::array<FxKnobDef, 4> knobs (const String& letters, WowFlutterDispPanel& display)
{
    // Each letter is one character of the string, so "cdef" gives c, d, e and f in turn.
    jassert (letters.length() == 4);
    // The callback holds the display by reference, so the display must outlive the knobs built
    // here.
    const auto redrawCurve = [&display] { display.updatePath(); };
    const auto letter = [&letters] (int i) { return letters.substring (i, i + 1); };
    return { {
        { .letter = letter (0), .caption = "Wow Spd", .defaultValue = 0.3, .text = numberText,
          .tooltip = "Sets the wow speed." },
        { .letter = letter (1), .caption = "Wow Dep", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the wow depth.", .onChange = redrawCurve },
        { .letter = letter (2), .caption = "Fltr Spd", .defaultValue = 0.5, .text = numberText,
          .tooltip = "Sets the flutter speed.", .onChange = redrawCurve },
        { .letter = letter (3), .caption = "Fltr Dep", .defaultValue = 0.1, .text = percentText,
          .tooltip = "Sets the flutter depth.", .onChange = redrawCurve },
    } };
}

WowFlutterDispOwner::Values values (FX_EffectPanelBase& panel, int wowSpeedKnob)
{
    // Offset 1 from wowSpeedKnob is Wow Dep, 2 is Fltr Spd and 3 is Fltr Dep, each narrowed to
    // float.
    const auto value = [&panel, wowSpeedKnob] (int k) { return (float) panel.getKnob (wowSpeedKnob + k).knob.getValue(); };
    return { value (1), value (2), value (3) };
}

void showWhilePowered (WowFlutterDispPanel& display, bool powerOn)
{
    display.setVisible (powerOn);
    // Disabling also clears the curve and lets the gate stop the dot from following.
    display.setEnabled (powerOn);
}
} // namespace vo::wowflutter
