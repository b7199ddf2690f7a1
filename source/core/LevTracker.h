#pragma once

#include "LockFree.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Peak level of the left and right channel in dB for the meters: a louder block sets the
// level at once, a quieter one moves it by a fixed share of the difference per block.
// Written once per block on the audio thread, read by the meters on the message thread.
class LevTracker
{
public:
    static constexpr float floorDb = -100.0f;
    static constexpr float ceilingDb = 100.0f;    // keeps the level finite for inf samples
    static constexpr float fallCoef = 0.040810525f; // 1 - e^(-1/24), in single precision
    static constexpr float settleDb = 0.001f;     // a fall this close to its target lands on it

    // Updates channels 0 and 1 from the buffer (further channels are ignored).
    void trackBuffer (const juce::AudioBuffer<float>& buffer) noexcept;

    // The same from the block's peaks (largest absolute sample, NaN skipped, as vo::peakOf
    // takes it) when a pass over the samples has found them already.
    void trackPeaks (const float* peaks, int numChannels) noexcept;

    // Level of channel 0 or 1 in dB (floorDb for any other channel).
    float getLevel (int channel) const noexcept;

    void reset() noexcept;

private:
    std::array<vo::Relaxed<float>, 2> level { floorDb, floorDb };
};
