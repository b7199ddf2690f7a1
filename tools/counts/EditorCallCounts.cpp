// Call counting for the editor's cost benchmark, linked into the plug-in only in a build made
// with VO_GUI_CALL_COUNTS=ON, whose editor sources are compiled with -finstrument-functions:
// every entry into one of their functions lands here and is counted by the function's
// address. Our host reads the counts (vo_editor_call_counts) and names the functions from the
// bundle's symbol table, so the timer callbacks and paints of each class can be counted while
// the editor runs. Nothing here is in a normal build.
#include <atomic>
#include <cstdint>

namespace
{
constexpr std::size_t tableSize = 1u << 16; // distinct functions; later ones go uncounted

struct Entry
{
    std::atomic<const void*> function { nullptr };
    std::atomic<std::uint64_t> calls { 0 };
};

Entry table[tableSize];

__attribute__ ((no_instrument_function)) void count (const void* fn) noexcept
{
    auto h = (std::size_t) (((std::uintptr_t) fn >> 4) * 0x9E3779B97F4A7C15ull);
    for (std::size_t probe = 0; probe < tableSize; ++probe)
    {
        auto& e = table[(h + probe) & (tableSize - 1)];
        const void* seen = e.function.load (std::memory_order_acquire);
        if (seen == nullptr)
        {
            const void* expected = nullptr;
            if (e.function.compare_exchange_strong (expected, fn, std::memory_order_acq_rel))
                seen = fn;
            else
                seen = expected;
        }
        if (seen == fn)
        {
            e.calls.fetch_add (1, std::memory_order_relaxed);
            return;
        }
    }
}
} // namespace

extern "C"
{
__attribute__ ((no_instrument_function)) void __cyg_profile_func_enter (void* fn, void*)
{
    count (fn);
}

__attribute__ ((no_instrument_function)) void __cyg_profile_func_exit (void*, void*) {}

// Calls `each` once per counted function with its address and its calls so far.
__attribute__ ((visibility ("default"), no_instrument_function)) int
    vo_editor_call_counts (void (*each) (const void* function, unsigned long long calls, void* context), void* context)
{
    int n = 0;
    for (auto& e : table)
        if (const void* fn = e.function.load (std::memory_order_acquire))
        {
            each (fn, (unsigned long long) e.calls.load (std::memory_order_relaxed), context);
            ++n;
        }
    return n;
}
}
