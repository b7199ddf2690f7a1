#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace vo
{
// Lock-free single-producer single-consumer queue of fixed capacity. Neither side waits
// or allocates: push fails when full, pop fails when empty. With T = std::unique_ptr<X>
// it hands ownership of objects built on one thread to another: the message thread
// builds and prepares, the audio thread swaps them in, and hands what it took out back
// through a second queue so that the message thread destroys it.
template <typename T, size_t Capacity>
class SpscQueue
{
public:
    static_assert (Capacity >= 2);

    bool push (T&& item) noexcept
    {
        const auto w = writePos.load (std::memory_order_relaxed);
        const auto next = (w + 1) % (Capacity + 1);
        if (next == readPos.load (std::memory_order_acquire))
            return false;
        items[w] = std::move (item);
        writePos.store (next, std::memory_order_release);
        return true;
    }

    bool pop (T& out) noexcept
    {
        const auto r = readPos.load (std::memory_order_relaxed);
        if (r == writePos.load (std::memory_order_acquire))
            return false;
        out = std::move (items[r]);
        items[r] = T {};
        readPos.store ((r + 1) % (Capacity + 1), std::memory_order_release);
        return true;
    }

    bool isEmpty() const noexcept
    {
        return readPos.load (std::memory_order_acquire) == writePos.load (std::memory_order_acquire);
    }

    // Free places as seen by the producer.
    size_t freeSpace() const noexcept
    {
        const auto w = writePos.load (std::memory_order_relaxed);
        const auto r = readPos.load (std::memory_order_acquire);
        const auto used = (w + Capacity + 1 - r) % (Capacity + 1);
        return Capacity - used;
    }

private:
    std::array<T, Capacity + 1> items {};
    std::atomic<size_t> readPos { 0 }, writePos { 0 };
};
} // namespace vo
