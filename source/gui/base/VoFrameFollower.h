#pragma once

#include "VoGuiTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Steps a display once per frame (VoStepAnimator, about 60 Hz; or at an interval of its own)
// while it is showing, enabled and not clipped away by its parents (a unit scrolled out of its
// rack's view), for displays that follow values an engine publishes. The display calls update()
// from its visibilityChanged, parentHierarchyChanged and shownChanged (the rack's scroll or
// layout), and enablementChanged() from its own. A check
// every second (every 50 ms from the first change of enablement on) catches what sends the
// display no message of its own, such as a hidden parent. `activeChanged` (optional) hears the
// activity on every update (showing, enabled and on screen: true).
class VoFrameFollower : private VoSharedTimer
{
public:
    static constexpr int slowCheckMs = 1000, fastCheckMs = 50;

    VoFrameFollower (juce::Component& display, std::function<void()> stepFunction,
                     std::function<void (bool)> activeChanged = {}, int stepIntervalMs = VoStepAnimator::frameMs)
        : owner (display), step (std::move (stepFunction)), onActive (std::move (activeChanged)),
          intervalMs (stepIntervalMs)
    {
        startTimer (slowCheckMs);
    }

    ~VoFrameFollower() override { stop(); }

    // Starts or stops the stepping as the display's showing and enablement say.
    void update()
    {
        const bool active = shouldRun();
        if (onActive)
            onActive (active);
        if (active && ! animator.isRunning())
            animator.start (intervalMs);
        else if (! active && animator.isRunning())
            animator.stop();
    }

    // From the display's enablementChanged: the check runs every 50 ms from now on.
    void enablementChanged() { startTimer (fastCheckMs); }

    bool isFollowing() const { return animator.isRunning(); }

    // For the display's destructor: no step after this.
    void stop()
    {
        stopTimer();
        animator.stop();
    }

private:
    bool shouldRun() const { return VoGuiTiming::isShowing (owner) && owner.isEnabled() && VoGuiTiming::isOnScreen (owner); }

    void timerCallback() override
    {
        if (shouldRun() != animator.isRunning())
            update();
    }

    juce::Component& owner;
    std::function<void()> step;
    std::function<void (bool)> onActive;
    const int intervalMs;
    VoStepAnimator animator { [this] { step(); return true; } };
};
