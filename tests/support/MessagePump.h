#pragma once

#include <juce_events/juce_events.h>

#include <memory>

// The framework's own message pump (its modal loops are compiled out in this build).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vo::test
{
// Dispatches messages (timers and async calls included) on the calling message thread
// for `ms` milliseconds. Only where the time itself is what a test is about (a held button,
// a quiet spell); to wait for something, pumpUntil.
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// How long a test waits for a condition before it gives up: generous, since CI machines are
// busy and a step due in milliseconds may come seconds late.
inline constexpr int waitTimeoutMs = 20000;

// Dispatches messages until `done` holds or `timeoutMs` has passed; returns `done`. Tests wait
// with this for the condition they check, never for a fixed time. A costly check (rendering
// audio, preparing a plug-in) is made at most every `checkEveryMs`.
template <typename Predicate>
bool pumpUntil (Predicate&& done, int timeoutMs = waitTimeoutMs, int checkEveryMs = 0)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    auto nextCheck = juce::Time::getMillisecondCounterHiRes();
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (now >= nextCheck)
        {
            if (done())
                return true;
            nextCheck = juce::Time::getMillisecondCounterHiRes() + checkEveryMs;
        }
        if (now > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
}

// Dispatches messages until every timer and delayed call that falls due within `ms` from now
// has run: a delayed call of its own, due after them, has come (the framework calls timers in
// the order they fall due). For checks that something did not happen by then.
inline bool pumpPastDelay (int ms, int timeoutMs = waitTimeoutMs)
{
    auto due = std::make_shared<bool> (false);
    juce::Timer::callAfterDelay (ms, [due] { *due = true; });
    return pumpUntil ([due] { return *due; }, timeoutMs + ms);
}

// Dispatches what is queued now (async updates, posted calls), without waiting for timers.
inline void pumpPending()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace vo::test
