#pragma once

#include "effects/FxEngineFrame.h"
#include "engine/VoLookupTable.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Four-pole transistor-ladder filter with saturating input and feedback (tanh), run at the
// rate it is prepared for. Each pole is y = b1 s[k-1] + a1 s[k] + b0 x with
// a1 = exp (-2 pi cutoff / rate), b0 = 0.7692308 (1 - a1), b1 = 0.23076923 (1 - a1); the
// feedback takes the last pole through the saturation, scaled by the resonance
// (0.1 + 0.9 x resonance, ramped over 0.05 s): at 1 the ladder rings on its own. The
// outputs of the mode mix the input and the four poles. Two channels.
//
// How it runs: the two channels side by side in lanes. Within a sample each pole's output
// is linear in the loop's input u, and u is linear in the saturated feedback: so every pole
// is written as (what the states and the input make) + (a gain) x (the saturated feedback),
// and the last pole's first part is one sum over the states. The loop that one sample waits
// on is then the feedback's table look-up and one product and sum, instead of the four poles
// one after the other. The same arithmetic in another order: the output differs from the
// poles' own order by float rounding only (well below -120 dB).
class VoLadderFilter
{
public:
    enum Mode
    {
        lowPass = 0,
        bandPass,
        highPass,
        numModes
    };

    VoLadderFilter();

    void prepare (double runningRate);
    // Clears the states and snaps the resonance ramp.
    void reset() noexcept;

    // Output weights and feedback compensation of a mode; clears the states when it changes.
    void setMode (int mode) noexcept;
    int getMode() const noexcept { return modeInUse; }
    // Drive 1..10 of the input; the feedback's drive follows at 0.04 drive + 0.96.
    void setDrive (float drive) noexcept;
    // Resonance 0..1: the ramp's target becomes 0.1 + 0.9 x resonance.
    void setResonance (float resonance) noexcept;
    // The cutoff in Hz at the running rate, at once.
    void setCutoff (float hz) noexcept;

    // Runs the first two channels of a block in place.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // The linear decay per sample of the ringing feedback loop at a cutoff, scaled
    // resonance and drive (spectral radius of the loop around silence).
    double loopDecay (double cutoffHz, double scaledResonance, double driveValue) const noexcept;

    float getScaledResonance() const noexcept { return resRamp.getCurrentValue(); }
    // The resonance ramp is under way.
    bool isMoving() const noexcept { return resRamp.isSmoothing(); }
    float getResonanceTarget() const noexcept { return resRamp.getTargetValue(); }
    float getDrive() const noexcept { return drive; }
    double getRunningRate() const noexcept { return rate; }

private:
    static float feedbackGainOf (float d) noexcept { return 0.6103f * std::pow (d, -2.642f) + 0.3903f; }

    // The saturation table. Its segment through 0 is a straight line, computed as one: the
    // table's index arithmetic would round tiny inputs to steps of 5e-7, and at high
    // resonance that rounding keeps the ladder ringing near -100 dB for ever.
    VoLookupTable<float> sat;
    float centreEdge = 0.0f, centreSlope = 1.0f;
    // The table's index arithmetic (index = scaler x + offset), and its segments as lines
    // base + slope a over a = scaler x (the one through 0 is the straight line there).
    float scaler = 1.0f, offset = 0.0f;
    std::array<std::array<float, 2>, VoLookupTable<float>::numPoints> lines {}; // base, slope
    // The feedback's rows over the look-up input plus offset + 1: a flat row below the table,
    // then its lines; each base, slope, and both x the last pole's share of the feedback
    // (scaleRows; while the resonance glides that share changes every sample, and the rows'
    // scaled half is not read).
    alignas (16) std::array<std::array<float, 4>, VoLookupTable<float>::numPoints + 1> rows {};
    float rowsScale = 0.0f;
    void scaleRows (float g) noexcept;

    // The poles' recurrence for the cutoff in use: what each pole takes of u (b0^k), and the
    // high-pass output as a sum over the five states (u and the four poles of the sample
    // before) and this sample's u.
    void updateRecurrence() noexcept;
    std::array<float, 5> b0Powers {}, outputOfStates {};
    float outputOfU = 0.0f;
    float b0 = 0.0f, b1 = 0.0f, hzInUse = -1.0f;

    // [state][channel]: u and the four poles of the sample before.
    std::array<std::array<float, 2>, 5> s {};
    // [channel]: the last pole x drive2 x scaler, the feedback's look-up input (its table
    // index less the offset), and its row (see rows). Carried from sample to sample; rebuilt
    // from the last pole after a reset or a new drive.
    std::array<float, 2> lookupAt {}, lookupRow {};
    bool lookupStale = true;

    // n samples of each channel x drive, saturated and x gain, left and right side by side
    // into out (n rounded up to a multiple of 4 pairs are written).
    void saturateInputs (const float* l, const float* r, float* out, size_t n) const noexcept;

    std::array<float, 5> weights {};
    float comp = 0.5f;
    int modeInUse = -1;
    float drive = 1.2f, drive2 = 1.0f, gain = 1.0f, gain2 = 1.0f;
    float a1 = 0.0f;
    vo::fx::Ramp resRamp { 0.1f };
    double rate = 88200.0;
};
