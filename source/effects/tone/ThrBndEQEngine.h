#pragma once

#include "FilterUnitCommon.h"
#include "effects/FxUnitFrame.h"
#include "core/MyParam.h"

#include <array>

// Three-band EQ (effect type 26): a low shelf (25..500 Hz, Q 0.75), a peak (220..5000 Hz,
// Q 0.71) and a high shelf (800 Hz .. min (0.499 x rate, 20 kHz), Q 0.75) in series.
// Knobs: "b", "c", "d" the gains of low, mid and high (20x - 10 dB), "e", "f", "g" their
// frequencies (lo x (hi / lo)^x). Every knob glides over floor(0.0005 x rate) coefficient
// updates, one per 64-sample chunk; only the bands whose glides move are recomputed.
//
// Display: keys 0..5 the modulation offsets; whenever something moved, the magnitude of the
// three bands at 80 frequencies (20 x 1100^(i/80) Hz) goes to curveDataMap under the unit
// id and key 50 becomes 1.
class ThrBndEQEngine : public FxUnitFrame
{
public:
    ThrBndEQEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    enum Band
    {
        low = 0,
        mid,
        high,
        numBands
    };

    // Frequency of a band at knob x (limited to 20 Hz .. 0.49 x rate) and its gain factor.
    double bandHz (int band, double x) const noexcept;
    static double gainOf (double x) noexcept { return std::pow (10.0, (20.0 * x - 10.0) / 20.0); }
    // Undivided coefficients of a band at (frequency knob, gain knob).
    std::array<double, 6> bandCoefs (int band, double freqX, double gainX) const noexcept;

    double getHighTopHz() const noexcept { return highTopHz; }
    const vo::tone::Coefs& getBandCoefs (int band) const noexcept { return filters[(size_t) band].coefs(); }
    static const std::array<double, vo::tone::curvePoints>& displayFrequencies();

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void beginAudio() override
    {
        if (! isPowered())
            updateAll = false;
    }
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    void publishDisplay (int numSamples, bool atRest) override;
    void skipSilence (int numSamples) noexcept override;
    bool glidesSkipAtRest() const noexcept override { return true; }
    void updateBand (int band) noexcept;

    std::array<vo::tone::StereoBiquad, numBands> filters;
    vo::tone::GlideSet<2 * numBands> glides; // gain, frequency of each band
    vo::tone::CurveGrid curveGrid;
    double highTopHz = 16000.0;
    double rate = 44100.0;
    std::array<float, 2 * numBands> shownOff {}; // the settings last shown while off
    bool offShown = false;

    bool rampMode = false;
    bool curveDue = false;
    bool updateAll = false;
    bool bandsSkipped = false; // glides moved on at rest: the next block updates every band

    std::array<MyParam<float>, numBands> gains { MyParam<float> (0.5f), MyParam<float> (0.5f), MyParam<float> (0.5f) };
    std::array<MyParam<float>, numBands> freqs { MyParam<float> (0.5f), MyParam<float> (0.5f), MyParam<float> (0.5f) };
};
