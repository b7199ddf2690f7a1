#pragma once

#include "effects/FxEngineFrame.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The lo-fi unit's quantiser, between a pre-gain Y and a post-gain 1 / Y (0.01 s ramps).
// The bit-depth value x (0..1, one glide step per block over int(0.0001 x rate) steps) sets
// n = floor(15.5 x + 1) bits through 128-point tables:
//   mode 0: first-order error feedback with a dither of +-1.526e-5, steps of 2^(1 - n);
//           inputs below 0.005 in magnitude enter as 0 (and so does their dither);
//   mode 1: second-order error feedback without dither, steps of 2^(1 - n); inputs below
//           0.009 enter as 0;
//   mode 2: rounding with the dither, steps of 2^-n (twice the levels of modes 0 and 1).
// Values of 2^23 steps and more pass unrounded. After each block quiet error states decay
// (and very small ones end at 0); mode 2 keeps none.
class VoBitCrusher : public juce::dsp::ProcessorBase
{
public:
    VoBitCrusher();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // The depth glide jumps to its target, both gains to 1; the error states clear and the
    // dither restarts its sequence.
    void reset() override;

    void setMode (int m) noexcept { mode = m; }
    // The bit-depth value; with snap set it jumps there.
    void setDepth (float x, bool snap) noexcept;
    // Pre-gain y, post-gain 1 / y.
    void setQuality (float y) noexcept;

    // No error left and the last output 0: silent input then gives exactly silent output.
    bool isQuiet() const noexcept;
    // Moves on by n samples of silent input as processing them would while isQuiet: the
    // dither's sequence by the draws they take (modes 0 and 2).
    void skipSilence (int n) noexcept;
    // The seed the dither starts from (now and after every reset).
    void setDitherSeed (juce::int64 newSeed) noexcept
    {
        seed = newSeed;
        random.setSeed (seed);
    }

    // Half the level count of modes 0 and 1 (2^(n - 1)) and the step of mode 2 (2^-n).
    float halfLevels (float x) const noexcept { return halfLevelTable.processSample (x); }
    float roundingStep (float x) const noexcept { return stepTable.processSample (x); }

private:
    void quantise (int ch, float* x, int n, float h, float s) noexcept;
    void settle (int ch) noexcept;

    std::array<std::array<float, 2>, 2> err {}; // per channel s1, s2
    std::array<float, 2> last {};              // per channel y
    std::vector<float> noise;
    juce::Random random;
    juce::int64 seed;
    vo::fx::Ramp depth { 1.0f };
    juce::dsp::Gain<float> preGain, postGain;
    VoLookupTable<float> halfLevelTable, stepTable;
    double sampleRate = 44100.0;
    int mode = 0;
};
