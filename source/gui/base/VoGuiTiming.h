#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

// Deferred calls and fixed-rate stepping for the GUI (JUCE 7 has no animation module).
namespace VoGuiTiming
{
// Runs `fn` once after `ms` milliseconds, only if `c` still exists then.
template <typename Fn>
void callAfterDelayIfAlive (juce::Component* c, int ms, Fn fn)
{
    juce::Timer::callAfterDelay (ms, [safe = juce::Component::SafePointer<juce::Component> (c),
                                      fn = std::move (fn)]() mutable
                                 {
                                     if (safe != nullptr)
                                         fn();
                                 });
}

// Runs `fn` on the message thread after the current callback has returned, only if `c`
// still exists then. For handlers whose action may delete the component they run in.
template <typename Fn>
void callAsyncIfAlive (juce::Component* c, Fn fn)
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (c),
                                      fn = std::move (fn)]() mutable
                                     {
                                         if (safe != nullptr)
                                             fn();
                                     });
}

// Whether `c` can be seen: it and all its parents are visible, and no laid-out parent clips it
// away entirely (a folded unit panel, a unit scrolled out of its lane's view).
inline bool isOnScreen (const juce::Component& c)
{
    auto area = c.getLocalBounds();
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (! p->isVisible())
            return false;
        auto* parent = p->getParentComponent();
        if (parent == nullptr)
            continue;
        area = parent->getLocalArea (p, area);
        if (parent->getLocalBounds().isEmpty() || c.getLocalBounds().isEmpty())
            continue; // not laid out yet
        area = area.getIntersection (parent->getLocalBounds());
        if (area.isEmpty())
            return false;
    }
    return true;
}
} // namespace VoGuiTiming

// A control whose polling runs only while it is on screen. Containers that hide, show, fold,
// unfold or scroll what they hold call VoShownAware::tellAll on it afterwards.
class VoShownAware
{
public:
    virtual ~VoShownAware() = default;
    // Whether it is on screen may have changed.
    virtual void shownChanged() = 0;

    // Calls shownChanged on `root` and on every component below it that is shown-aware.
    static void tellAll (juce::Component& root)
    {
        if (auto* aware = dynamic_cast<VoShownAware*> (&root))
            aware->shownChanged();
        for (auto* child : root.getChildren())
            tellAll (*child);
    }
};

// Calls a step function at a fixed interval until it returns false or stop() is called:
// the stand-in for an animator. A fixed interval keeps the speed of a fade independent of
// the screen's refresh rate. Animators at the frame interval all step from one shared timer,
// so the displays that follow values once per frame wake the message thread once per frame
// together, not once each.
class VoStepAnimator : private juce::Timer
{
public:
    // The interval of displays that follow values once per screen refresh (about 60 Hz).
    static constexpr int frameMs = 16;

    explicit VoStepAnimator (std::function<bool()> stepFunction) : step (std::move (stepFunction)) {}
    ~VoStepAnimator() override { stop(); }

    // Restarts the countdown even when already running at the same interval (at the frame
    // interval: steps with the next frame of the shared timer).
    void start (int intervalMs)
    {
        stop();
        if (intervalMs == frameMs)
            clock->add (this);
        else if (intervalMs > 0)
            startTimer (intervalMs);
    }

    void stop()
    {
        stopTimer();
        clock->remove (this);
    }

    bool isRunning() const { return isTimerRunning() || (clock->contains (this)); }

private:
    // The shared timer of the animators at the frame interval; it runs while any of them does.
    class FrameClock : private juce::Timer
    {
    public:
        ~FrameClock() override { stopTimer(); }

        void add (VoStepAnimator* a)
        {
            animators.add (a);
            if (! isTimerRunning())
                startTimer (frameMs);
        }

        void remove (VoStepAnimator* a)
        {
            animators.remove (a);
            if (animators.isEmpty())
                stopTimer();
        }

        bool contains (const VoStepAnimator* a) const { return animators.contains (const_cast<VoStepAnimator*> (a)); }

    private:
        // An animator that stops, starts or goes during the round is safe: the list's
        // iteration takes removals.
        void timerCallback() override { animators.call ([] (VoStepAnimator& a) { a.frame(); }); }

        juce::ListenerList<VoStepAnimator> animators;
    };

    void frame()
    {
        if (! step())
            stop();
    }

    void timerCallback() override
    {
        if (! step())
            stopTimer();
    }

    std::function<bool()> step;
    juce::SharedResourcePointer<FrameClock> clock;
};

// A panel's repeating poll: armed once, it starts after a delay and then calls `tick` every
// interval while the panel and all its parents are visible; it stops while any of them is
// hidden. The panel calls update() when its visibility or its place in the tree changes.
class VoShownPoll : private juce::Timer
{
public:
    VoShownPoll (juce::Component& panel, std::function<void()> tickFunction)
        : owner (panel), tick (std::move (tickFunction))
    {
    }
    ~VoShownPoll() override { stopTimer(); }

    void armAfter (int delayMs, int intervalMs)
    {
        interval = intervalMs;
        VoGuiTiming::callAfterDelayIfAlive (&owner, delayMs,
                                            [this]
                                            {
                                                armed = true;
                                                update();
                                            });
    }

    void update()
    {
        if (armed && shown())
        {
            if (! isTimerRunning())
                startTimer (interval);
        }
        else
            stopTimer();
    }

    bool isRunning() const { return isTimerRunning(); }

private:
    bool shown() const
    {
        for (auto* c = &owner; c != nullptr; c = c->getParentComponent())
            if (! c->isVisible())
                return false;
        return true;
    }

    void timerCallback() override { tick(); }

    juce::Component& owner;
    std::function<void()> tick;
    int interval = 0;
    bool armed = false;
};
