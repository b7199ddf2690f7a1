#pragma once

#include "DelayRing.h"

#include <algorithm>

namespace vo::fx
{
// A DelayRing's memory while its owner rests: the frames a rest skips take silence, as
// processing silent input would write it, until the whole ring is silent; from then on
// only the position moves.
class DelayRingRest
{
public:
    // After the ring is allocated (its length follows from its maximum delay).
    void prepare (const DelayRing& ring) noexcept
    {
        length = juce::nextPowerOfTwo ((int) ring.getMaxDelay() + 2);
        silentFrames = 0;
    }
    // The owner processed frames (the ring may hold sound again).
    void written() noexcept { silentFrames = 0; }
    // The owner cleared the ring.
    void cleared() noexcept { silentFrames = length; }

    // n skipped frames of silence; the ring advances past them.
    void skip (DelayRing& ring, int n) noexcept
    {
        const int zeros = std::max (0, std::min (n, length - silentFrames));
        for (int ch = 0; ch < ring.getNumChannels(); ++ch)
        {
            float* mem = ring.channel (ch);
            for (int f = 0; f < zeros; ++f)
                mem[ring.frameIndex (f)] = 0.0f;
        }
        silentFrames += zeros;
        ring.advance (n);
    }

private:
    int length = 0;
    int silentFrames = 0; // frames known to be silent, up to the length
};
} // namespace vo::fx
