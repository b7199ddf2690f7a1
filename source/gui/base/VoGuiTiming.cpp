#include "VoGuiTiming.h"

#include "core/PollClock.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>

namespace
{
using vo::nowNs;

std::atomic<std::uint64_t> descriptorArmings { 0 };
} // namespace

//==============================================================================
bool VoGuiTiming::isShowing (const juce::Component& c)
{
    const auto* top = &c;
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (! p->isVisible())
            return false;
        top = p;
    }
    auto* peer = top->getPeer();
    if (peer == nullptr)
        return false;

    // The windows asked lately (an editor has one, a menu or a dialogue another).
    struct Asked
    {
        const juce::ComponentPeer* peer;
        bool minimised;
        juce::uint32 at;
    };
    static std::vector<Asked> asked;
    const auto now = juce::Time::getMillisecondCounter();
    asked.erase (std::remove_if (asked.begin(), asked.end(), [now] (const Asked& a) { return now - a.at >= minimisedCheckMs; }),
                 asked.end());
    for (const auto& a : asked)
        if (a.peer == peer)
            return ! a.minimised;
    const bool minimised = peer->isMinimised();
    asked.push_back ({ peer, minimised, now });
    return ! minimised;
}

//==============================================================================
class VoSharedTimer::Clocks : public std::enable_shared_from_this<VoSharedTimer::Clocks>
{
public:
    Clocks()
    {
        // The descriptor needs the message thread's event loop, which exists with the message manager.
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;
        fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd >= 0)
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int) { round(); });
    }

    ~Clocks()
    {
        if (fd < 0)
            return;
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
    }

    void add (VoSharedTimer& t)
    {
        auto& clock = clockOf (t.interval);
        clock.followers.add (&t);
        if (clock.running)
            return;
        clock.running = true;
        if (fd < 0)
        {
            clock.startTimer (clock.ms);
            return;
        }
        const auto now = nowNs();
        clock.due = now + clock.periodNs();
        const auto at = heldOff (clock.due, now);
        if (! inRound && (armedNs == 0 || at < armedNs))
            arm (at);
    }

    // A vertical blank of an editor's window: the clocks due by the middle of the next blank
    // tick now, and the descriptor waits until the blanks' grace after the next falls due.
    void blank()
    {
        if (fd < 0 || inRound)
            return;
        const auto keepAlive = shared_from_this();
        const auto now = nowNs();
        blanks.blankAt (now);
        tickDue (now, blanks.periodNs / 2);
        armNext (now);
    }

    void remove (VoSharedTimer& t)
    {
        const auto found = byInterval.find (t.interval);
        if (found == byInterval.end())
            return;
        auto& clock = *found->second;
        clock.followers.remove (&t);
        if (! clock.followers.isEmpty())
            return;
        clock.running = false;
        clock.stopTimer();
        // The descriptor stays armed: a round with nothing due only arms it again.
    }

private:
    struct Clock : private juce::Timer
    {
        explicit Clock (int intervalMs) : ms (intervalMs) {}
        ~Clock() override { stopTimer(); }

        std::int64_t periodNs() const noexcept { return (std::int64_t) ms * 1'000'000; }

        // A follower that stops, starts or goes during the round is safe: the list's
        // iteration takes removals.
        void tick() { followers.call ([] (VoSharedTimer& t) { t.timerCallback(); }); }

        using juce::Timer::startTimer;
        using juce::Timer::stopTimer;

        const int ms;
        juce::ListenerList<VoSharedTimer> followers;
        bool running = false;
        std::int64_t due = 0; // the next tick, on the clock's own phase

    private:
        // Without the descriptor: the framework's timer.
        void timerCallback() override { tick(); }
    };

    Clock& clockOf (int ms)
    {
        auto& clock = byInterval[ms];
        if (clock == nullptr)
            clock = std::make_unique<Clock> (ms);
        return *clock;
    }

    // The descriptor fired: every clock due by now, or within a millisecond (the framework's
    // timers' own resolution), ticks in this round.
    void round()
    {
        // A tick may delete the last shared timer, and with it these clocks: they last the round.
        const auto keepAlive = shared_from_this();
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto got = ::read (fd, &expirations, sizeof (expirations));
        armedNs = 0;
        const auto now = nowNs();
        tickDue (now, mergeNs);
        armNext (now);
    }

    // Every clock due by `now` + `aheadNs` ticks; each then waits for its next tick on its own
    // phase, skipping the ones it missed while the message thread was busy.
    void tickDue (std::int64_t now, std::int64_t aheadNs)
    {
        std::vector<Clock*> dueNow;
        dueNow.reserve (byInterval.size());
        for (auto& entry : byInterval)
        {
            auto& clock = *entry.second;
            if (! clock.running || clock.due > now + aheadNs)
                continue;
            const auto period = clock.periodNs();
            clock.due += period * (1 + std::max<std::int64_t> (0, (now - clock.due) / period));
            dueNow.push_back (&clock);
        }

        inRound = true;
        for (auto* clock : dueNow)
            clock->tick();
        inRound = false;
    }

    // Arms the descriptor for the next clock due (put off while blanks come).
    void armNext (std::int64_t now)
    {
        std::int64_t next = 0;
        for (auto& entry : byInterval)
            if (entry.second->running && (next == 0 || entry.second->due < next))
                next = entry.second->due;
        if (next != 0 && heldOff (next, now) != armedNs)
            arm (heldOff (next, now));
    }

    // While blanks come, the descriptor waits for the blanks' grace after the tick falls due: a
    // blank ticks the clocks before it fires, unless the blanks stopped. The grace is fixed, so
    // a blank that ticked nothing leaves the descriptor as it is.
    std::int64_t heldOff (std::int64_t atNs, std::int64_t now) const noexcept
    {
        return blanks.coming (now) ? vo::BlankPeriod::standByFor (atNs) : atNs;
    }

    void arm (std::int64_t atNs)
    {
        itimerspec spec {};
        spec.it_value.tv_sec = (time_t) (atNs / 1'000'000'000);
        spec.it_value.tv_nsec = (long) (atNs % 1'000'000'000);
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
            spec.it_value.tv_nsec = 1; // zero would disarm it
        if (::timerfd_settime (fd, TFD_TIMER_ABSTIME, &spec, nullptr) == 0)
        {
            armedNs = atNs;
            descriptorArmings.fetch_add (1, std::memory_order_relaxed);
        }
    }

    static constexpr std::int64_t mergeNs = 1'000'000;

    int fd = -1;
    std::int64_t armedNs = 0;              // when the descriptor fires next (0: not armed)
    vo::BlankPeriod blanks;
    bool inRound = false;
    std::map<int, std::unique_ptr<Clock>> byInterval; // clocks are kept once made: a round holds pointers
};

//==============================================================================
std::uint64_t VoSharedTimer::getDescriptorArmings()
{
    return descriptorArmings.load (std::memory_order_relaxed);
}

std::shared_ptr<VoSharedTimer::Clocks> VoSharedTimer::sharedClocks()
{
    // One set for the process while any shared timer exists.
    static std::mutex lock;
    static std::weak_ptr<Clocks> current;
    const std::scoped_lock sl (lock);
    auto clocks = current.lock();
    if (clocks == nullptr)
    {
        clocks = std::make_shared<Clocks>();
        current = clocks;
    }
    return clocks;
}

VoSharedTimer::WindowBlanks::WindowBlanks (juce::Component& window)
    : clocks (sharedClocks()), attachment (&window, [this] { blanked(); })
{
}

VoSharedTimer::WindowBlanks::~WindowBlanks() = default;

void VoSharedTimer::WindowBlanks::blanked()
{
    clocks->blank();
    VoPollTimer::windowBlank(); // the processor's polls tick in the blanks too
}

void VoSharedTimer::add()
{
    clocks->add (*this);
}

void VoSharedTimer::remove()
{
    clocks->remove (*this);
}
