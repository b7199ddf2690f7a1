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
// and the poles' first parts are worked out before the feedback is known. The states are
// carried the same way (what they hold without the sample's feedback, and that feedback), so
// that a sample's poles wait only on the feedback before through one gain each, not on the
// states it made. The table is held as lines, one per segment, and while the resonance
// stands also as those lines times the last pole's gain, looked up for each channel on its
// own: the loop that one sample waits on is then the look-up of a row and one product and
// sum, instead of the look-up and the four poles one after the other. The same arithmetic in
// another order: the output differs from the poles' own order by float rounding only (below
// -120 dBFS RMS, its peaks no larger than that rounding itself).
//
// The settings' ranges (resonance 0..1, drive 1..10, cutoff 0..half the rate) bound the
// look-up (see rows).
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

    // Runs the first two channels of a block in place (a mono block keeps the right
    // channel's states).
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;
    // The same on n samples as (left, right) pairs side by side; not stereo, the left one of
    // each pair is the channel and the right one is scratch.
    void processPairs (float* pairs, size_t n, bool stereo) noexcept;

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

    // The saturation: a look-up table of tanh over +-5 (VoLookupTable's points and linear
    // interpolation), its index arithmetic index = scaler x + offset, and its segments as lines
    // base + slope a over a = scaler x. The segment through 0 is a straight line through 0:
    // the table's index arithmetic would round tiny inputs to steps of 5e-7, and at high
    // resonance that rounding keeps the ladder ringing near -100 dB for ever.
    float scaler = 1.0f, offset = 0.0f;
    std::array<std::array<float, 2>, VoLookupTable<float>::numPoints> lines {}; // base, slope
    // The feedback's rows over the look-up input plus rowShift: flat rows below the table,
    // its lines, flat rows above; each base, slope, and both x the last pole's share of the
    // feedback (scaleRows; while the resonance glides that share changes every sample, and
    // the rows' scaled half is not read). A row's number is masked to the rows instead of
    // limited: within the settings' ranges (resonance 0..1, drive 1..10, cutoff at most half
    // the rate) the poles stay within +-7.01 (each is a mix of its inputs with weights that
    // sum to 1, and u = e + k sigma), so the look-up input stays within +-121.1 and every row
    // read lies inside the flat margins; a non-finite input reads some row, never outside.
    static constexpr int numRows = 256, rowsBelow = 64;
    alignas (16) std::array<std::array<float, 4>, numRows> rows {};
    float rowShift = 0.0f;
    float rowsScale = 0.0f;
    void scaleRows (float g) noexcept;

    // The poles' recurrence for the cutoff in use: what each pole takes of u (b0^k), and the
    // high-pass output as a sum over the five states (u and the four poles of the sample
    // before) and this sample's u.
    void updateRecurrence() noexcept;
    std::array<float, 5> b0Powers {}, outputOfStates {};
    // For the states' shares of a sample's sigma (u's, then each pole's): what the next
    // sample's poles and high-pass output take of that sigma at the cutoff in use (poles
    // 1..4, then the output).
    std::array<float, 5> carriedGains (const std::array<float, 5>& stateShares) const noexcept;
    float outputOfU = 0.0f;
    float b0 = 0.0f, b1 = 0.0f, hzInUse = -1.0f;

    // [state][channel]: u and the four poles of the sample before, each less what it took of
    // that sample's saturated feedback ([channel] sigma) at its share ([channel][state]).
    std::array<std::array<float, 2>, 5> s {};
    std::array<float, 2> sigma {};
    std::array<std::array<float, 5>, 2> shares {};
    // [channel]: the last pole x drive2 x scaler, the feedback's look-up input (its table
    // index less the offset), and its row (see rows). Carried from sample to sample; rebuilt
    // from the last pole after a reset or a new drive.
    std::array<float, 2> lookupAt {}, lookupRow {};
    bool lookupStale = true;

    // n pairs x drive, saturated and x gain, into out (n rounded up to an even count).
    void saturateInputs (const float* pairs, float* out, size_t n) const noexcept;
    static constexpr size_t piece = 64; // samples per run of the loop

    std::array<float, 5> weights {};
    float comp = 0.5f;
    int modeInUse = -1;
    float drive = 1.2f, drive2 = 1.0f, gain = 1.0f, gain2 = 1.0f;
    float a1 = 0.0f;
    vo::fx::Ramp resRamp { 0.1f };
    double rate = 88200.0;
};
