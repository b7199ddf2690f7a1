#pragma once

#include "HilbertProcessor.h"
#include "effects/FxUnitFrame.h"

#include <vector>

// Effect type 36, the frequency shifter: the analysis filter turns the input into its
// analytic signal, a complex oscillator rotates it by the shift, and the synthesis filter
// returns the real output; then an output gain (0.02 s ramp) and the unit's dry/wet mix
// (square-root 3 dB rule, wet share x^1.5).
//
// Controls: a power, knobs b coarse shift, c fine shift (+-50 Hz), d output gain
// (24x - 12 dB), e mix. Coarse and fine glide over int (0.0003 fs) blocks. The coarse shift
// is 0 at the exact centre, else sign x (1 + 1000 (20^u - 1) / 19) Hz (Pade exponential)
// with u = 2x - 1 above the centre and u = 1.00003 - 2x below it: +1 Hz just above the
// centre, +999.95 Hz at the top, -999.99 Hz at the bottom. The modulation offsets of b to e
// are published under display keys 0 to 3, the shift in Hz under key 50 after every block.
class FrqShftrEngine : public FxUnitFrame
{
public:
    FrqShftrEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    double getTailSeconds() override;
    void setParamVal (const juce::String& name, float value) override;

    // Coarse shift in Hz for the gliding control F and fine shift for E (both 0..1).
    static float coarseShiftHz (float f) noexcept;
    static float fineShiftHz (float e) noexcept;

    static constexpr int shiftDisplayKey = 50;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    // Coarse and fine glides and the output gain jump to their targets.
    void snapGlides() noexcept;
    void beginAudio() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    void publishDisplay (int numSamples, bool atRest) override;
    // Silent input is silent output; the oscillator runs on while the unit rests.
    void skipSilence (int numSamples) noexcept override;
    // The oscillator's start angle moved on by one piece of n samples.
    void advanceAngle (size_t n) noexcept;

    MyParam<float> coarse { 0.5f }, fine { 0.5f }, gain { 0.0f }, mix { 1.0f };

    HilbertProcessor analysis, synthesis;
    double angle = 0.0, angleStep = 0.0, radiansPerHz = 0.0;
    float shiftHz = 0.0f;
    vo::fx::Ramp coarseRamp { 0.5f }, fineRamp { 0.5f };
    juce::dsp::Gain<float> outGain;
    std::vector<float> rotCos, rotSin;
};
