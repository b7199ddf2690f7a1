#pragma once

#include "BiquadEngine.h"
#include "FilterUnitCommon.h"
#include "effects/FxUnitFrame.h"
#include "VoLadderFilter.h"
#include "core/MyParam.h"
#include "effects/FxOversampler.h"

#include <array>

// Ladder filter (effect type 25): the four-pole ladder at twice the host rate, low-pass,
// band-pass or high-pass. Properties: "a" power, "b" mode (0 low-pass, 1 band-pass,
// 2 high-pass; other values read as the nearest), knobs "c" cutoff (20 x 1100^x Hz, limited
// to 0.49 x the oversampled rate), "d" resonance (through 3x^3.2 - 2x^4.8), "e" drive (1 to
// 10), plain "f" Smooth: the cutoff glides once per 64 oversampled samples, halving its
// distance in 7 (f = 0) to 82 (f = 1) glide steps.
//
// Latency: the oversampler's, 2 samples; the dry path follows the 2x stage (see
// vo::fx::StageDryPath), so switching off keeps the timing and the power fade does not comb.
// A new unit sweeps its cutoff up from 20 Hz; after a reset (and switched on again) the
// cutoff starts at its target.
//
// Display: keys 0..2 the modulation offsets, 51 and 52 the unmodulated cutoff and
// resonance; when they change (or key 60 reads 0) a second-order curve of the same mode,
// cutoff and resonance goes to filterCoefMap for 44.1 kHz and keys 50 and 60 become 1.
// Switched off (or loaded so) the curve is that of the unmodulated settings.
class LadderEngine : public FxUnitFrame
{
public:
    LadderEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    int getNumLatency() override { return oversampler.getLatencySamples(); }
    double getTailSeconds() override;

    static double cutoffHz (double x) noexcept { return BiquadEngine::cutoffHz (x); }
    // Drive for a knob value plus modulation: 1.00009 below the range, 9.99999 above it.
    static float driveOf (float raw) noexcept;
    // The glide's coefficient per step for Smooth h at a processing rate.
    static double glideCoefficient (float smoothValue, double processingRate) noexcept;

    const VoLadderFilter& getLadder() const noexcept { return ladder; }
    float getGlide() const noexcept { return glide.value; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    void publishDisplay (int numSamples, bool atRest) override;
    void skipSilence (int numSamples) noexcept override;
    // The resonance's ramp runs per sample inside the ladder and does not skip.
    bool glidesSkipAtRest() const noexcept override { return ! ladder.isMoving(); }
    float resonanceOf (float v) const noexcept;

    FxOversampler oversampler;
    VoLadderFilter ladder;
    double processingRate = 44100.0;
    // The cutoff glide: one step per 64 oversampled samples. It has arrived when a step no
    // longer moves it.
    struct Glide
    {
        float value = 0.0f, target = 0.7f, coef = 0.0693f;
        float next() const noexcept { return value + (target - value) * coef; }
        bool isMoving() const noexcept { return next() != value; }
    } glide;
    float resonance = 0.5f;
    // The cutoff of the last glide step, kept while the glide stands.
    struct
    {
        float knob = -1.0f;
        double limit = 0.0;
        float hz = 0.0f;
    } cutoffInUse;

    std::array<float, 3> blockSet {}, shownSet {};
    int shownMode = -1;
    bool publishDue = true;

    vo::Relaxed<int> mode { VoLadderFilter::lowPass };
    vo::Relaxed<float> smooth { 0.3f };
    MyParam<float> cutoff { 0.7f }, resonanceKnob { 0.5f }, drive { 0.5f };
};
