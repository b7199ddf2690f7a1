#pragma once

#include "effects/FxEngineFrame.h"
#include "modulation/VoStereoPhasor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Phaser: 4 to 12 first-order all-pass stages swept by an LFO, inside a saturating
// negative feedback loop, mixed with the dry signal (square-root 3 dB rule, 0.05 s ramps).
//
// The LFO, its depth and the centre run at a quarter of the sample rate: every fourth
// sample of the stream (counted across blocks) is a control point, where each channel's
// cutoff is recomputed,
//     f = 100 Hz x (f_hi / 100 Hz)^x,  x = clamp (centre + 0.5 depth lfo, 0, 1),
//     f_hi = min (12 kHz, 0.49 fs),
// and its all-pass coefficient G = g / (1 + g), g = tan (pi f / fs), is computed once and
// shared by all the channel's stages.
//
// Not a ProcessorBase: its owner calls process (block). One or two channels (a mono block
// is channel 0 with the left settings); blocks of any length.
class VoPhaser
{
public:
    static constexpr int maxStages = 12;
    static constexpr float lowHz = 100.0f;
    static constexpr float highHz = 12000.0f;

    VoPhaser();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (juce::dsp::AudioBlock<float> block) noexcept;
    // Filter and feedback states cleared, LFO at phase 0, glides at their targets, mixer at
    // its target, control counter 0.
    void reset() noexcept;
    // Hands the fields to the glides, the LFO and the mixer; the stereo glide moves one step.
    void update() noexcept;
    // After a reset: every glide jumps to its target (LFO at phase 0); the mixer too unless
    // `fadeIn`.
    void settle (bool fadeIn) noexcept;

    // Rest in silence: moves on by n samples of silent input after the unit has fallen
    // silent. The LFO, the control counter and the stages' coefficient run on as processing
    // would run them; the stages' and the loop's states, which hold nothing audible by then,
    // are cleared once.
    void skipSilence (int n) noexcept;
    // A glide is still moving (silence would not leave the processor as it is).
    bool isGliding() const noexcept;

    void setCentreTarget (float x) noexcept;
    void setStereoTarget (float cycles) noexcept { stereo.setTargetValue (vo::clampFinite (cycles, 0.0f, 0.5f, 0.0f)); }
    void setStages (int count) noexcept { stages = count < 1 ? 1 : (count > maxStages ? maxStages : count); }
    int getStages() const noexcept { return stages; }
    float getHighHz() const noexcept { return topHz; }
    // Cutoff in Hz of a sweep position x (0..1).
    float cutoffOf (float x) const noexcept;

    VoStereoPhasor phasor; // runs at fs / 4
    float rate = 1.0f;     // Hz
    float depth = 0.5f;    // the sweep's extent above the centre is 0.5 x depth
    float feedback = 0.0f; // knob value: the loop gain is 0.575 x feedback + 0.4
    float mix = 0.5f;      // wet share
    int shape = 0;         // 0 sine, 1 rounded triangle

private:
    void processPiece (juce::dsp::AudioBlock<float> block, int channels) noexcept;
    // The control points of a piece of n samples: the first's index and their count.
    std::pair<int, int> controlPoints (int n) const noexcept;
    // The all-pass coefficient G at the sweep's LFO value (scaled by the depth) and centre c.
    float coefficientAt (float sweep, float c) const noexcept;

    std::array<VoLookupTable<float>, 2> lfoTables;
    vo::fx::Ramp depthRamp { 0.25f };
    std::array<vo::fx::Ramp, 2> centreRamp, feedbackRamp;
    vo::fx::Ramp stereo { 0.0f };
    std::array<float, 2> feedbackState {};
    std::array<std::array<float, maxStages>, 2> z {};
    std::array<float, 2> coef {};
    juce::dsp::DryWetMixer<float> mixer;
    juce::AudioBuffer<float> lfo;  // per control point: phase, then LFO value
    juce::AudioBuffer<float> gBuf; // per control point: G
    float centre = 0.5f;
    int stages = 6;
    int counter = 0;
    int maxBlock = 512;
    double sampleRate = 44100.0;
    float topHz = 12000.0f;
    float logSpan = 0.0f;   // ln (f_hi / f_lo)
    float piOverFs = 0.0f;
    bool statesCleared = false; // since the last processed block
};
