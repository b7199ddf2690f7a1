/*
 * Tests the single-producer single-consumer queue. A capacity-4 queue fills, refuses a fifth push
 * and drains in order. Then one thread hands 20000 owned ints to the test thread, which must
 * receive them in order with nothing lost.
 */
#include "core/SpscQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST (SpscQueueTest, FillsToCapacityThenRefusesAndDrainsInOrder)
{
    vo::SpscQueue<int, 4> q;
    EXPECT_TRUE (q.isEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (q.push (int (i)));
    EXPECT_FALSE (q.push (99));
    EXPECT_EQ (q.freeSpace(), 0u);
    for (int i = 0; i < 4; ++i)
    {
        int v = -1;
        ASSERT_TRUE (q.pop (v));
        EXPECT_EQ (v, i);
    }
    int v;
    EXPECT_FALSE (q.pop (v));
}

TEST (SpscQueueTest, HandsOwnershipAcrossThreadsWithoutLoss)
{
    vo::SpscQueue<std::unique_ptr<int>, 8> q;
    constexpr int count = 20000;
    std::thread producer ([&] {
        for (int i = 0; i < count; ++i)
        {
            auto p = std::make_unique<int> (i);
            while (! q.push (std::move (p)))
                std::this_thread::yield();
        }
    });
    long long sum = 0;
    int received = 0;
    while (received < count)
    {
        std::unique_ptr<int> p;
        if (q.pop (p))
        {
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (*p, received);
            sum += *p;
            ++received;
        }
    }
    producer.join();
    // The sum of 0..19999 is 20000 × 19999 / 2 = 199990000.
    EXPECT_EQ (sum, (long long) count * (count - 1) / 2);
}
