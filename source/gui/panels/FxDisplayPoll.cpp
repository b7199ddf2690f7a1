/*
 * Decides whether an effect panel's display may poll, and runs or stops its frame animator to
 * match. mayPoll checks, in order, the fold of the nearest unit panel, the display's enablement,
 * and then visibility by the rule; gateFrames asks it with the default `seen` rule.
 */
#include "FxDisplayPoll.h"

#include "gui/rack/RackPanelBase.h"

namespace vo::fxdisplay
{
bool mayPoll (const juce::Component& display, PollWhile rule)
{
    const auto* panel = dynamic_cast<const RackPanelBase*> (&display);
    if (panel == nullptr)
        panel = display.findParentComponentOfClass<RackPanelBase>();
    if (panel != nullptr && panel->foldButton.getToggleState())
        return false;
    if (! display.isEnabled())
        return false;
    if (rule == PollWhile::visibleFlag)
        return display.isVisible();
    if (! VoGuiTiming::isShowing (display) || ! VoGuiTiming::isOnScreen (display))
        return false;
    return rule != PollWhile::seenAndOn || panel == nullptr || panel->titleBar.powerButton.getToggleState();
}

void gateFrames (const juce::Component& display, VoStepAnimator& frames)
{
    if (! mayPoll (display))
        frames.stop();
    else if (! frames.isRunning())
        frames.start (VoStepAnimator::frameMs);
}
} // namespace vo::fxdisplay
