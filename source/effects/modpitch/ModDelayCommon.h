#pragma once

// What the modulated-delay units (chorus, tri-chorus, vibrato, flanger) share beside the
// engine frame (FxEngineFrame.h): their knob curves, the step that turns LFO phases into
// scaled LFO values, the loop saturation and the tail estimate.
#include "effects/FxCommon.h"
#include "engine/SharedFuncs.h"
#include "engine/VoLookupTable.h"
#include "modulation/VoStereoPhasor.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

namespace vo::fx::moddelay
{
// Delay knob: 2 + 18 x (20^v - 1) / 19 ms (2 to 19.98 ms), limited to 1..100 ms.
inline float delayMs (float v) noexcept
{
    return std::clamp (2.0f + 18.0f * SharedFuncs::getLogScaledLin (v), 1.0f, 100.0f);
}

// Depth knob: 0.01 + 0.98 v (v already limited to 0.00001..1).
inline float depth (float v) noexcept { return 0.01f + 0.98f * v; }

// A delay line with linear interpolation for one write and one read per sample and
// channel: the same values as juce::dsp::DelayLine (Linear) with pushSample then
// popSample (delay) (delay 0 reads the sample just written, delays limited to
// 0..getMaximumDelayInSamples()), without its per-sample divisions.
class SweptLine
{
public:
    // Room for delays up to maxDelay samples (at least 3) on `channels` channels, cleared.
    // Allocates.
    void prepare (int channels, int maxDelay)
    {
        size = std::max (4, maxDelay + 1);
        data.assign ((size_t) std::max (1, channels) * (size_t) size, 0.0f);
        pos.assign ((size_t) std::max (1, channels), 0);
    }

    void reset() noexcept
    {
        std::fill (data.begin(), data.end(), 0.0f);
        std::fill (pos.begin(), pos.end(), 0);
    }

    float getMaximumDelayInSamples() const noexcept { return (float) (size - 1); }
    // Samples per channel.
    int getSize() const noexcept { return size; }

    // Writes x and reads the sample `delay` samples back (fractional).
    float pushAndRead (int channel, float x, float delay) noexcept
    {
        return pushAndRead (data.data() + (size_t) channel * (size_t) size, pos[(size_t) channel], x, delay);
    }

    // One channel's storage and write position, for loops that keep the position in a local
    // and call the static pushAndRead with them.
    float* channelData (int channel) noexcept { return data.data() + (size_t) channel * (size_t) size; }
    int& channelPosition (int channel) noexcept { return pos[(size_t) channel]; }

    // n samples of silence written into every channel, as n calls of pushAndRead (0) would
    // write them (only the last `size` of them land in the line).
    void writeSilence (int n) noexcept
    {
        if (n <= 0)
            return;
        const int count = std::min (n, size);
        for (size_t ch = 0; ch < pos.size(); ++ch)
        {
            float* buf = data.data() + ch * (size_t) size;
            int& p = pos[ch];
            // The writes go down from p: p, p - 1, ... wrapping to the top end.
            const int low = std::min (count, p + 1);
            std::fill_n (buf + (p + 1 - low), low, 0.0f);
            std::fill_n (buf + (size - (count - low)), count - low, 0.0f);
            p = (int) ((((int64_t) p - n) % size + size) % size);
        }
    }

    float pushAndRead (float* buf, int& p, float x, float delay) const noexcept { return pushAndRead (buf, p, size, x, delay); }

    // The same on a line of `size` samples laid out as this one's channels.
    static float pushAndRead (float* buf, int& p, int size, float x, float delay) noexcept
    {
        buf[p] = x;
        const float v = readBack (buf, p, size, delay);
        p = p == 0 ? size - 1 : p - 1;
        return v;
    }

    // The read of pushAndRead at write position p, without the write.
    static float readBack (const float* buf, int p, int size, float delay) noexcept
    {
        delay = std::clamp (delay, 0.0f, (float) (size - 1));
        const int whole = (int) delay; // floor: delay is not negative here
        const float frac = delay - (float) whole;
        int i1 = p + whole;
        int i2 = i1 + 1;
        if (i2 >= size)
        {
            i1 -= i1 >= size ? size : 0;
            i2 -= size;
        }

        const float v1 = buf[i1];
        return v1 + frac * (buf[i2] - v1);
    }

private:
    std::vector<float> data;
    std::vector<int> pos;
    int size = 4;
};

// The frame of a processor's process: nothing for a bypassed context; otherwise `chunk`
// runs on the first `channels` channels in pieces of at most `maxBlock` samples. With
// `guard` set, denormals are off and each piece's input is limited to finite values first;
// an owner that limits the input itself, inside the engine's denormals-off block (the unit
// frame), leaves it unset.
template <typename Chunk>
void processInPieces (const juce::dsp::ProcessContextReplacing<float>& context, int channels, int maxBlock, bool guard,
                      Chunk&& chunk)
{
    auto& block = context.getOutputBlock();
    if (context.isBypassed || block.getNumChannels() == 0)
        return;

    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (guard)
        noDenormals.emplace();
    forEachPiece (block, (size_t) channels, (size_t) maxBlock, [&chunk, guard] (juce::dsp::AudioBlock<float> piece) {
        if (guard)
            limitInput (piece);
        chunk (piece);
    });
}

// Replaces the n phases of each channel by the table's value there, times the depth ramp:
// one ramp step per sample, shared by the channels (its target while it is idle).
inline void phasesToLfo (const VoLookupTable<float>& table, juce::SmoothedValue<float>& depthRamp,
                         float* const* lfo, int channels, int n) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
        table.processFiniteInPlace (lfo[ch], n); // phases are finite

    if (! depthRamp.isSmoothing())
    {
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::multiply (lfo[ch], depthRamp.getTargetValue(), n);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const auto d = depthRamp.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
            lfo[ch][i] *= d;
    }
}

// What the swept-delay processors (chorus, vibrato, flanger) share: the setup they were
// prepared for and one LFO per channel, a stereo phasor whose phases become a table's
// values times a depth ramp.
class SweptDelayBase
{
public:
    // The owner limits the input itself and runs inside the engine, whose block frame turns
    // denormals off (the unit frame): the processor leaves both out.
    void setGuardedByOwner (bool guarded) noexcept { guardedByOwner = guarded; }

protected:
    // Takes the setup (at most two channels, at least one sample per block), prepares the
    // phasor and the phase buffer and returns the spec for the other parts. Allocates.
    juce::dsp::ProcessSpec prepareSetup (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = std::max (spec.sampleRate, 1.0);
        samplesPerMs = (float) (sampleRate / 1000.0);
        numChannels = (int) juce::jlimit<juce::uint32> (1, 2, spec.numChannels);
        maxBlock = (int) std::max<juce::uint32> (1, spec.maximumBlockSize);
        const juce::dsp::ProcessSpec own { sampleRate, (juce::uint32) maxBlock, (juce::uint32) numChannels };
        phasor.prepare (own);
        phaseBuffer.setSize (2, maxBlock);
        phaseBuffer.clear();
        return own;
    }

    // The LFO's rate: |hz|, at most a quarter of the sample rate (NaN stops it).
    void setLfoRate (float hz) noexcept
    {
        phasor.setIncrement (vo::clampFinite (std::abs (hz), 0.0f, 0.25f * (float) sampleRate, 0.0f) / (float) sampleRate);
    }

    // This block's n LFO values of each channel (the right one only for two channels). Where
    // the right phases are the left ones, so are its values: the left channel's are copied.
    std::array<float*, 2> runLfo (const VoLookupTable<float>& table, juce::SmoothedValue<float>& depthRamp, int channels, int n) noexcept
    {
        return runLfoScaled (table, &depthRamp, channels, n);
    }

    // runLfo without the depth: the table's values at the phases.
    std::array<float*, 2> runLfoShape (const VoLookupTable<float>& table, int channels, int n) noexcept
    {
        return runLfoScaled (table, nullptr, channels, n);
    }

    // The right channel's LFO phase offset in cycles, through the phasor's glide.
    void setRightOffset (float cycles) noexcept { phasor.setRightOffset (cycles); }

    // Moves the LFO on by n samples exactly as n samples of processing would, piece by piece
    // as processing runs it (while the phasor glides, the phases go to the phase buffer).
    void skipLfo (int n) noexcept
    {
        float* left = phaseBuffer.getWritePointer (0);
        float* right = numChannels > 1 ? phaseBuffer.getWritePointer (1) : nullptr;
        forEachPieceLength (n, (size_t) maxBlock, [&] (int piece) { phasor.skip (left, right, piece); });
    }

    template <typename Chunk>
    void processPieces (const juce::dsp::ProcessContextReplacing<float>& context, Chunk&& chunk)
    {
        processInPieces (context, numChannels, maxBlock, ! guardedByOwner, chunk);
    }

    VoStereoPhasor phasor;
    juce::AudioBuffer<float> phaseBuffer;

private:
    std::array<float*, 2> runLfoScaled (const VoLookupTable<float>& table, juce::SmoothedValue<float>* depthRamp, int channels,
                                        int n) noexcept
    {
        std::array<float*, 2> lfo { phaseBuffer.getWritePointer (0), phaseBuffer.getWritePointer (1) };
        const bool copyLeft = channels > 1 && phasor.rightIsLeft();
        const int own = copyLeft ? 1 : channels;
        phasor.process (lfo[0], own > 1 ? lfo[1] : nullptr, n);
        if (depthRamp != nullptr)
            phasesToLfo (table, *depthRamp, lfo.data(), own, n);
        else
            for (int ch = 0; ch < own; ++ch)
                table.processSlowInPlace (lfo[(size_t) ch], n); // phases move slowly
        if (copyLeft)
            std::copy_n (lfo[0], n, lfo[1]);
        return lfo;
    }

protected:
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    int numChannels = 2;
    int maxBlock = 512;
    bool guardedByOwner = false;
};

// No ramp of the set is still moving: silence leaves such a processor's state to its LFO
// and its delay line.
inline bool allSettled (std::initializer_list<const juce::SmoothedValue<float>*> ramps) noexcept
{
    return std::none_of (ramps.begin(), ramps.end(), [] (const auto* r) { return r->isSmoothing(); });
}

// The wet path's first-order tone filters (20 Hz at the lowest) and the mixer's fade: what
// a unit without feedback needs after its longest delay to fall below -120 dBFS.
inline constexpr double filterTailSeconds = 0.15;

// Seconds for a loop that keeps at most `loopGain` of its signal per pass of at most
// `passSeconds` to bring a signal of `startLevel` below -120 dBFS, plus the filters' tail.
// Infinity when the loop may not decay.
inline double feedbackTailSeconds (double loopGain, double passSeconds, double startLevel = 4.0) noexcept
{
    loopGain = std::abs (loopGain);
    if (! (loopGain < 1.0))
        return std::numeric_limits<double>::infinity();
    const double passes = loopGain < 1.0e-6 ? 1.0 : std::ceil (std::log (startLevel / 1.0e-6) / -std::log (loopGain));
    return (passes + 1.0) * passSeconds + filterTailSeconds;
}

// Highest value a knob can reach with its modulation (limited to 0..1).
template <typename Param>
float reachHigh (const Param& p) noexcept
{
    return std::clamp (p.value.load() + p.modulationReach(), 0.0f, 1.0f);
}

template <typename Param>
float reachLow (const Param& p) noexcept
{
    return std::clamp (p.value.load() - p.modulationReach(), 0.0f, 1.0f);
}
} // namespace vo::fx::moddelay
