#pragma once

#include "core/Intake.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>

// What the effect processors share: guards (what enters a recursive network is finite and
// bounded, filter cutoffs stay below Nyquist, decaying states end in exact zeros so that
// silence never runs on denormal numbers) and the splitting of oversized blocks.
namespace vo::fx
{
// Largest magnitude accepted as audio input (+120 dBFS). Linear networks fed with it
// stay far from float overflow.
inline constexpr float kMaxSignal = 1.0e6f;

// Magnitude below which a recirculating state is replaced by 0 (-300 dBFS).
inline constexpr float kTiny = 1.0e-15f;

// Highest cutoff handed to a filter, as a fraction of the sample rate.
inline constexpr double kMaxCutoffRatio = 0.49;

// NaN reads 0; everything else, infinities included, is limited to +-kMaxSignal.
inline float limitInput (float x) noexcept
{
    if (std::abs (x) <= kMaxSignal)
        return x;
    if (x > 0.0f)
        return kMaxSignal;
    if (x < 0.0f)
        return -kMaxSignal;
    return 0.0f;
}

inline void limitInput (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = limitInput (x[i]);
}

inline float flushTiny (float x) noexcept { return std::abs (x) < kTiny ? 0.0f : x; }

// Cutoff limited to 1 Hz .. 0.49 x sample rate (the upper limit wins at absurdly low rates);
// NaN reads `fallback`, limited the same way.
inline float safeCutoff (float hz, double sampleRate, float fallback = 1000.0f) noexcept
{
    const auto hi = (float) (kMaxCutoffRatio * sampleRate);
    if (! (hz == hz))
        hz = fallback;
    hz = hz < 1.0f ? 1.0f : hz;
    return hz > hi ? hi : hz;
}

// True when a and b differ by more than one single-precision step relative to the larger.
inline bool differs (float a, float b) noexcept
{
    const auto scale = std::fmax (std::abs (a), std::abs (b));
    return std::abs (a - b) > std::numeric_limits<float>::epsilon() * scale;
}

// Linear-ramp length in steps for a duration in seconds.
using vo::rampSteps;

// Runs `fn` on the first `maxChannels` channels of `block`, in pieces of at most
// `maxBlock` samples (the size the processor's buffers were prepared for).
template <typename Fn>
void forEachPiece (const juce::dsp::AudioBlock<float>& block, size_t maxChannels, size_t maxBlock, Fn&& fn)
{
    const auto channels = std::min (maxChannels, block.getNumChannels());
    if (channels == 0 || maxBlock == 0)
        return;
    const auto own = block.getSubsetChannelBlock (0, channels);
    const auto total = own.getNumSamples();
    for (size_t start = 0; start < total; start += maxBlock)
        fn (own.getSubBlock (start, std::min (maxBlock, total - start)));
}
} // namespace vo::fx
