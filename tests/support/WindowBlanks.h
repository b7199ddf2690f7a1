#pragma once

#include "MessagePump.h"

namespace vo::test
{
// Gives `count` window blanks every `periodMs` through `blank`, pumping messages between them
// (the clocks' ticks run meanwhile). Returns how many gaps between blanks came out longer than
// 25 ms on a loaded machine: after each, a clock saw the blanks stop and may arm once more.
template <typename Blank>
int giveBlanks (int count, double periodMs, Blank&& blank)
{
    const double start = juce::Time::getMillisecondCounterHiRes();
    double last = start;
    int stalls = 0;
    for (int n = 0; n < count; ++n)
    {
        const double at = start + periodMs * n;
        pumpUntil ([&] { return juce::Time::getMillisecondCounterHiRes() >= at; });
        const double now = juce::Time::getMillisecondCounterHiRes();
        stalls += now - last > 25.0 ? 1 : 0;
        last = now;
        blank();
    }
    return stalls;
}
} // namespace vo::test
