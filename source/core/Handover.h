#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace vo
{
// Hands packages built on the message side (one thread at a time, behind the sender's own
// lock) to the audio thread and back, with no capacity: the packages chain through their own
// `handoverNext` pointer, so neither side allocates, waits or drops one.
//
// - send (message side): the package goes behind those the audio thread has not taken yet.
// - takeBack (message side): the packages the audio thread has not taken yet come back, oldest
//   first, to be destroyed on the message side or replaced by a newer package that makes them
//   pointless (a load's package replaces every one before it).
// - receive (audio thread): every package sent since, oldest first, as one chain.
// - giveBack (audio thread): spent packages go back; collect (message side) destroys them.
//
// The package waiting to be taken is one atomic pointer that each side exchanges: whoever takes
// it owns it, so a package is either taken by the audio thread or taken back, never both. The
// spent packages form a stack that the audio thread pushes onto and the message side empties
// whole (no pop of single items, so no ABA).
template <typename Package>
class Handover
{
public:
    Handover() = default;
    Handover (const Handover&) = delete;
    Handover& operator= (const Handover&) = delete;

    // Whatever is still on its way or spent is destroyed with the handover (audio has stopped).
    ~Handover()
    {
        destroy (incoming.exchange (nullptr, std::memory_order_acquire));
        destroy (spent.exchange (nullptr, std::memory_order_acquire));
    }

    // Message side.
    void send (std::unique_ptr<Package> package) noexcept
    {
        if (package == nullptr)
            return;
        package->handoverNext = nullptr;
        auto* chain = incoming.exchange (nullptr, std::memory_order_acquire);
        append (chain, package.release());
        incoming.store (chain, std::memory_order_release);
    }

    // Message side: the packages not taken yet, oldest first (their chain owned by the caller:
    // pass it to destroy, or take its packages apart). Returns how many.
    int takeBack (Package*& chain) noexcept
    {
        chain = incoming.exchange (nullptr, std::memory_order_acquire);
        return count (chain);
    }

    // Message side: destroys the packages not taken yet; returns how many there were.
    int dropUntaken()
    {
        Package* chain = nullptr;
        const int n = takeBack (chain);
        destroy (chain);
        return n;
    }

    // Message side: destroys the spent packages; returns how many there were.
    int collect()
    {
        auto* chain = spent.exchange (nullptr, std::memory_order_acquire);
        const int n = count (chain);
        destroy (chain);
        return n;
    }

    // Audio thread: every package sent since the last call, oldest first (nullptr: none).
    Package* receive() noexcept { return incoming.exchange (nullptr, std::memory_order_acquire); }

    // Audio thread: whether a package waits to be taken.
    bool hasIncoming() const noexcept { return incoming.load (std::memory_order_acquire) != nullptr; }

    // Audio thread: a chain of spent packages goes back (never destroyed here).
    void giveBack (Package* chain) noexcept
    {
        if (chain == nullptr)
            return;
        auto* last = chain;
        while (last->handoverNext != nullptr)
            last = last->handoverNext;
        auto* top = spent.load (std::memory_order_relaxed);
        do
            last->handoverNext = top;
        while (! spent.compare_exchange_weak (top, chain, std::memory_order_release, std::memory_order_relaxed));
    }

    // Either side, on chains it owns.
    static void append (Package*& chain, Package* more) noexcept
    {
        if (chain == nullptr)
        {
            chain = more;
            return;
        }
        auto* last = chain;
        while (last->handoverNext != nullptr)
            last = last->handoverNext;
        last->handoverNext = more;
    }

    static int count (const Package* chain) noexcept
    {
        int n = 0;
        for (; chain != nullptr; chain = chain->handoverNext)
            ++n;
        return n;
    }

    static void destroy (Package* chain)
    {
        while (chain != nullptr)
        {
            auto* package = chain;
            chain = package->handoverNext;
            delete package;
        }
    }

private:
    std::atomic<Package*> incoming { nullptr }, spent { nullptr };
};
} // namespace vo
