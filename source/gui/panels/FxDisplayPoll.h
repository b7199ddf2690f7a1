#pragma once

#include "gui/base/VoGuiTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

// When a display of an effect panel may read what its unit publishes: one rule for all of
// them, so a display never polls where it cannot be seen.
namespace vo::fxdisplay
{
// What the rule asks of the display besides its unit panel (the nearest one holding it, or the
// display itself when it is one) being unfolded.
enum class PollWhile
{
    // Showing, enabled, and no laid-out parent clips it away (a lane scrolled past it).
    seen,
    // Seen, and its unit switched on: for a panel that draws its display itself, whose own
    // enablement does not follow the power.
    seenAndOn,
    // Its own visible flag set and enabled: hooks that run on its visibility and place in the
    // tree, while a parent may still be hidden (its gate then asks `seen`).
    visibleFlag
};

bool mayPoll (const juce::Component& display, PollWhile = PollWhile::seen);

// Runs the display's frame-rate animator while the display may poll (`seen`), stops it
// otherwise; for a gate timer and the hooks that tell it at once.
void gateFrames (const juce::Component& display, VoStepAnimator&);
} // namespace vo::fxdisplay
