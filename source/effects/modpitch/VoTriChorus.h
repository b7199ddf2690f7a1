#pragma once

#include "ModDelayCommon.h"
#include "effects/FxEngineFrame.h"
#include "engine/VoLookupTable.h"
#include "modulation/VoSimdPhasor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Three-voice chorus: a centre voice fed with 0.7 (L + R) and added to both outputs, a left
// voice on the left channel and a right voice on the right channel. Each voice is a delay
// of 6.5 ms swept up by at most 3.5 ms x its depth with its own LFO shape (all on one
// phase), offset by a fixed number of samples (centre 0, left -23, right +37). Wet left =
// 0.71 (left + centre), wet right = 0.71 (right + centre); a dry/wet mixer on the
// square-root 3 dB rule with the wet share 0.5 x mix.
//
// A mono block runs as a stereo block with the same signal in both channels would run on
// its left side: the centre voice takes 0.7 x 2 L.
//
// Owners write rate, mix and the three depths and then call update(); shape and the stereo
// ramp's target are stored (the processing reads neither); the tone goes through its setter.
class VoTriChorus : public juce::dsp::ProcessorBase
{
public:
    // The owner limits the input itself and runs inside the engine, whose block frame turns
    // denormals off (the unit frame): the processor leaves both out.
    void setGuardedByOwner (bool guarded) noexcept { guardedByOwner = guarded; }

    VoTriChorus();

    // Sizes everything for the setup, then update() and reset(). Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // In place, one or two channels; a bypassed context leaves the block as it is. Blocks
    // longer than the prepared maximum are run in pieces.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Empty line, LFO phase 0, every ramp at its target.
    void reset() override;

    // Rate glides over 5 ms, depths over 55 ms, the mix over the mixer's 50 ms.
    void update();

    // Moves on by n samples of silent input, as processing them would once the tail has
    // passed: the LFO phase exactly, the line takes silence, the tone filters rest at 0.
    // Only while isSettled ().
    void skipSilence (int n) noexcept;
    // No ramp is moving (the LFO's own glides are moved on by skipSilence).
    bool isSettled() const noexcept;

    void setStereo (float v) noexcept { stereoRamp.setTargetValue (vo::clamp01 (v)); }
    float getStereo() const noexcept { return stereoRamp.getTargetValue(); }
    void setCutoffs (float highPassHz, float lowPassHz) { tone.setCutoffs (highPassHz, lowPassHz); }

    enum Voice { centre, left, right };
    static constexpr int numVoices = 3;

    float rate = 1.0f;                    // Hz
    float mix = 0.5f;                     // the wet share is 0.5 x mix
    std::array<float, numVoices> depth {}; // 0..1, in Voice order
    int shape = 0;                        // stored only

    static constexpr float delayMs = 6.5f;
    static constexpr float modRangeMs = 3.5f;
    static constexpr std::array<float, numVoices> offsetSamples { 0.0f, -23.0f, 37.0f };

private:
    void processChunk (juce::dsp::AudioBlock<float> block);

    std::array<VoLookupTable<float>, numVoices> tables;
    vo::fx::moddelay::SweptLine line;
    std::array<juce::SmoothedValue<float>, numVoices> delayRamp, depthRamp;
    juce::SmoothedValue<float> stereoRamp;
    juce::dsp::DryWetMixer<float> mixer;
    vo::fx::ToneFilters tone;
    VoSimdPhasor phasor;
    juce::AudioBuffer<float> lfoBuffer, centreBuffer;
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    float maxDelaySamples = 4999.0f;
    int maxBlock = 512;
    bool guardedByOwner = false;
};
