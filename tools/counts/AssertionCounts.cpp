// The failed assertions of the monkey test's bundle, by file and line, for our host to read
// (vo_assertion_sites). An assertion may fail on any thread, the audio thread included: the
// record takes no lock and allocates nothing. Nothing here is in a normal build.
#include "AssertionCounts.h"

#include <atomic>
#include <cstdint>

namespace
{
constexpr int maxSites = 256; // distinct places; later ones are counted in the total only

struct Site
{
    std::atomic<const char*> file { nullptr };
    std::atomic<int> line { 0 };
    std::atomic<std::uint64_t> hits { 0 };
};

Site sites[maxSites];
std::atomic<int> used { 0 };
std::atomic<std::uint64_t> total { 0 };
} // namespace

extern "C"
{
void vo_note_assertion (const char* file, int line)
{
    total.fetch_add (1, std::memory_order_relaxed);
    for (;;)
    {
        const int n = used.load (std::memory_order_acquire);
        for (int i = 0; i < n; ++i)
            if (sites[i].file.load (std::memory_order_acquire) == file && sites[i].line.load (std::memory_order_relaxed) == line)
            {
                sites[i].hits.fetch_add (1, std::memory_order_relaxed);
                return;
            }
        if (n >= maxSites)
            return;
        // A new place: a slot is claimed by one increment, so no two threads fill the same one.
        // A place met on two threads at once may take two slots; the host adds them up.
        int expected = n;
        if (used.compare_exchange_strong (expected, n + 1, std::memory_order_acq_rel))
        {
            sites[n].line.store (line, std::memory_order_relaxed);
            sites[n].hits.store (1, std::memory_order_relaxed);
            sites[n].file.store (file, std::memory_order_release);
            return;
        }
    }
}

// Calls `each` once per place an assertion failed at, with its hit count; returns the total
// number of failed assertions.
__attribute__ ((visibility ("default"))) unsigned long long
    vo_assertion_sites (void (*each) (const char* file, int line, unsigned long long hits, void* context), void* context)
{
    const int n = used.load (std::memory_order_acquire);
    for (int i = 0; i < n && i < maxSites; ++i)
        if (const char* file = sites[i].file.load (std::memory_order_acquire))
            each (file, sites[i].line.load (std::memory_order_relaxed), sites[i].hits.load (std::memory_order_relaxed), context);
    return total.load (std::memory_order_relaxed);
}
}
