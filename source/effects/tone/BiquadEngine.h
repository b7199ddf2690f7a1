#pragma once

#include "FilterUnitCommon.h"
#include "effects/FxUnitFrame.h"
#include "core/MyParam.h"

#include <array>

// Biquad filter (effect type 24): one second-order section per channel with seven
// responses. Properties: "a" power, "b" type (0 low-pass, 1 band-pass, 2 high-pass, 3 notch,
// 4 low shelf, 5 peak, 6 high shelf; other values read as the nearest), knobs "c" cutoff
// (20 x 1100^x Hz, limited to 0.49 x rate), "d" Q (0.1 + 9.9 (128^x - 1) / 127), "e" gain of
// types 4 to 6 (24x - 12 dB).
//
// The knobs glide over floor(0.0005 x rate) coefficient updates; while one moves (and in the
// first block after a load, prepare or reset) the block is filtered in 64-sample chunks
// with an update before each, otherwise in one pass.
//
// Display: keys 0..2 the modulation offsets, 51 and 52 the unmodulated cutoff and Q; when
// the settings change (or key 60 reads 0) the curve's coefficients for 44.1 kHz go to
// filterCoefMap under the unit id, undivided, and keys 50 and 60 become 1. Switched off (or
// loaded so) the curve is that of the unmodulated settings.
class BiquadEngine : public FxUnitFrame
{
public:
    BiquadEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    enum Type
    {
        lowPass = 0,
        bandPass,
        highPass,
        notch,
        lowShelf,
        peak,
        highShelf,
        numTypes
    };

    static constexpr double displayRate = 44100.0;

    // Knob mappings.
    static double cutoffHz (double x) noexcept { return 20.0 * std::pow (1100.0, x); }
    static double qOf (double x) noexcept { return 0.1 + 9.9 * (std::pow (128.0, x) - 1.0) / 127.0; }
    static double gainOf (double x) noexcept { return std::pow (10.0, (24.0 * x - 12.0) / 20.0); }

    // Undivided {b0, b1, b2, a0, a1, a2} of a type at (rate, frequency, Q, gain factor).
    // Types 0 to 3 ignore the gain.
    static std::array<double, 6> makeCoefs (int type, double rate, double hz, double q, double gain) noexcept;
    // The display's coefficients: the same formulas at 44.1 kHz.
    static std::array<double, 6> calcGuiCoefs (int type, double hz, double q, double gain) noexcept
    {
        return makeCoefs (type, displayRate, hz, q, gain);
    }

    // The coefficients the filter runs with now (divided by a0).
    const vo::tone::Coefs& getCoefficients() const noexcept { return filter.coefs(); }
    int getTypeInUse() const noexcept { return typeInUse; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    void publishDisplay (int numSamples, bool atRest) override;
    void skipSilence (int numSamples) noexcept override;
    bool glidesSkipAtRest() const noexcept override { return true; }
    void updateFilterState() noexcept;

    vo::tone::StereoBiquad filter;
    vo::tone::GlideSet<3> glides; // normalised cutoff, normalised Q, gain factor

    float targetCut = 1.0f, targetQ = 0.0f, targetGain = 1.0f;
    int typeInUse = lowPass;
    bool rampMode = false;
    std::array<float, 3> shownSet {};
    int shownType = 0;
    double rate = 44100.0;

    vo::Relaxed<int> type { lowPass };
    MyParam<float> cutoff { 1.0f }, quality { 0.0f }, gain { 0.5f };
};
