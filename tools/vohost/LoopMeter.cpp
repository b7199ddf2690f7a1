/*
 * Counts the message thread's CPU time inside each message-loop pass and uses it to measure what a
 * user action costs. dispatchCounted wraps one dispatch, adds its thread CPU time to a running
 * total and notes when any pass longer than 0.3 ms ended. measureRest takes the busy share of a
 * plain loop run as the baseline. measure then runs the loop in 10 ms windows after the action
 * until eight windows in a row stay near that baseline. The totals are plain globals, so every
 * call belongs on the message thread.
 */
#include "LoopMeter.h"

#include "HostWindow.h"

#include <ctime>
#include <vector>

namespace vohost
{
namespace
{
double threadCpuMs()
{
    timespec t {};
    // The thread's own CPU clock leaves out time spent blocked waiting for a message, so an idle
    // dispatch adds almost nothing.
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1000.0 * (double) t.tv_sec + 1.0e-6 * (double) t.tv_nsec;
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

double busySoFar = 0.0;
// When the last pass that did more than a trifle of work ended (wall ms).
double lastBusyPassEnd = 0.0;
constexpr double busyPassMs = 0.3;

constexpr double windowMs = 10.0;
constexpr size_t quietWindows = 8;
constexpr double quietFactor = 1.5, quietSlackMs = 1.0;
} // namespace

bool dispatchCounted (bool returnIfNoPendingMessages)
{
    const auto start = threadCpuMs();
    const bool dispatched = juce::dispatchNextMessageOnSystemQueue (returnIfNoPendingMessages);
    const auto used = threadCpuMs() - start;
    busySoFar += used;
    if (used > busyPassMs)
        lastBusyPassEnd = nowMs();
    return dispatched;
}

double loopBusyMs() { return busySoFar; }

void ResponseMeter::measureRest (double ms)
{
    const auto busy = loopBusyMs(), start = nowMs();
    runLoopFor (ms);
    // The jmax keeps a zero or sub-millisecond wall span from dividing by nearly nothing.
    restShare = (loopBusyMs() - busy) / juce::jmax (1.0, nowMs() - start);
}

Response ResponseMeter::measure (const std::function<void()>& action, double limitMs) const
{
    const auto start = nowMs(), busyAtStart = loopBusyMs();
    action();
    // The windows after the action: when each ended, the loop's busy time up to then and when
    // its last busy pass up to then ended.
    struct Mark
    {
        double at, busy, lastBusyEnd;
    };
    std::vector<Mark> marks { { nowMs(), loopBusyMs(), lastBusyPassEnd } };
    const auto figures = [&] (const Mark& end, bool settled)
    {
        Response r;
        r.settled = settled;
        // The rest share of the elapsed time is subtracted: at a rest of 0.05 and 200 ms elapsed,
        // 10 ms goes. The result is clamped at 0.
        r.busyMs = juce::jmax (0.0, end.busy - busyAtStart - restShare * (end.at - start));
        r.spanMs = juce::jmax (0.0, (settled ? end.lastBusyEnd : end.at) - start);
        return r;
    };
    for (;;)
    {
        if (marks.size() > quietWindows)
        {
            // With more than eight marks, `from` is the mark eight windows (about 80 ms) before
            // the newest one.
            const auto& from = marks[marks.size() - 1 - quietWindows];
            const auto& to = marks.back();
            // At a rest of 0.05 over 80 ms, the spell may hold 1.5 × 0.05 × 80 + 1 = 7 ms of busy
            // time.
            if (to.busy - from.busy <= quietFactor * restShare * (to.at - from.at) + quietSlackMs)
                return figures (from, true);
        }
        if (marks.back().at - start > limitMs)
            return figures (marks.back(), false);
        runLoopFor (windowMs);
        marks.push_back ({ nowMs(), loopBusyMs(), lastBusyPassEnd });
    }
}
} // namespace vohost
