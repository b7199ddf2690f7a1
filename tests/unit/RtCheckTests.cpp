// The real-time check must see what it claims to see, or every test that relies on it
// passes for nothing.
#include "RtCheck.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
// Keeps the compiler from eliding an allocation whose result is never used.
template <typename T>
void escape (T* p)
{
    asm volatile ("" : : "g"(p) : "memory");
}
} // namespace

TEST (RtCheck, CountsAllocationsLocksAndWaitsOnTheArmedThreadOnly)
{
    using vo::test::ScopedRtCheck;

    {
        ScopedRtCheck check;
        auto* p = std::malloc (32);
        escape (p);
        std::free (p);
        auto* q = new int (3);
        escape (q);
        delete q;
        std::vector<float> v (100);
        escape (v.data());
        const auto c = check.stop();
        EXPECT_EQ (c.allocations, 3);
        EXPECT_EQ (c.deallocations, 2); // the vector is still alive
    }
    {
        std::mutex m;
        juce::CriticalSection cs;
        ScopedRtCheck check;
        m.lock();
        m.unlock();
        {
            const juce::ScopedLock sl (cs);
        }
        std::this_thread::sleep_for (std::chrono::microseconds (10));
        const auto c = check.stop();
        EXPECT_EQ (c.locks, 2);
        EXPECT_GE (c.blockingCalls, 1);
        EXPECT_EQ (c.allocations, 0);
    }
    {
        // Another thread's allocations are not counted.
        std::atomic<bool> go { false }, done { false };
        std::thread worker ([&] {
            while (! go.load()) {}
            auto* w = new char[64];
            escape (w);
            delete[] w;
            done = true;
        });
        ScopedRtCheck check;
        go = true;
        while (! done.load()) {}
        const auto c = check.stop();
        worker.join();
        EXPECT_EQ (c.total(), 0);
    }
}
