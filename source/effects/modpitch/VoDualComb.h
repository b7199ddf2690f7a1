#pragma once

#include "effects/FxEngineFrame.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Dual comb: a stereo feedback comb whose loop holds a saturator, a high-pass and a
// low-pass filter and a second, all-pass comb. Per sample and channel:
//     y1 = comb 1 (delay D1), u = LP (HP (tanh (fb y1))), y2 = comb 2 (delay D2),
//     v = u - a y2 (into comb 2), o = y2 + a v, s1 = x + o (into comb 1),
//     out = o + 0.3 (x + o).
// Both combs read with first-order all-pass interpolation. Delays are 1..35 ms, or
// 1..300 ms with Long, through (20^x - 1) / 19, and glide with a self-modulating
// two-stage smoother. With cross feedback each channel's combs are fed from the other
// channel, and the right channel's comb 1 is 10 % longer, its comb 2 10 % shorter.
// For 2560 samples after a reset the loop is cut while comb 1 fills. Output gain and
// the dry/wet mix (square-root 3 dB rule) follow.
//
// One or two channels (mono: channel 0 with the left settings, cross feedback from
// itself); blocks up to the prepared size.
class VoDualComb : public juce::dsp::ProcessorBase
{
public:
    static constexpr int muteInSamples = 2560;

    VoDualComb();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Lines, loop states and filters cleared, feedback glide from 0, the other glides at
    // their targets, mixer at its target, loop cut for 2560 samples.
    void reset() override;
    // After a reset: glides and delay smoothers jump to their targets; the mixer too unless
    // `fadeIn`.
    void settle (bool fadeIn);

    // Rest in silence: n samples of silent input after the unit has fallen silent. Nothing
    // keeps time here; the lines and the loop's states, which hold nothing audible by then,
    // are cleared once.
    void skipSilence (int n) noexcept;
    // A glide, the delay smoothers or the loop's cut after a reset are still moving
    // (silence would not leave the processor as it is).
    bool isGliding() const noexcept;

    // Delay in seconds of knob value x (0..1) with or without Long.
    static float delaySeconds (float x, bool longRange) noexcept;
    // The loop gain of the feedback glide's value s: 0.3 + 0.699 s^0.3.
    static float loopGain (float s) noexcept;

    void setFeedbackTarget (float v) noexcept { feedbackRamp.setTargetValue (v); }
    void setToneTarget (float a) noexcept { toneRamp.setTargetValue (a); }
    void setGainTarget (float factor) noexcept { gain.setGainLinear (factor); }
    void setWet (float w) noexcept { mixer.setWetMixProportion (vo::clamp01 (w)); }

    // The two combs' delays now gliding or aimed at (the longer of the sums, seconds), and
    // the feedback glide's larger end, for tail estimates.
    float getLongestDelay() const noexcept;
    float getFeedbackReach() const noexcept { return std::max (feedbackRamp.getCurrentValue(), feedbackRamp.getTargetValue()); }

    // Runs the loop one frame at a time in every block (the run loop's reference).
    void setFrameLoopOnly (bool on) noexcept { frameLoopOnly = on; }

    vo::fx::ToneFilters tone; // in the loop
    float delay1 = 0.3f, delay2 = 0.3f;
    bool long1 = false, long2 = false, crossFeedback = false;

private:
    struct Line
    {
        std::vector<float> data[2];
        std::array<int, 2> write {};
        std::array<float, 2> state {}; // all-pass interpolation state
        float cachedDelay = -1.0f;
        int whole = 0;
        float coef = 1.0f;

        // The all-pass read `seconds` behind index `at` (the write position of its frame).
        [[gnu::always_inline]] inline float read (int ch, int at, float seconds, float fs) noexcept;
        [[gnu::always_inline]] inline float read (int ch, float seconds, float fs) noexcept;
        // Whole samples back of a read `seconds` behind (as read takes them).
        int wholeSamples (float seconds, float fs) const noexcept;
        [[gnu::always_inline]] inline void push (int ch, float x) noexcept;
        // m pushes: first, then next[0 .. m - 2].
        void pushRun (int ch, float first, const float* next, int m) noexcept;
        void clear() noexcept;
    };

    void processPiece (juce::dsp::AudioBlock<float> block);
    void frameLoop (float* const* x, int channels, int n, float fb, float a) noexcept;
    void runLoop (float* const* x, int channels, int n, int run, bool steady, float fb, float a) noexcept;
    void steadyReads (float* const* y1, float* const* y2, int channels, int m) noexcept;
    int shortestRead (int n, bool& steady) const noexcept;
    void smoothDelays (int n) noexcept;

    using ToneLane = vo::fx::ToneFilters::Lane;
    std::array<Line, 2> lines;
    std::array<float, 2> s1 {}, s2 {};
    vo::fx::Ramp feedbackRamp { 0.0f }, toneRamp { 0.5f };
    int muteIn = muteInSamples;
    juce::dsp::Gain<float> gain;
    juce::dsp::DryWetMixer<float> mixer;
    juce::AudioBuffer<float> delays;       // channel 0: comb 1's delay, 1: comb 2's, per sample
    juce::AudioBuffer<float> runScratch;   // the run loop's reads and loop states, per channel
    std::array<std::array<float, 2>, 2> smoother {}; // [comb][stage]
    float sampleRate = 44100.0f;
    float smootherBase = 0.0f;
    bool smoothersMoving = false; // a further step would move a delay smoother
    std::array<bool, 2> smootherStill {};  // per comb: its last step towards smootherTarget moved nothing
    std::array<float, 2> smootherTarget {};
    bool statesCleared = false;   // since the last processed block
    bool frameLoopOnly = false;
    int lineLength = 22051;
    int maxBlock = 512;
};
