// The fixed tables that the audio and message threads share: keys whose writers are gone are
// freed, so a table sized for the keys that live at one time serves any number of them over
// time, and keys that stay are never lost while others come and go on another thread.
#include "core/LockFree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using SmallTable = vo::FixedTable<vo::Relaxed<int>, 8>;

void clearSlot (vo::Relaxed<int>& s) noexcept { s = 0; }
} // namespace

// Eight keys at a time, 1000 over time: each new one finds a slot once an old one is freed,
// and a freed key is gone (not found, reads its default) while the others stay.
TEST (FixedTableRelease, FreedSlotsServeLaterKeys)
{
    SmallTable table;
    for (int key = 0; key < 1000; ++key)
    {
        if (key >= 8)
        {
            table.release (key - 8, clearSlot);
            ASSERT_FALSE (table.contains (key - 8)) << key - 8;
        }
        auto& slot = table.obtain (key);
        slot = key + 1;
        for (int k = std::max (0, key - 7); k <= key; ++k)
        {
            const auto* s = table.find (k);
            ASSERT_NE (s, nullptr) << "key " << k << " lost after key " << key << " came";
            ASSERT_EQ (s->load(), k + 1);
        }
    }
    // A released key's slot comes back cleared to its next owner.
    table.release (999, clearSlot);
    EXPECT_EQ (table.obtain (5000).load(), 0);
}

// The display values of a unit come and go as one range while another thread keeps writing
// its own keys: none of those is lost or changed.
TEST (FixedTableRelease, KeysThatStayAreKeptWhileOthersComeAndGoOnAnotherThread)
{
    vo::AtomicValueMap<int, 256> map;
    std::atomic<bool> stop { false };
    std::thread churn ([&] {
        for (int round = 0; ! stop.load(); ++round)
        {
            const int base = 100000 + (round % 50) * 100;
            for (int k = 0; k < 40; ++k)
                map.set (base + k, k + 1);
            map.release (base, base + 99);
        }
    });

    for (int pass = 0; pass < 200; ++pass)
        for (int key = 0; key < 100; ++key)
        {
            map.set (key, pass);
            ASSERT_EQ (map.get (key), pass) << "key " << key << " in pass " << pass;
        }
    stop = true;
    churn.join();
    for (int key = 0; key < 100; ++key)
        EXPECT_EQ (map.get (key), 199);
}
