#pragma once

#include "effects/FxEngineFrame.h"
#include "modulation/VoStereoPhasor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Tremolo and auto-pan: a low-frequency wave m (0..1) multiplies the signal; a phase offset
// of the right channel's wave against the left turns the tremolo into an auto-pan. Waves:
// 0 sine, 1 triangle, 2 falling ramp, 3 rising ramp (256-point tables), each squared up by
// the shape s (0..0.99): v' = v (1 + s) / (1 - s + 2 s |v|), m = 0.5 + 0.5 v'. Output gain,
// then the dry/wet mix (square-root 3 dB rule; the depth is the wet share).
//
// The rate and the right-channel offset glide one step per block (int (0.001 fs) and
// int (0.0001 fs) steps) into the phase generator, which glides them over 10 ms.
// One or two channels (a mono block is channel 0 with the left settings).
class VoTrePan : public juce::dsp::ProcessorBase
{
public:
    static constexpr int numWaves = 4;

    VoTrePan();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Mixer, phase 0, every glide at its target.
    void reset() override;
    // After a reset: glides and phase generator at their targets (phase 0); the mixer too
    // unless `fadeIn`.
    void settle (bool fadeIn);

    // Rest in silence: one block of n samples of silent input, whose output is silent. The
    // glides and the phase generator move on as processing would move them.
    void skipSilence (int n) noexcept;
    // A glide is still moving (the unit must keep processing in silence).
    bool isGliding() const noexcept;

    // Wave value (-1..1) of wave w at phase p, before shaping.
    float waveAt (int w, float p) const noexcept;

    void setRateTarget (float hz) noexcept { rate.setTargetValue (std::abs (vo::finiteOr0 (hz))); }
    void setOffsetTarget (float cycles) noexcept { offset.setTargetValue (vo::clamp01 (cycles)); }
    void setStartPosition (float cycles) noexcept { phasor.setCommonOffset (vo::clampFinite (cycles, 0.0f, 0.9999f, 0.0f)); }
    void setGainTarget (float factor) noexcept { gain.setGainLinear (factor); }
    void setWet (float w) noexcept { mixer.setWetMixProportion (vo::clamp01 (w)); }
    void setWave (int w) noexcept { wave = vo::fx::clampIndex (w, numWaves); }
    void setShape (float s) noexcept { shape = vo::clampFinite (s, 0.0f, 1.0f, 0.0f); }

    VoStereoPhasor phasor;

private:
    static constexpr int tablePoints = 256;
    using Table = std::array<float, tablePoints + 1>;

    void processPiece (juce::dsp::AudioBlock<float> block);
    void stepGlides() noexcept;

    std::array<Table, numWaves> tables {};
    vo::fx::Ramp rate { 0.5f }, offset { 0.0f };
    float shape = 0.0f;
    int wave = 0;
    juce::dsp::Gain<float> gain;
    juce::dsp::DryWetMixer<float> mixer;
    juce::AudioBuffer<float> modulation;
    double sampleRate = 44100.0;
    int maxBlock = 512;
};
