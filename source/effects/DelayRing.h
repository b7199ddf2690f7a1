#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace vo::fx
{
// Short multi-channel delay memory for the inner loops of modulated delays: a power-of-two
// ring per channel, read with masked indexes. The channels share one position: frame f of
// a block (0 = its first sample) lives at base + 1 + f, so a block can run channel by
// channel; `advance` moves the base past the block.
//
// A read `delay` frames back (0 = the sample written in the same frame) interpolates
// linearly towards the older neighbour, value = a + frac x (b - a), the arithmetic of the
// framework's linear DelayLine: a line of the same maximum delay, fed the same samples,
// gives the same values.
class DelayRing
{
public:
    // Room for delays up to maxDelaySamples (limitDelay's upper limit); allocates and clears.
    void allocate (int numChannels, int maxDelaySamples)
    {
        channels = std::max (1, numChannels);
        maxDelay = (float) std::max (1, maxDelaySamples);
        length = juce::nextPowerOfTwo (std::max (1, maxDelaySamples) + 2);
        mask = length - 1;
        data.allocate ((size_t) channels * (size_t) length, true);
        base = 0;
    }

    // Silence; the position stays.
    void clear() noexcept
    {
        if (data != nullptr)
            std::memset (data.get(), 0, sizeof (float) * (size_t) channels * (size_t) length);
    }

    // A delay in samples limited to 0..maximum (NaN reads 0), split into whole frames and
    // the fraction towards the next older one.
    struct Tap
    {
        int whole;
        float frac;
    };

    Tap tap (float delay) const noexcept
    {
        delay = delay > 0.0f ? (delay < maxDelay ? delay : maxDelay) : 0.0f;
        const int whole = (int) delay;
        return { whole, delay - (float) whole };
    }

    float* channel (int ch) const noexcept { return data.get() + (size_t) ch * (size_t) length; }

    // Ring index of frame f of the current block.
    int frameIndex (int frame) const noexcept { return (base + 1 + frame) & mask; }

    // The value `t` frames back from ring index `at` of channel memory `mem`.
    float read (const float* mem, int at, Tap t) const noexcept
    {
        const float a = mem[(at - t.whole) & mask];
        const float b = mem[(at - t.whole - 1) & mask];
        return a + t.frac * (b - a);
    }

    void advance (int frames) noexcept { base = (base + frames) & mask; }

    int getNumChannels() const noexcept { return channels; }
    // Ring index = position & mask.
    int getMask() const noexcept { return mask; }
    float getMaxDelay() const noexcept { return maxDelay; }

private:
    juce::HeapBlock<float> data;
    int channels = 0;
    int length = 0;
    int mask = 0;
    int base = 0;
    float maxDelay = 0.0f;
};
} // namespace vo::fx
