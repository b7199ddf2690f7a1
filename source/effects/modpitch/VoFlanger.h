#pragma once

#include "ModDelayCommon.h"
#include "effects/FxEngineFrame.h"
#include "engine/VoLookupTable.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Stereo flanger: one LFO-swept delay per channel inside a feedback loop that holds a
// high-pass and a low-pass and saturates (tanh), and a dry/wet mixer on the square-root
// 3 dB rule.
//
// Owners write rate, depth, feedback, mix and delay and then call update(); shape is read
// by process() directly; the stereo offset and the tone go through their setters. Every
// update() moves the stereo ramp one step and hands its value to the LFO as the right
// channel's phase offset.
class VoFlanger : public juce::dsp::ProcessorBase, private vo::fx::moddelay::SweptDelayBase
{
public:
    using vo::fx::moddelay::SweptDelayBase::setGuardedByOwner;
    VoFlanger();

    // Sizes everything for the setup (a 0.3 s line, at most two channels are processed),
    // then update() and reset(). Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // In place; a bypassed context leaves the block as it is. Blocks longer than the
    // prepared maximum are run in pieces.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Empty line and loop, LFO phase 0, every ramp at its target.
    void reset() override;

    // Rate glides over 10 ms, depth and feedback over 50 ms, delay over 55 ms, the mix
    // over the mixer's 50 ms.
    void update();

    // Moves on by n samples of silent input, as processing them would once the tail has
    // passed: the LFO phase exactly, the line takes silence, the loop and its filters rest at 0.
    // Only while isSettled ().
    void skipSilence (int n) noexcept;
    // No ramp is moving (the LFO's own glides are moved on by skipSilence).
    bool isSettled() const noexcept;

    // Right-channel LFO phase offset in cycles (0..0.5), through the stereo ramp.
    void setStereo (float cycles) noexcept;
    // Loop tone, limited to 1 Hz .. 0.49 x sample rate; applied at once.
    void setCutoffs (float highPassHz, float lowPassHz) { tone.setCutoffs (highPassHz, lowPassHz); }

    // The feedback curve: sign (2v - 1) x 0.95 x |2v - 1|^0.7 over v in 0..1.
    float feedbackAt (float v) const noexcept { return feedbackTable.processSample (v); }

    VoStereoPhasor& getPhasor() noexcept { return phasor; }
    const VoStereoPhasor& getPhasor() const noexcept { return phasor; }
    const vo::fx::ToneFilters& getTone() const noexcept { return tone; }

    float rate = 1.0f;      // Hz
    float depth = 0.25f;    // 0..1
    float feedback = 0.0f;  // -0.95..0.95
    float mix = 0.5f;       // wet share 0..1
    float delay = 7.0f;     // ms, 1..100
    int shape = 0;          // 0 sine, 1 raised triangle

    static constexpr float modRangeMs = 5.5f;
    static constexpr int fixedDelaySamples = 31; // added at every sample rate
    static constexpr float maxFeedback = 0.95f;

private:
    void processChunk (juce::dsp::AudioBlock<float> block);

    VoLookupTable<float> sineTable, triangleTable, feedbackTable;
    vo::fx::moddelay::SweptLine line;
    std::array<float, 2> feedbackState {};
    std::array<juce::SmoothedValue<float>, 2> delayRamp, feedbackRamp;
    juce::SmoothedValue<float> depthRamp, stereoRamp;
    juce::dsp::DryWetMixer<float> mixer;
    vo::fx::ToneFilters tone;
    float maxDelaySamples = 4.0f;
    std::vector<float> delayScratch, feedbackScratch; // a block's delays and feedback factors per channel
    std::vector<float> runScratch;                    // per channel a run's samples and saturations
};
