// The handover of packages between the message side and the audio thread: in order, never
// lost, never both taken and taken back, and every one destroyed on the message side.
#include "core/Handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct Package
{
    explicit Package (int n) : seq (n) { ++alive; }
    ~Package() { --alive; }
    int seq;
    Package* handoverNext = nullptr;
    static inline std::atomic<int> alive { 0 };
};

using Chain = vo::Handover<Package>;
} // namespace

TEST (Handover, SendsInOrderAndTakesBackWhatWasNotTaken)
{
    {
        Chain h;
        for (int i = 0; i < 3; ++i)
            h.send (std::make_unique<Package> (i));
        auto* got = h.receive();
        ASSERT_EQ (Chain::count (got), 3);
        EXPECT_EQ (got->seq, 0);
        EXPECT_EQ (got->handoverNext->handoverNext->seq, 2);
        EXPECT_EQ (h.receive(), nullptr);

        h.send (std::make_unique<Package> (3));
        h.send (std::make_unique<Package> (4));
        Package* untaken = nullptr;
        EXPECT_EQ (h.takeBack (untaken), 2);
        EXPECT_EQ (untaken->seq, 3);
        EXPECT_FALSE (h.hasIncoming());
        Chain::destroy (untaken);

        h.giveBack (got);
        EXPECT_EQ (h.collect(), 3);
        EXPECT_EQ (Package::alive.load(), 0);

        h.send (std::make_unique<Package> (5)); // left for the destructor
    }
    EXPECT_EQ (Package::alive.load(), 0);
}

// The message side sends, now and then takes back and collects; the audio thread receives and
// gives back. Every package is either received or taken back, each once and in order.
TEST (Handover, ConcurrentSendTakeBackAndReturnLoseNothing)
{
    Chain h;
    std::atomic<bool> stop { false };
    std::atomic<int> received { 0 }, outOfOrder { 0 }, rounds { 0 };

    std::thread audio ([&] {
        int last = -1;
        while (! stop.load())
        {
            ++rounds;
            auto* chain = h.receive();
            for (auto* p = chain; p != nullptr; p = p->handoverNext)
            {
                if (p->seq <= last)
                    ++outOfOrder;
                last = p->seq;
                ++received;
            }
            h.giveBack (chain);
        }
    });

    constexpr int packages = 20000;
    int takenBack = 0, collected = 0;
    for (int i = 0; i < packages; ++i)
    {
        // Now and then the audio thread has a round or two to take what came.
        if (i % 16 == 0)
            for (const int seen = rounds.load(); rounds.load() < seen + 2;)
                std::this_thread::yield();
        h.send (std::make_unique<Package> (i));
        if (i % 7 == 3)
        {
            Package* untaken = nullptr;
            takenBack += h.takeBack (untaken);
            Chain::destroy (untaken);
        }
        if (i % 5 == 0)
            collected += h.collect();
    }
    stop = true;
    audio.join();
    Package* untaken = nullptr;
    takenBack += h.takeBack (untaken);
    Chain::destroy (untaken);
    collected += h.collect();

    EXPECT_EQ (received.load() + takenBack, packages);
    EXPECT_EQ (collected, received.load());
    EXPECT_GT (received.load(), 0);
    EXPECT_EQ (outOfOrder.load(), 0);
    EXPECT_EQ (Package::alive.load(), 0);
}
