#pragma once

#include "core/MasterData.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

// The framework's own message pump (its modal loops are compiled out in this build).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vo::test
{
// Dispatches messages (timers included) on the calling message thread for `ms` milliseconds.
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

inline std::vector<int> idsOf (const vo::OrderList& list)
{
    std::array<int, (size_t) vo::OrderList::maxItems()> buffer {};
    const int n = list.read (buffer.data());
    return { buffer.begin(), buffer.begin() + n };
}

// A hub bound to its own master tree, as the processor sets it up.
struct BoundHub
{
    BoundHub() { hub->bindMasterTree (tree); }

    juce::UndoManager undoManager;
    std::unique_ptr<MasterData> hub = std::make_unique<MasterData> (&undoManager);
    juce::ValueTree tree { "mastertree" };
};
} // namespace vo::test
