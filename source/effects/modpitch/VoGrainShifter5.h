#pragma once

#include "effects/DelayRing.h"
#include "effects/DelayRingRest.h"
#include "effects/FxCommon.h"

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
        const auto f = (size_t) frame;
        float* mem = ring.channel (channel);
        const int at = ring.frameIndex (frame);
        mem[at] = vo::fx::limitInput (x);
        return frames.w1[f] * ring.read (mem, at, { frames.whole1[f], frames.frac1[f] })
             + frames.w2[f] * ring.read (mem, at, { frames.whole2[f], frames.frac2[f] });
    }
    // shiftFrame for frames from .. from + m - 1 of the first `channels` channels, x[c][k]
    // being frame from + k of channel c, in place (the same values): two channels side by
    // side, the heads' positions worked out once for both.
    void shiftRun (float* const* x, int channels, int from, int m) noexcept;
    void endFrames (int n) noexcept
    {
        ring.advance (n);
        ringRest.written();
    }
    int getMaxFrames() const noexcept { return (int) frames.w1.size(); }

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
    // The heads of one frame: window weights and read offsets.
    struct Heads
    {
        float w1, w2;
        vo::fx::DelayRing::Tap tap1, tap2;
    };
    Heads nextFrame() noexcept;
    // The heads at a grain phase and grain length.
    Heads headsAt (float t1, float seconds) const noexcept;
    // The grain phase of the next frame (the counter's glide step included).
    void nextPhase() noexcept;
    float windowAt (float t) const noexcept;

    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    vo::fx::DelayRing ring;
    // The heads of the current block's frames, field by field, and the grain phase and
    // length of each frame.
    struct Frames
    {
        std::vector<float> w1, w2, frac1, frac2, phase, seconds;
        std::vector<int> whole1, whole2;
        void resize (size_t n)
        {
            for (auto* v : { &w1, &w2, &frac1, &frac2, &phase, &seconds })
                v->assign (n, 0.0f);
            whole1.assign (n, 0);
            whole2.assign (n, 0);
        }
    } frames;
    Heads current {};                // the frame of the last channel-0 processSample
    int numChannels = 2;
    float phase = 0.0f;
    float increment = 0.0f;
    int counter = 0;
    vo::fx::DelayRingRest ringRest;
    juce::SmoothedValue<float> grainRamp { 0.5f };
    juce::SmoothedValue<float> pitchRamp { 0.0f };
    float grainSeconds = 0.0775f;

    // The window |sin (pi p)| at 256 points over [0, 1] with a guard point, read with linear
    // interpolation as the framework's LookupTableTransform reads it.
    static constexpr int windowPoints = 256;
    std::array<float, windowPoints + 1> window {};
};
