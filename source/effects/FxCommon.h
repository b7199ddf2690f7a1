#pragma once

#include "core/Intake.h"
#include "core/MasterData.h"
#include "core/MyParam.h"
#include "engine/CalcUtils.h"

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

// NaN reads 0; everything else, infinities included, is limited to +-kMaxSignal. Written
// without branches (comparisons and selections), so a pass over a block runs vectorised.
inline float limitInput (float x) noexcept
{
    const float c = x > kMaxSignal ? kMaxSignal : (x < -kMaxSignal ? -kMaxSignal : x);
    return x == x ? c : 0.0f;
}

inline void limitInput (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = limitInput (x[i]);
}

// The same, in place, on the first `maxChannels` channels of a block.
inline void limitInput (const juce::dsp::AudioBlock<float>& block,
                        size_t maxChannels = std::numeric_limits<size_t>::max()) noexcept
{
    const auto channels = std::min (maxChannels, block.getNumChannels());
    for (size_t ch = 0; ch < channels; ++ch)
        limitInput (block.getChannelPointer (ch), (int) block.getNumSamples());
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

// The tanh of a feedback loop: the rational approximation, its argument limited to +-5
// (where it reaches 1; beyond, the rational function would grow again and overflow for
// loud signals).
inline float saturate (float x) noexcept
{
    x = x > 5.0f ? 5.0f : (x < -5.0f ? -5.0f : x);
    return juce::dsp::FastMathApproximations::tanh (x);
}

// True when a and b differ by more than one single-precision step relative to the larger.
inline bool differs (float a, float b) noexcept
{
    const auto scale = std::fmax (std::abs (a), std::abs (b));
    return std::abs (a - b) > std::numeric_limits<float>::epsilon() * scale;
}

// Linear-ramp length in steps for a duration in seconds.
using vo::rampSteps;

// The two LFO shapes of the chorus and the modulated delay over one cycle p (0..1): both
// are 0 at p = 0 and 1 and reach 1 at p = 0.5. Owners sample them into lookup tables.
inline float raisedSine (float p) noexcept
{
    return 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * (p - 0.25f));
}

inline float roundedTriangle (float p) noexcept
{
    return 1.0f - std::abs (std::cos (juce::MathConstants<float>::pi * p));
}

// The modulation offset of a parameter: the clamped sum of its three slots (0 when it has
// no modulation). The parameter's working value is its knob value plus this offset.
inline float modOffset (const MasterData& md, const MyParam<float>& param) noexcept
{
    float sum = 0.0f;
    CalcUtils::modSigHandler (sum, md.modSigMap, param);
    return sum;
}

// The ProcessSpec a unit prepares its stereo parts with: the host's sample rate (44.1 kHz
// when it has none) and block size (at least one sample).
inline juce::dsp::ProcessSpec stereoSpec (const juce::dsp::ProcessSpec& host) noexcept
{
    return { host.sampleRate > 0.0 ? host.sampleRate : 44100.0, std::max (1u, host.maximumBlockSize), 2 };
}

// The longest piece a unit processes at once: the prepared block size, and no more than
// its mixer's dry store holds (when it has one).
inline size_t chunkLimit (const juce::dsp::ProcessSpec& prepared, const juce::dsp::AudioBlock<float>& dryStore) noexcept
{
    const size_t maxBlock = std::max (1u, prepared.maximumBlockSize);
    return dryStore.getNumSamples() > 0 ? std::min (maxBlock, dryStore.getNumSamples()) : maxBlock;
}

// Calls fn (length) for the lengths of the pieces that forEachPiece cuts `total` samples into.
template <typename Fn>
void forEachPieceLength (int total, size_t maxBlock, Fn&& fn)
{
    const auto step = (int) std::min<size_t> (maxBlock, (size_t) std::numeric_limits<int>::max());
    for (int start = 0; step > 0 && start < total; start += step)
        fn (std::min (step, total - start));
}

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
