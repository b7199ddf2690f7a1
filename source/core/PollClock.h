#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

// A repeating poll of the processor's message-thread housekeeping: work that looks at flags
// raised elsewhere (the engines' builds, the source display and order polls, the latency
// report). Its API is juce::Timer's.
//
// Every poll of every instance in the process ticks from one clock. The clock wakes the
// message thread's own event loop through one timer descriptor, only when a poll is due, and
// runs the due polls right there: no other thread is woken and nothing is handed over, so a
// poll that finds nothing to do costs its own check. A poll of interval T ticks on the
// instants k x T of one time line, the same for every poll, so polls of one interval tick
// together and polls of different intervals meet wherever their instants coincide (a 10 ms
// poll and a 25 ms poll share every other 25 ms tick). The first tick comes within one
// interval of the start.
//
// A poll that serves flags may rest while nothing is raised (setRestingInterval, rest): it then
// ticks at its longer resting interval until whoever raises one of its flags wakes it
// (wakeRestingPolls), so an instance at rest does not wake the thread at its polls' shortest
// interval.
//
// While an editor's window is open, the framework wakes the message thread for each of its
// vertical blanks anyway: the polls whose interval is at least the blanks' period tick in the
// blanks instead (each when it falls due by the middle of the next blank), and the descriptor
// only stands by in case the blanks stop (armed again when a poll's next tick moved, not at
// every blank).
//
// startTimer and stopTimer are safe on any thread (hosts build and delete plug-ins off the
// message thread). stopTimer waits while this poll's callback runs on another thread, so the
// owner may go once it has returned; an owner stops its poll in its own destructor, before its
// members go, as with juce::Timer. The callback runs on the message thread.
class VoPollTimer
{
public:
    VoPollTimer();
    VoPollTimer (const VoPollTimer&) = delete;
    VoPollTimer& operator= (const VoPollTimer&) = delete;
    virtual ~VoPollTimer();

    virtual void timerCallback() = 0;

    // Ticks every `intervalMs` from now on (a value below 1 stops it). Starting again at the
    // same interval changes nothing.
    void startTimer (int intervalMs);
    void stopTimer();

    bool isTimerRunning() const noexcept { return interval.load() > 0; }
    int getTimerInterval() const noexcept { return interval.load(); }

    // A poll that serves flags raised by others may rest while none can be raised but by a
    // raiser that wakes it: `restingIntervalMs` (longer than its interval) is how often it
    // ticks while it rests, which it does from a call of `rest` in its callback until
    // `wakeRestingPolls`. Set before starting it.
    void setRestingInterval (int restingIntervalMs) noexcept { restingInterval = restingIntervalMs; }
    // From the callback: tick at the resting interval until woken (a poll without one ticks on).
    void rest();
    bool isResting() const noexcept { return resting.load(); }

    // Every resting poll of the process ticks at its interval again, its next tick within that
    // interval from now (any thread: whoever raises a flag that a resting poll serves calls it
    // after raising the flag).
    static void wakeRestingPolls();

    // A vertical blank of an open editor's window (message thread): the editor calls it.
    static void windowBlank();

    // The clock's rounds so far in this process: the times it woke the message thread (tests).
    static std::uint64_t getClockRounds();
    // The times the clock's descriptor was armed so far in this process (tests).
    static std::uint64_t getClockArmings();

    class Clock;

private:
    std::atomic<int> interval { 0 };
    int restingInterval = 0;
    std::atomic<bool> resting { false };
    std::shared_ptr<Clock> clock;
};

namespace vo
{
// The monotonic clock in ns, which the poll clock's and the editor's descriptors are armed on.
inline std::int64_t nowNs() noexcept
{
    timespec t {};
    ::clock_gettime (CLOCK_MONOTONIC, &t);
    return (std::int64_t) t.tv_sec * 1'000'000'000 + t.tv_nsec;
}

// The period of a window's vertical blanks, measured from the gaps between them (a gap outside
// 4..50 ms is a window's start or stop and changes nothing), and whether they still come. A
// clock whose ticks the blanks take over holds its own wake-up back by a fixed grace after each
// tick falls due, long enough for a blank to come (the slowest blanks are 50 ms apart): its
// descriptor is armed again when a tick was taken, not at every blank, and if the blanks stop
// the tick comes at most the grace late.
struct BlankPeriod
{
    static constexpr std::int64_t minGapNs = 4'000'000, maxGapNs = 50'000'000;
    static constexpr std::int64_t graceNs = maxGapNs;

    std::int64_t lastNs = 0;            // the last blank (0: none yet)
    std::int64_t periodNs = 16'666'667; // as measured

    void blankAt (std::int64_t nowNs) noexcept
    {
        const auto gap = nowNs - lastNs;
        if (lastNs != 0 && gap >= minGapNs && gap <= maxGapNs)
            periodNs = gap;
        lastNs = nowNs;
    }

    bool coming (std::int64_t nowNs) const noexcept { return lastNs != 0 && nowNs < lastNs + 3 * periodNs; }
    // When a clock wakes itself for a tick due at `dueNs` that the blanks would take.
    static std::int64_t standByFor (std::int64_t dueNs) noexcept { return dueNs + graceNs; }
};
} // namespace vo

// A VoPollTimer calling a function.
class VoPollTick : public VoPollTimer
{
public:
    explicit VoPollTick (std::function<void()> tickFunction) : tick (std::move (tickFunction)) {}
    ~VoPollTick() override { stopTimer(); }

private:
    void timerCallback() override { tick(); }
    std::function<void()> tick;
};
