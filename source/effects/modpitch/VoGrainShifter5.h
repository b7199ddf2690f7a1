#pragma once

#include "effects/FxCommon.h"
#include "effects/GuardedRing.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Granular pitch shifter: two read heads half a cycle apart sweep through a short delay,
// each faded by a |sin| window. The pitch target is the pitch ratio minus one
// (2^(semitones/12) - 1); the grain target 0..1 maps to 5..150 ms. Both glide linearly over
// 250 steps, one step per four samples.
//
// What the heads need per sample frame (the two window weights and read offsets) is the
// same for every channel: a block computes it once per frame (beginFrames), then runs the
// channels one after the other over a power-of-two memory (shiftFrame), then endFrames.
class VoGrainShifter5 : public juce::dsp::ProcessorBase
{
public:
    VoGrainShifter5();
    ~VoGrainShifter5() override = default;

    // Sizes the per-channel memory for the rate and channel count, then resets. Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Every channel in place, one grain phase shared by the channels.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // The same for a block the owner has already limited to finite values of at most
    // +-kMaxSignal (the limiting on the way in would leave it as it is).
    void processLimited (const juce::dsp::AudioBlock<float>& block) noexcept;
    // Clears the memory and the grain phase; the glides jump to their targets.
    void reset() override;

    // One sample of one channel. The grain phase and the glides advance on channel-0 calls
    // only: per sample frame call channel 0 first. Channels beyond the prepared count pass.
    float processSample (float x, int channel) noexcept;

    // Block use, the same values as processSample: beginFrames (n) advances the grain phase
    // over n frames (n at most getMaxFrames()); shiftFrame (x, channel, i) then shifts
    // frame i of a channel (each channel's frames in order, the channels in any order);
    // endFrames (n) closes the block.
    void beginFrames (int n) noexcept;
    float shiftFrame (float x, int channel, int frame) noexcept
    {
        if (channel < 0 || channel >= numChannels)
            return x;
        float* mem = ring.channel (channel);
        const int at = ring.frame (frame);
        ring.write (mem, at, vo::fx::limitInput (x));
        if (standing)
            return held.w1 * ring.read (mem, at, held.whole1, held.frac1) + held.w2 * ring.read (mem, at, held.whole2, held.frac2);
        const auto f = (size_t) frame;
        return frames.w1[f] * ring.pair (mem, frames.at1[f], frames.frac1[f])
             + frames.w2[f] * ring.pair (mem, frames.at2[f], frames.frac2[f]);
    }
    // shiftFrame for frames from .. from + m - 1 of the first `channels` channels, x[c][k]
    // being frame from + k of channel c, in place (the same values): two channels side by
    // side, four frames at a time.
    void shiftRun (float* const* x, int channels, int from, int m) noexcept;
    // The same for input already limited to finite values of at most +-kMaxSignal.
    void shiftLimitedRun (float* const* x, int channels, int from, int m) noexcept;
    void endFrames (int n) noexcept
    {
        ring.advance (n);
        restFrames = 0;
    }
    int getMaxFrames() const noexcept { return (int) frames.count; }

    // Silent input, not processed: the grain phase, its counter and the glides move on by n
    // frames exactly as processing would move them, and the memory takes n frames of silence.
    void skipSilence (int n) noexcept;

    // Pitch ratio minus one, limited to -24.5..+24.5 semitones.
    void setPitchTarget (float ratioMinusOne) noexcept;
    // Normalised grain length 0..1 (5..150 ms).
    void setGrainTarget (float normalised) noexcept;

    float getGrainSeconds() const noexcept { return grainSeconds; }
    float getPhase() const noexcept { return phase; }

    // The grain phase after `steps` frames at a fixed increment: the same float value as
    // `steps` times phase = wrap (phase + increment), the wrap removing the whole part.
    static float advancePhase (float phase, float increment, int steps) noexcept;
    // One such frame.
    static float stepPhase (float phase, float increment) noexcept;
    // True once the pitch and grain glides have arrived.
    bool isSettled() const noexcept { return ! pitchRamp.isSmoothing() && ! grainRamp.isSmoothing(); }

private:
    // The heads of one frame: window weights, whole frames back and the fraction towards
    // the next older frame.
    struct Heads
    {
        float w1, w2;
        int whole1, whole2;
        float frac1, frac2;
    };
    Heads nextFrame() noexcept;
    // The heads at a grain phase and grain length.
    Heads headsAt (float t1, float seconds) const noexcept;
    // The grain phase of the next frame (the counter's glide step included).
    void nextPhase() noexcept;
    float windowAt (float t) const noexcept;
    // phases[i..n-1] as phases[i - 1] stepped by the settled increment, frame by frame.
    void stepSettled (float* phases, int i, int n) const noexcept;
    template <bool Limit>
    void runTwoChannels (float* l, float* r, int from, int m) noexcept;
    template <bool Limit>
    void processPieces (const juce::dsp::AudioBlock<float>& block) noexcept;

    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    // The memory (reads up to maxDelay frames back); a run writes up to three frames ahead
    // of the frame it reads.
    vo::fx::GuardedRing ring;
    float maxDelay = 1.0f;
    // The heads of the current block's frames, field by field: window weights, the ring
    // indexes of the reads and their fractions; the grain phase (behind a slot for the
    // phase before the block) and length of each frame.
    struct Frames
    {
        std::vector<float> w1, w2, frac1, frac2, phase, seconds;
        std::vector<int> at1, at2;
        void resize (size_t n)
        {
            // Four frames of room past the end for steps four at a time.
            for (auto* v : { &w1, &w2, &frac1, &frac2, &seconds })
                v->assign (n + 4, 0.0f);
            phase.assign (n + 5, 0.0f);
            at1.assign (n + 4, 0);
            at2.assign (n + 4, 0);
            count = n;
        }
        size_t count = 0;
    } frames;
    // Every frame of the current block has the same heads (the grain phase stands).
    bool standing = false;
    Heads held {};
    Heads current {};                // the frame of the last channel-0 processSample
    int numChannels = 2;
    float phase = 0.0f;
    float increment = 0.0f;
    int counter = 0;
    int restFrames = 0;              // frames known to be silent while resting, up to the ring
    juce::SmoothedValue<float> grainRamp { 0.5f };
    juce::SmoothedValue<float> pitchRamp { 0.0f };
    float grainSeconds = 0.0775f;

    // The window |sin (pi p)| at 256 points over [0, 1] with a guard point, read with linear
    // interpolation as the framework's LookupTableTransform reads it: each point with the
    // step to the next one.
    static constexpr int windowPoints = 256;
    std::array<float, 2 * windowPoints> window {};
};
