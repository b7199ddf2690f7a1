#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace vo::fx
{
// Short multi-channel delay memory whose reads find both their samples side by side: a
// power-of-two ring per channel read with masked indexes, and in front of index 0 a guard
// slot that holds a copy of the last index, so that the two neighbours of a read (index j
// and the older j - 1) always lie next to each other. The channels share one position:
// frame f of a block (0 = its first) lives at base + 1 + f; `advance` moves past the block.
class GuardedRing
{
public:
    // Room for reads up to maxDelay frames back (and the older neighbour) while up to `ahead`
    // frames after the one read are already written; allocates and clears.
    void allocate (int numChannels, int maxDelay, int ahead = 0)
    {
        channels = std::max (1, numChannels);
        const int length = (int) juce::nextPowerOfTwo (std::max (1, maxDelay) + 2 + std::max (0, ahead));
        mask = length - 1;
        stride = length + 4;
        data.allocate ((size_t) channels * (size_t) stride, true);
        base = 0;
    }

    // Silence; the position stays.
    void clear() noexcept
    {
        if (data != nullptr)
            std::memset (data.get(), 0, sizeof (float) * (size_t) channels * (size_t) stride);
    }

    float* channel (int ch) const noexcept { return data.get() + (size_t) ch * (size_t) stride + 1; }
    int getNumChannels() const noexcept { return channels; }
    int getMask() const noexcept { return mask; }
    // Ring index of frame f of the current block.
    int frame (int f) const noexcept { return (base + 1 + f) & mask; }
    void advance (int frames) noexcept { base = (base + frames) & mask; }

    // After writes: index -1 takes the last index again.
    void mirror (float* mem) const noexcept { mem[-1] = mem[mask]; }
    // One sample into index `at`, the guard slot kept.
    void write (float* mem, int at, float x) const noexcept
    {
        mem[at] = x;
        if (at == mask)
            mem[-1] = x;
    }

    // The value frac of the way from index j towards the older index j - 1.
    static float pair (const float* mem, int j, float frac) noexcept
    {
        const float* p = mem + j;
        return p[0] + frac * (p[-1] - p[0]);
    }
    // `whole` frames back from index `at`, interpolated by `frac` towards the older
    // neighbour: the framework's linear DelayLine arithmetic.
    float read (const float* mem, int at, int whole, float frac) const noexcept { return pair (mem, (at - whole) & mask, frac); }

private:
    juce::HeapBlock<float> data;
    int channels = 1, stride = 0, mask = 0, base = 0;
};
} // namespace vo::fx
