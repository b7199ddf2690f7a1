#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

// A delay of a whole number of samples on up to two channels, for blocks: the block goes
// into a power-of-two ring and comes out `delay` samples later, as block copies. The same
// output as the framework's delay lines at a whole-sample delay, without their per-sample
// work. Memory is sized in prepare; a delay above the maximum is limited to it.
class WholeSampleDelay
{
public:
    explicit WholeSampleDelay (int maxDelay) : maxDelaySamples (std::max (0, maxDelay)) {}

    // Holds delays up to the maximum for blocks of up to maxBlock samples (allocates).
    void prepare (int numChannels, int maxBlock)
    {
        size = juce::nextPowerOfTwo (maxDelaySamples + std::max (1, maxBlock) + 1);
        ring.setSize (std::clamp (numChannels, 1, 2), size);
        reset();
    }

    void reset() noexcept
    {
        ring.clear();
        writePos = 0;
    }

    void setDelay (int samples) noexcept { delay = std::clamp (samples, 0, maxDelaySamples); }
    int getDelay() const noexcept { return delay; }

    // n samples of each channel from `in` into the ring, and the samples `delay` earlier out
    // to `out` (which may be `in`). n is at most the prepared block length.
    void process (const float* const* in, float* const* out, int numChannels, int n) noexcept
    {
        if (size == 0 || n > size)
            return;
        const int channels = std::min (numChannels, ring.getNumChannels());
        const int mask = size - 1;
        const int readPos = (writePos - delay) & mask;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* r = ring.getWritePointer (ch);
            copyIn (r, writePos, in[ch], n, mask);
            copyOut (out[ch], r, readPos, n, mask);
        }
        writePos = (writePos + n) & mask;
    }

private:
    static void copyIn (float* ring, int pos, const float* x, int n, int mask) noexcept
    {
        const int first = std::min (n, mask + 1 - pos);
        std::copy_n (x, first, ring + pos);
        std::copy_n (x + first, n - first, ring);
        juce::ignoreUnused (mask);
    }

    static void copyOut (float* y, const float* ring, int pos, int n, int mask) noexcept
    {
        const int first = std::min (n, mask + 1 - pos);
        std::copy_n (ring + pos, first, y);
        std::copy_n (ring, n - first, y + first);
    }

    juce::AudioBuffer<float> ring;
    int maxDelaySamples = 0;
    int size = 0, writePos = 0, delay = 0;
};
