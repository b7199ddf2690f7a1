#pragma once

#include "ModDelayCommon.h"
#include "effects/FxEngineFrame.h"
#include "engine/VoLookupTable.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Stereo vibrato: the tone-filtered signal through one LFO-swept delay per channel (at
// least 1 ms), no feedback, times an output gain, and a dry/wet mixer on the square-root
// 3 dB rule that its owner holds fully wet (and fully dry while the unit is off).
//
// Owners write rate, depth and mix and then call update(); shape and gain are read by
// process() directly; the stereo offset and the tone go through their setters.
class VoVibrato : public juce::dsp::ProcessorBase, private vo::fx::moddelay::SweptDelayBase
{
public:
    using vo::fx::moddelay::SweptDelayBase::setGuardedByOwner;
    VoVibrato();

    // Sizes everything for the setup (at most two channels are processed), then update()
    // and reset(). Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // In place; a bypassed context leaves the block as it is. Blocks longer than the
    // prepared maximum are run in pieces.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Empty line, LFO phase 0, every ramp at its target.
    void reset() override;

    // Rate and depth glide over 50 ms, the mix over the mixer's 50 ms.
    void update();

    // Moves on by n samples of silent input, as processing them would once the tail has
    // passed: the LFO phase exactly, the line takes silence, the tone filters rest at 0.
    // Only while isSettled ().
    void skipSilence (int n) noexcept;
    // No ramp is moving (the LFO's own glides are moved on by skipSilence).
    bool isSettled() const noexcept;

    // Right-channel LFO phase offset in cycles (0..1), glides over 10 ms.
    void setStereoOffset (float cycles) noexcept { setRightOffset (cycles); }
    // Tone ahead of the line, limited to 1 Hz .. 0.49 x sample rate; applied at once.
    void setCutoffs (float highPassHz, float lowPassHz) { tone.setCutoffs (highPassHz, lowPassHz); }

    float rate = 1.0f;   // Hz
    float depth = 0.25f; // 0..1
    float mix = 1.0f;    // wet share 0..1
    float gain = 1.0f;   // of the wet signal, applied at once
    int shape = 0;       // 0 the lifted sine, 1 the curved triangle

    static constexpr float modRangeMs = 7.0f;
    static constexpr float minDelayMs = 1.0f;

    const vo::fx::ToneFilters& getTone() const noexcept { return tone; }

private:
    void processChunk (juce::dsp::AudioBlock<float> block);

    VoLookupTable<float> sineTable, triangleTable;
    vo::fx::moddelay::SweptLine line;
    std::array<juce::SmoothedValue<float>, 2> delayRamp; // the base delay, 0 ms
    juce::SmoothedValue<float> depthRamp;
    juce::dsp::DryWetMixer<float> mixer;
    vo::fx::ToneFilters tone;
    float maxDelaySamples = 7999.0f;
};
