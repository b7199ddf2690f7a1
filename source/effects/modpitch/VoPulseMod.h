#pragma once

#include "effects/FxOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The pulse stage of the pulse modulator, run at twice the host rate: the signal is
// optionally rectified, freed of DC by a 20 Hz high-pass, and multiplied by a repeating
// train of seven gain steps (0.001 x amplitude x 4.1^k, k = 0..6), clipped to +-1.
//
// Step length and gap come from two note periods: l = period of note 127 x PW and
// q = period of note 127 x Train (ms). The phase advances by f / fs per oversampled sample
// with f = 1000 / (6 l + q) Hz, so the train repeats at 2 f and each step lasts l / 2 ms;
// step k = round (phase x (6 + q / l)), held at 6 for the gap.
class VoPulseMod : public juce::dsp::ProcessorBase
{
public:
    enum Rectifier
    {
        none = 0,
        half,  // limited to 0..1
        full   // absolute value
    };

    static constexpr int numSteps = 7;
    static constexpr float stepRatio = 4.1f;

    // Allocates: the oversampler and the per-sample gain array.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Up to two channels in place; the output is delayed by the oversampler's latency.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Oversampler filters, the DC filter and the pulse phase (to 0).
    void reset() override;
    // Resting in silence: the pulse phase moves on by numSamples host samples exactly as
    // processing them would; the oversampler's and the DC filter's states are cleared.
    void skipSilence (int numSamples) noexcept;

    void setRectifier (int mode) noexcept { rectifier = mode; }
    // Normalised PW and Train (0..1) and the amplitude (0..1).
    void setPulseWidth (float v) noexcept { pulseWidth = v; }
    void setTrain (float v) noexcept { train = v; }
    void setAmplitude (float a) noexcept { amplitude = a; }

    // Whole samples of delay at the host rate (0 before prepare).
    int getLatencySamples() const noexcept { return oversampler.getLatencySamples(); }

    // Period in ms of MIDI note 127 x (x limited to 0..1).
    static float notePeriodMs (float x) noexcept;
    double getPhase() const noexcept { return phase; }

    static constexpr float dcCutoffHz = 20.0f;

private:
    // Phase step per oversampled sample at the current settings.
    double phaseIncrement() const noexcept;

    double hostRate = 44100.0;
    int rectifier = none;
    float pulseWidth = 0.5f, train = 0.5f, amplitude = 0.8f;
    double phase = 0.0;
    FxOversampler oversampler;
    // First-order TPT high-pass at 20 Hz on the oversampled signal: G = g / (1 + g),
    // g = tan (pi 20 / rate); one state per channel.
    float dcCoef = 0.0f;
    std::array<float, 2> dcState {};
    std::vector<float> sampleGains;
    bool statesCleared = false; // while resting, once
};
