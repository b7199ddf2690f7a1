#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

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

// juce::Component::isShowing without asking the window system every time: `c` and all its
// parents are visible and the topmost is in a window that is not minimised. Whether a window is
// minimised is a round trip to the X server, so it is asked at most every `minimisedCheckMs` per
// window; polls that run every frame use this instead of isShowing. Message thread only.
inline constexpr juce::uint32 minimisedCheckMs = 250;
bool isShowing (const juce::Component& c);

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

// A repeating timer for polls and displays whose ticks come from one clock shared by every
// VoSharedTimer of the same interval: the panels that poll at one rate wake the message thread
// together, once per interval, not once each at a phase of its own. Its API is juce::Timer's.
// Unlike juce::Timer, the first tick comes with the shared clock's next one (within one
// interval of the start) and starting again at the same interval keeps the phase: not for
// delays, only for things that repeat.
//
// The clocks of all intervals wake the message thread's own event loop directly, through one
// timer file descriptor, instead of through the framework's timer thread (which wakes itself,
// posts a message and waits for it to be handled: three thread switches a tick where this
// takes one); clocks due within a millisecond of each other tick in the same round. Where no
// such descriptor can be had, each interval runs on a juce::Timer instead. While an open
// editor's window has its vertical blanks (WindowBlanks), the clocks tick in those: the message
// thread is woken for each blank anyway, and the repaints a tick asks for go out in that same
// blank; the descriptor then only stands by in case the blanks stop.
class VoSharedTimer
{
public:
    VoSharedTimer() = default;
    VoSharedTimer (const VoSharedTimer&) = delete;
    VoSharedTimer& operator= (const VoSharedTimer&) = delete;
    virtual ~VoSharedTimer() { stopTimer(); }

    virtual void timerCallback() = 0;

    // Ticks every `intervalMs` from now on (a value below 1 stops it).
    void startTimer (int intervalMs)
    {
        if (intervalMs == interval)
            return;
        stopTimer();
        if (intervalMs > 0)
        {
            interval = intervalMs;
            add();
        }
    }

    void stopTimer()
    {
        if (interval > 0)
            remove();
        interval = 0;
    }

    bool isTimerRunning() const noexcept { return interval > 0; }
    int getTimerInterval() const noexcept { return interval; }

    // The clocks of every interval in use, on the message thread (VoGuiTiming.cpp).
    class Clocks;

    // The times the clocks' descriptor was armed so far in this process (tests).
    static std::uint64_t getDescriptorArmings();

    // Lets the vertical blanks of a window's display drive the clocks while they come: at each
    // blank every clock due by the middle of the next one ticks (each on its own phase, so an
    // interval's rate is kept on average whatever the display's rate, as long as the blanks
    // come at least as often as the interval), and the descriptor is put off by the blanks'
    // grace after the next tick falls due (vo::BlankPeriod). The editor holds one for its window.
    class WindowBlanks
    {
    public:
        explicit WindowBlanks (juce::Component& window);
        ~WindowBlanks();

        // A blank came (the attachment calls it; tests too).
        void blanked();

    private:
        std::shared_ptr<Clocks> clocks;
        juce::VBlankAttachment attachment;
    };

private:
    void add();
    void remove();

    int interval = 0;
    std::shared_ptr<Clocks> clocks = sharedClocks();
    static std::shared_ptr<Clocks> sharedClocks();
};

// A VoSharedTimer calling a function.
class VoSharedTick : public VoSharedTimer
{
public:
    explicit VoSharedTick (std::function<void()> tickFunction) : tick (std::move (tickFunction)) {}
    ~VoSharedTick() override { stopTimer(); }

private:
    void timerCallback() override { tick(); }
    std::function<void()> tick;
};

// A juce::MultiTimer whose repeating polls can run on the shared clocks (VoSharedTimer): a
// timer started with startSharedTimer ticks with every other of its interval; those started
// with startTimer keep the framework's exact delays (for one-shots and delays).
class VoMultiTimer : public juce::MultiTimer
{
public:
    void startSharedTimer (int timerID, int intervalMs)
    {
        juce::MultiTimer::stopTimer (timerID);
        tickOf (timerID).startTimer (intervalMs);
    }

    void startTimer (int timerID, int intervalMs)
    {
        stopShared (timerID);
        juce::MultiTimer::startTimer (timerID, intervalMs);
    }

    void stopTimer (int timerID)
    {
        stopShared (timerID);
        juce::MultiTimer::stopTimer (timerID);
    }

    bool isTimerRunning (int timerID) const
    {
        return juce::MultiTimer::isTimerRunning (timerID) || getSharedInterval (timerID) > 0;
    }

    int getTimerInterval (int timerID) const
    {
        const int ms = getSharedInterval (timerID);
        return ms > 0 ? ms : juce::MultiTimer::getTimerInterval (timerID);
    }

private:
    struct Tick : VoSharedTimer
    {
        Tick (VoMultiTimer& o, int i) : owner (o), id (i) {}
        void timerCallback() override { owner.timerCallback (id); }
        VoMultiTimer& owner;
        const int id;
    };

    Tick* findTick (int timerID) const
    {
        for (auto& t : shared)
            if (t->id == timerID)
                return t.get();
        return nullptr;
    }

    Tick& tickOf (int timerID)
    {
        if (auto* t = findTick (timerID))
            return *t;
        return *shared.emplace_back (std::make_unique<Tick> (*this, timerID));
    }

    void stopShared (int timerID)
    {
        if (auto* t = findTick (timerID))
            t->stopTimer();
    }

    int getSharedInterval (int timerID) const
    {
        const auto* t = findTick (timerID);
        return t != nullptr ? t->getTimerInterval() : 0;
    }

    std::vector<std::unique_ptr<Tick>> shared;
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
            frames.startTimer (frameMs);
        else if (intervalMs > 0)
            startTimer (intervalMs);
    }

    void stop()
    {
        stopTimer();
        frames.stopTimer();
    }

    bool isRunning() const { return isTimerRunning() || frames.isTimerRunning(); }

private:
    void timerCallback() override
    {
        if (! step())
            stopTimer();
    }

    std::function<bool()> step;
    VoSharedTick frames { [this]
                          {
                              if (! step())
                                  frames.stopTimer();
                          } };
};

// A panel's repeating poll: armed once, it starts after a delay and then calls `tick` every
// interval while the panel and all its parents are visible; it stops while any of them is
// hidden. The panel calls update() when its visibility or its place in the tree changes.
class VoShownPoll : private VoSharedTimer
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
