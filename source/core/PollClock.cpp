#include "PollClock.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <vector>

namespace
{
using vo::nowNs;

// The first instant of the grid of `periodNs` after `now`.
std::int64_t nextOnGrid (std::int64_t now, std::int64_t periodNs) noexcept
{
    return (now / periodNs + 1) * periodNs;
}

std::atomic<std::uint64_t> clockRounds { 0 }, clockArmings { 0 };
} // namespace

//==============================================================================
class VoPollTimer::Clock : public std::enable_shared_from_this<VoPollTimer::Clock>
{
public:
    ~Clock()
    {
        if (fd < 0)
            return;
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
    }

    // One clock for the process while any poll exists (made when `create`).
    static std::shared_ptr<Clock> shared (bool create)
    {
        static std::mutex creation;
        static std::weak_ptr<Clock> current;
        const std::scoped_lock sl (creation);
        auto clock = current.lock();
        if (clock == nullptr && create)
        {
            clock = std::make_shared<Clock>();
            clock->open();
            current = clock;
        }
        return clock;
    }

    void add (VoPollTimer& t, int intervalMs)
    {
        const juce::ScopedLock sl (lock);
        const std::int64_t period = (std::int64_t) intervalMs * 1'000'000;
        const std::int64_t restingPeriod = (std::int64_t) t.restingInterval * 1'000'000;
        const auto now = nowNs();
        t.resting = false;
        polls.push_back ({ &t, period, restingPeriod > period ? restingPeriod : 0, false, nextOnGrid (now, period) });
        if (! inRound)
            armNext (now);
    }

    // The poll ticks at its resting interval from now on (from its callback, or any thread).
    void rest (VoPollTimer& t)
    {
        const juce::ScopedLock sl (lock);
        const auto now = nowNs();
        for (auto& p : polls)
            if (p.timer == &t && p.restingPeriodNs > 0 && ! p.resting)
            {
                p.resting = true;
                t.resting = true;
                p.dueNs = nextOnGrid (now, p.restingPeriodNs);
            }
        // A round arms the descriptor when its callbacks are done; one that fires early for a
        // poll that went to rest finds nothing due and only arms it again.
    }

    // Every resting poll ticks at its interval again, the next tick on its own time line.
    void wake()
    {
        const juce::ScopedLock sl (lock);
        const auto now = nowNs();
        bool woke = false;
        for (auto& p : polls)
            if (p.resting)
            {
                p.resting = false;
                p.timer->resting = false;
                p.dueNs = nextOnGrid (now, p.periodNs);
                woke = true;
            }
        if (woke && ! inRound)
            armNext (now);
    }

    // A vertical blank of an open editor's window (message thread): every poll whose interval
    // the blanks keep up with and that falls due by the middle of the next blank ticks now, and
    // the descriptor waits for those until the blanks' grace after they fall due (in case the
    // blanks stop).
    // Polls shorter than the blanks' period (a 10 ms poll under 60 Hz blanks) keep the
    // descriptor.
    void blank()
    {
        const juce::ScopedLock sl (lock);
        if (fd < 0 || inRound)
            return;
        const auto now = nowNs();
        blanks.blankAt (now);
        tickDue (now, blanks.periodNs / 2, shortestKeptUp());
        armNext (now);
    }

    // Waits while a round runs on another thread: the round holds the lock through the
    // callbacks.
    void remove (VoPollTimer& t)
    {
        const juce::ScopedLock sl (lock);
        polls.erase (std::remove_if (polls.begin(), polls.end(), [&t] (const Poll& p) { return p.timer == &t; }), polls.end());
        t.resting = false;
        // The descriptor stays armed: a round with nothing due only arms it again.
    }

private:
    struct Poll
    {
        VoPollTimer* timer;
        std::int64_t periodNs;
        std::int64_t restingPeriodNs; // 0: the poll never rests
        bool resting;
        std::int64_t dueNs;

        std::int64_t currentPeriodNs() const noexcept { return resting ? restingPeriodNs : periodNs; }
    };

    void open()
    {
        fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return;
        // The event loop keeps a copy of the callback while it runs it: the clock may go meanwhile.
        juce::LinuxEventLoop::registerFdCallback (fd, [weak = weak_from_this()] (int) {
            if (auto clock = weak.lock())
                clock->round();
        });
    }

    // The descriptor fired: every poll due by now (or within a millisecond) ticks.
    void round()
    {
        clockRounds.fetch_add (1, std::memory_order_relaxed);

        const juce::ScopedLock sl (lock);
        armedNs = 0;
        const auto now = nowNs();
        tickDue (now, mergeNs, 0);
        // Arming the descriptor again clears its expirations (one system call where reading
        // them first would take two); a round that arms nothing reads them, so the descriptor
        // stops being ready.
        if (inRound || ! armNext (now))
            drain();
    }

    void drain()
    {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto got = ::read (fd, &expirations, sizeof (expirations));
    }

    // The shortest interval the blanks keep up with (their period, less the jitter of the
    // framework's blank timer).
    std::int64_t shortestKeptUp() const noexcept { return blanks.periodNs * 3 / 4; }

    // Every poll of at least `minPeriodNs` due by `now` + `aheadNs` ticks, then waits for its
    // next instant, skipping those it missed while the message thread was busy.
    void tickDue (std::int64_t now, std::int64_t aheadNs, std::int64_t minPeriodNs)
    {
        // A callback that runs the event loop may start a round of its own, which lists its
        // polls apart; the outer rounds reuse one list.
        std::vector<VoPollTimer*> nestedDue;
        auto& due = inRound ? nestedDue : outerDue;
        due.clear();
        due.reserve (polls.size());
        for (auto& p : polls)
        {
            if (p.dueNs > now + aheadNs || p.currentPeriodNs() < minPeriodNs)
                continue;
            p.dueNs = nextOnGrid (std::max (now, p.dueNs), p.currentPeriodNs());
            due.push_back (p.timer);
        }

        const bool outerRound = ! inRound;
        inRound = true;
        for (auto* t : due)
        {
            // A callback may stop another poll of this round (or start one).
            const bool stillThere = std::any_of (polls.begin(), polls.end(), [t] (const Poll& p) { return p.timer == t; });
            if (stillThere)
                t->timerCallback();
        }
        if (outerRound)
            inRound = false;
    }

    // Arms the descriptor for the next poll due, put off by the blanks' grace for the polls they
    // keep up with while they come; tells whether it armed the descriptor anew.
    bool armNext (std::int64_t now)
    {
        const bool blanksCome = blanks.coming (now);
        std::int64_t next = 0;
        for (const auto& p : polls)
        {
            const auto at = blanksCome && p.currentPeriodNs() >= shortestKeptUp() ? vo::BlankPeriod::standByFor (p.dueNs) : p.dueNs;
            if (next == 0 || at < next)
                next = at;
        }
        if (next == 0 || next == armedNs || fd < 0)
            return false;

        itimerspec spec {};
        spec.it_value.tv_sec = (time_t) (next / 1'000'000'000);
        spec.it_value.tv_nsec = (long) (next % 1'000'000'000);
        if (::timerfd_settime (fd, TFD_TIMER_ABSTIME, &spec, nullptr) != 0)
            return false;
        clockArmings.fetch_add (1, std::memory_order_relaxed);
        armedNs = next;
        return true;
    }

    static constexpr std::int64_t mergeNs = 1'000'000;

    juce::CriticalSection lock; // reentrant: a callback may start or stop polls
    std::vector<Poll> polls;
    std::vector<VoPollTimer*> outerDue;
    int fd = -1;
    std::int64_t armedNs = 0; // when the descriptor fires next (0: not armed)
    vo::BlankPeriod blanks;
    bool inRound = false;
};

//==============================================================================
VoPollTimer::VoPollTimer() = default;

VoPollTimer::~VoPollTimer()
{
    // The owner stops its poll in its own destructor; this only keeps the clock's list clean.
    stopTimer();
}

void VoPollTimer::startTimer (int intervalMs)
{
    if (intervalMs == interval.load())
        return;
    stopTimer();
    if (intervalMs <= 0)
        return;
    if (clock == nullptr)
        clock = Clock::shared (true);
    interval = intervalMs;
    clock->add (*this, intervalMs);
}

void VoPollTimer::stopTimer()
{
    if (interval.exchange (0) > 0 && clock != nullptr)
        clock->remove (*this);
}

void VoPollTimer::rest()
{
    if (clock != nullptr && interval.load() > 0)
        clock->rest (*this);
}

void VoPollTimer::wakeRestingPolls()
{
    if (auto clock = Clock::shared (false))
        clock->wake();
}

void VoPollTimer::windowBlank()
{
    if (auto clock = Clock::shared (false))
        clock->blank();
}

std::uint64_t VoPollTimer::getClockRounds()
{
    return clockRounds.load (std::memory_order_relaxed);
}

std::uint64_t VoPollTimer::getClockArmings()
{
    return clockArmings.load (std::memory_order_relaxed);
}
