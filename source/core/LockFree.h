#pragma once

// Containers shared between the audio thread and the message thread.
// None of them allocates after construction and none of them takes a lock,
// so either side may use them at any time.

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace vo
{

// A relaxed atomic with value semantics, so that records holding many of them
// stay copyable and read like plain fields.
template <typename T>
class Relaxed
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "needs a lock-free atomic");

    constexpr Relaxed() noexcept : v (T {}) {}
    constexpr Relaxed (T x) noexcept : v (x) {}
    Relaxed (const Relaxed& o) noexcept : v (o.load()) {}
    Relaxed& operator= (const Relaxed& o) noexcept { store (o.load()); return *this; }
    Relaxed& operator= (T x) noexcept { store (x); return *this; }

    T load() const noexcept { return v.load (std::memory_order_relaxed); }
    void store (T x) noexcept { v.store (x, std::memory_order_relaxed); }
    operator T() const noexcept { return load(); }
    T exchange (T x) noexcept { return v.exchange (x, std::memory_order_acq_rel); }

private:
    std::atomic<T> v;
};

//==============================================================================
// Fixed-capacity table from int keys to slots (open addressing, linear probing). Keys are
// claimed with a CAS; lookups never insert, `obtain` inserts. When the table is full,
// `obtain` hands out a shared overflow slot: writes to it are lost, reads of missing keys see
// the slot's default.
//
// `release` frees a key whose writers are gone (the unit that wrote it has been destroyed):
// its slot is cleared and marked free (a tombstone that probing passes over and a later
// `obtain` takes again), so a table sized for the keys that live at one time serves any
// number of them over time. A reader that found a slot before its key was released may read
// the next owner's data once; `holds` tells it whether the slot still belongs to its key.
// A release never races with a writer of the same key; claims of other keys may run
// alongside on any thread.
template <typename Slot, int Capacity>
class FixedTable
{
public:
    static_assert ((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
    static constexpr int emptyKey = INT_MIN;
    static constexpr int freedKey = INT_MIN + 1; // a tombstone: the key was released

    FixedTable() noexcept
    {
        for (auto& k : keys)
            k.store (emptyKey, std::memory_order_relaxed);
    }

    FixedTable (const FixedTable&) = delete;
    FixedTable& operator= (const FixedTable&) = delete;

    const Slot* find (int key) const noexcept
    {
        if (! isKey (key))
            return nullptr;

        for (int i = 0, h = hash (key); i < Capacity; ++i, h = (h + 1) & (Capacity - 1))
        {
            const int k = keys[(size_t) h].load (std::memory_order_acquire);
            if (k == key)
                return &slots[(size_t) h];
            if (k == emptyKey)
                return nullptr;
        }
        return nullptr;
    }

    Slot* find (int key) noexcept { return const_cast<Slot*> (std::as_const (*this).find (key)); }

    Slot& obtain (int key) noexcept
    {
        if (auto* slot = find (key)) // the common case: the key is there
            return *slot;
        return claim (key);
    }

    bool contains (int key) const noexcept { return find (key) != nullptr; }

    // Clears the key's slot (clear (slot)) and frees it. Only once no writer of the key is left.
    template <typename Clear>
    void release (int key, Clear&& clear) noexcept
    {
        if (! isKey (key))
            return;
        for (int i = 0, h = hash (key); i < Capacity; ++i, h = (h + 1) & (Capacity - 1))
        {
            const int k = keys[(size_t) h].load (std::memory_order_acquire);
            if (k == emptyKey)
                return;
            if (k == key)
            {
                clear (slots[(size_t) h]);
                keys[(size_t) h].store (freedKey, std::memory_order_release);
            }
        }
    }

    // The slot (found for `key`) still belongs to it.
    bool holds (const Slot* slot, int key) const noexcept
    {
        if (slot < slots.data() || slot >= slots.data() + Capacity)
            return false;
        return keys[(size_t) (slot - slots.data())].load (std::memory_order_acquire) == key;
    }

    // Visits every claimed key; the visitor gets (key, slot).
    template <typename Fn>
    void forEach (Fn&& fn) const
    {
        for (size_t i = 0; i < (size_t) Capacity; ++i)
        {
            const int k = keys[i].load (std::memory_order_acquire);
            if (isKey (k))
                fn (k, slots[i]);
        }
    }

    static constexpr int capacity() noexcept { return Capacity; }

private:
    // Inserts a key that was not there: the first freed slot on its way, else the empty one
    // that ends it. A claim that loses its CAS looks again from the start (a bounded number of
    // times: the audio thread obtains too).
    Slot& claim (int key) noexcept
    {
        if (! isKey (key))
            return overflow;

        for (int attempt = 0; attempt < 8; ++attempt)
        {
            int freed = -1;
            int h = hash (key);
            int i = 0;
            for (; i < Capacity; ++i, h = (h + 1) & (Capacity - 1))
            {
                const int k = keys[(size_t) h].load (std::memory_order_acquire);
                if (k == key)
                    return slots[(size_t) h];
                if (k == freedKey && freed < 0)
                    freed = h;
                if (k == emptyKey)
                    break;
            }
            const int at = freed >= 0 ? freed : (i < Capacity ? h : -1);
            if (at < 0)
                return overflow;
            int expected = freed >= 0 ? freedKey : emptyKey;
            if (keys[(size_t) at].compare_exchange_strong (expected, key, std::memory_order_acq_rel))
                return slots[(size_t) at];
        }
        return overflow;
    }

    static bool isKey (int key) noexcept { return key != emptyKey && key != freedKey; }

    static int hash (int key) noexcept
    {
        auto x = (uint32_t) key;
        x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
        return (int) (x & (uint32_t) (Capacity - 1));
    }

    std::array<std::atomic<int>, (size_t) Capacity> keys;
    std::array<Slot, (size_t) Capacity> slots {};
    Slot overflow {};
};

//==============================================================================
// Int -> scalar map: the form of the modulation bus and the display maps.
// `get` reads without inserting (a missing key reads 0), `set` inserts on first use.
template <typename T, int Capacity>
class AtomicValueMap
{
public:
    T get (int key) const noexcept
    {
        if (auto* s = table.find (key))
        {
            const T v = s->load();
            if (table.holds (s, key)) // not released (and taken by another key) meanwhile
                return v;
        }
        return T {};
    }

    void set (int key, T value) noexcept { table.obtain (key).store (value); }

    // Frees keys lo..hi whose writers are gone (see FixedTable::release).
    void release (int lo, int hi) noexcept
    {
        for (int key = lo; key <= hi; ++key)
            table.release (key, [] (Relaxed<T>& s) noexcept { s.store (T {}); });
    }

    // Creates the key (reading 0) when missing, so that a later writer and reader agree on it.
    void touch (int key) noexcept { table.obtain (key); }

    bool contains (int key) const noexcept { return table.contains (key); }

    // Sets every existing entry back to zero (keys stay).
    void zeroAll() noexcept
    {
        table.forEach ([] (int, const Relaxed<T>& s) { const_cast<Relaxed<T>&> (s).store (T {}); });
    }

    template <typename Fn>
    void forEach (Fn&& fn) const { table.forEach ([&] (int k, const Relaxed<T>& s) { fn (k, s.load()); }); }

private:
    FixedTable<Relaxed<T>, Capacity> table;
};

//==============================================================================
// A fixed-size array published by one writer and read by any reader through a sequence
// counter. Neither side waits: a read that overlaps a write reports failure and the
// reader tries again later (the audio thread at its next block).
template <typename T, int MaxItems>
class SeqBuffer
{
public:
    static_assert (std::is_trivially_copyable_v<T>);

    // Writer only: no items.
    void clear() noexcept { write (nullptr, 0); }

    // Writer only. Items past MaxItems are dropped.
    void write (const T* items, int count) noexcept
    {
        count = count < 0 ? 0 : (count > MaxItems ? MaxItems : count);
        const auto s = seq.load (std::memory_order_relaxed);
        seq.store (s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        for (int i = 0; i < count; ++i)
            storeItem (i, items[i]);
        size.store (count, std::memory_order_relaxed);
        seq.store (s + 2, std::memory_order_release);
    }

    // Returns false (and leaves `out` in an unspecified state) when a write overlapped.
    bool tryRead (T* out, int& count) const noexcept
    {
        const auto s0 = seq.load (std::memory_order_acquire);
        if (s0 & 1u)
            return false;
        const int n = size.load (std::memory_order_relaxed);
        for (int i = 0; i < n; ++i)
            out[i] = loadItem (i);
        std::atomic_thread_fence (std::memory_order_acquire);
        if (seq.load (std::memory_order_relaxed) != s0)
            return false;
        count = n;
        return true;
    }

    // For non-real-time readers: retries until a consistent copy is read.
    int read (T* out) const noexcept
    {
        int n = 0;
        while (! tryRead (out, n)) {}
        return n;
    }

    uint32_t version() const noexcept { return seq.load (std::memory_order_acquire); }
    static constexpr int maxItems() noexcept { return MaxItems; }

private:
    // Items are copied word by word through relaxed atomics so that a torn read is
    // defined behaviour (and detected by the counter).
    static constexpr size_t wordsPerItem = (sizeof (T) + sizeof (uint32_t) - 1) / sizeof (uint32_t);

    void storeItem (int i, const T& item) noexcept
    {
        uint32_t tmp[wordsPerItem] {};
        std::memcpy (tmp, &item, sizeof (T));
        for (size_t w = 0; w < wordsPerItem; ++w)
            words[(size_t) i * wordsPerItem + w].store (tmp[w], std::memory_order_relaxed);
    }

    T loadItem (int i) const noexcept
    {
        uint32_t tmp[wordsPerItem];
        for (size_t w = 0; w < wordsPerItem; ++w)
            tmp[w] = words[(size_t) i * wordsPerItem + w].load (std::memory_order_relaxed);
        T item;
        std::memcpy (&item, tmp, sizeof (T));
        return item;
    }

    std::atomic<uint32_t> seq { 0 };
    std::atomic<int> size { 0 };
    std::array<std::atomic<uint32_t>, (size_t) MaxItems * wordsPerItem> words {};
};

} // namespace vo
