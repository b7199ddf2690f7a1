#pragma once

#include "WowFlutterDispPanel.h"

#include "gui/panels/FX_EffectPanelBase.h"

#include <array>

// The wobble knobs of a panel with a wow-and-flutter display (the wow-and-flutter unit's and
// the tape delay's): Wow Spd, Wow Dep, Fltr Spd and Fltr Dep, one after another.
namespace vo::wowflutter
{
// The four knobs under `letters` (four letters, in that order). Turning Wow Dep, Fltr Spd or
// Fltr Dep redraws the display's curve at once; Wow Spd does not shape it.
std::array<FxKnobDef, 4> knobs (const juce::String& letters, WowFlutterDispPanel& display);

// What the display draws from: the values of the panel's four knobs from knob `wowSpeedKnob`.
WowFlutterDispOwner::Values values (FX_EffectPanelBase& panel, int wowSpeedKnob);

// The display shows, and follows the unit, only while the power is on.
void showWhilePowered (WowFlutterDispPanel& display, bool powerOn);
} // namespace vo::wowflutter
