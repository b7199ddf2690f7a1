#pragma once

#include "FilterUnitCommon.h"
#include "effects/FxUnitFrame.h"
#include "core/MyParam.h"

#include <array>

// Tilt EQ (effect type 28): a low shelf and a high shelf at one centre (50 x 240^x Hz) move
// in opposite directions by up to 12 dB with a common Q (0.38 .. 0.9); a first-order
// high-pass (20 x 50^x Hz) and low-pass (1000 x 20^x Hz) can be added. Knobs: "b" centre,
// "c" tilt (0 lifts the lows, 1 the highs, 0.5 flat), "d" Q; plain values: "e" high-pass
// (0 switches it out), "f" low-pass (1 switches it out). Every cutoff stays at or below
// 0.49 x rate.
//
// The shelf knobs glide over floor(0.0005 x rate) coefficient updates, one per 64-sample
// chunk; the high-pass and low-pass glide over floor(0.0004 x rate) blocks. Switching the
// unit off and on keeps the filter states.
//
// Display: keys 0..2 the modulation offsets, 51 and 52 the unmodulated centre and tilt;
// when something moved (or key 60 reads 0) the magnitude at 80 frequencies (20 x
// 1050^(i/79) Hz) goes to curveDataMap under the unit id and keys 50 and 60 become 1.
// Switched off (or loaded so) the curve is that of the unmodulated settings.
class TiltEqEngine : public FxUnitFrame
{
public:
    TiltEqEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    static double centreHz (double x) noexcept { return 50.0 * std::pow (240.0, x); }
    static double highPassHz (double x) noexcept { return 20.0 * std::pow (50.0, x); }
    static double lowPassHz (double x) noexcept { return 1000.0 * std::pow (20.0, x); }
    static double qOf (double x) noexcept { return 0.52 * x + 0.38; }

    // Undivided coefficients of the low and the high shelf at (centre, tilt, Q) knobs.
    std::array<double, 6> lowShelf (double centre, double tilt, double q) const noexcept;
    std::array<double, 6> highShelf (double centre, double tilt, double q) const noexcept;

    enum Stage
    {
        hp = 0,
        ls,
        hs,
        lp,
        numStages
    };
    const vo::tone::Coefs& getStageCoefs (int s) const noexcept { return filters[(size_t) s].coefs(); }
    static const std::array<double, vo::tone::curvePoints>& displayFrequencies();

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void beginAudio() override;
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    void publishDisplay (int numSamples, bool atRest) override;
    void skipSilence (int numSamples) noexcept override;
    bool glidesSkipAtRest() const noexcept override { return true; }
    void updateShelves() noexcept;
    void runStages (const juce::dsp::AudioBlock<float>& block) noexcept;
    double cap (double hz) const noexcept { return vo::fx::safeCutoff ((float) hz, rate); }

    std::array<vo::tone::StereoBiquad, numStages> filters;
    vo::tone::GlideSet<3> shelfGlides; // centre, tilt, Q (both shelves move together)
    vo::fx::Ramp hpGlide { 0.0f }, lpGlide { 1.0f };
    vo::tone::CurveGrid curveGrid;

    bool hpOn = false, lpOn = false;
    bool rampMode = false;
    bool shelvesSkipped = false; // glides moved on at rest: the next block recomputes the shelves
    bool curveDue = false;
    double rate = 44100.0;
    std::array<float, 5> shownOff {}; // the settings last shown while off
    bool offShown = false;

    vo::Relaxed<float> hpBox { 0.0f }, lpBox { 1.0f };
    MyParam<float> centre { 0.5f }, tilt { 0.5f }, quality { 0.5f };
};
