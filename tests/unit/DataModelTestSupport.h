#pragma once

#include "core/MasterData.h"

#include "MessagePump.h"

#include <memory>
#include <vector>

namespace vo::test
{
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
