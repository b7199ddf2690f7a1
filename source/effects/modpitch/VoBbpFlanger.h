#pragma once

#include "ModDelayCommon.h"
#include "effects/FxEngineFrame.h"
#include "modulation/VoStereoPhasor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Barber-pole flanger: three delay units follow sawtooth delay ramps a third of a cycle
// apart. Each unit is faded by a triangular window that is 0 where its ramp restarts, so
// the sum sweeps endlessly in one direction; the three windows add up to between 4/3 (a
// unit restarting) and 5/3 (a unit mid-ramp). Each unit has its own saturating feedback
// loop. High-pass, low-pass and output gain follow, then the dry/wet mix (square-root
// 3 dB rule, 0.05 s ramps).
//
// The owner writes the public fields and calls update(); one or two channels per block (a
// mono block is channel 0 with the left settings); blocks up to the prepared size.
class VoBbpFlanger : public juce::dsp::ProcessorBase
{
public:
    static constexpr int numUnits = 3;
    static constexpr float maxDelayMs = 6.0f; // at depth 1

    struct Unit
    {
        vo::fx::moddelay::SweptLine line; // the framework line's values (push, then read)
        std::array<float, 2> feedbackState {};
        juce::AudioBuffer<float> ramp;   // the unit's ramp, then its delay in samples
        juce::AudioBuffer<float> window; // 0 at the ramp's restart, 1 mid-ramp
    };

    VoBbpFlanger();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Empty delay lines and feedback, every glide at its target, mixer at its target.
    void reset() override;

    // Rest in silence: moves on by n samples of silent input after the unit has fallen
    // silent. The LFO runs on as processing would run it; the delay lines, feedback and
    // filter states, which hold nothing audible by then, are cleared once.
    void skipSilence (int n) noexcept;
    // A glide is still moving (silence would not leave the processor as it is).
    bool isGliding() const noexcept;

    // Hands the current fields to the glides, the LFO and the mixer. The stereo glide moves
    // one step per call.
    void update();

    // After a reset: the glides, the LFO rate and offsets jump to their targets (the LFO
    // restarts at phase 0); the mixer jumps too unless `fadeIn`.
    void settle (bool fadeIn);

    // Feedback of the knob value v (0..1): sign(2v - 1) (0.85 |2v - 1|^0.6 + 0.1) through the
    // 128-point table, -0.95 at 0, +0.95 at 1.
    float feedbackOf (float v) const noexcept { return feedbackTable (v); }
    void setStereoTarget (float cycles) noexcept { stereo.setTargetValue (vo::clampFinite (cycles, 0.0f, 0.5f, 0.0f)); }
    void setGainTarget (float factor) noexcept { gain.setGainLinear (factor); }

    VoStereoPhasor phasor;
    vo::fx::ToneFilters tone; // high-pass then low-pass on the units' sum
    float rate = 1.0f;        // Hz
    float depth = 0.25f;      // 0.05..1: delays sweep 0..6 ms x depth
    float feedback = 0.0f;    // -0.95..0.95
    float mix = 0.5f;         // wet share
    int direction = 0;        // 0 falling, otherwise rising

private:
    void processPiece (juce::dsp::AudioBlock<float> block);

    VoLookupTable<float> feedbackTable;
    std::array<Unit, numUnits> units;
    std::array<vo::fx::Ramp, 2> feedbackRamp;
    vo::fx::Ramp depthRamp { 0.25f };   // the units' depth glide (the same for all three)
    std::vector<float> depthValues;     // its values over a piece
    vo::fx::Ramp stereo { 0.0f };
    juce::dsp::DryWetMixer<float> mixer;
    juce::dsp::Gain<float> gain;
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    int maxBlock = 512;
    bool statesCleared = false; // since the last processed block
};
