#pragma once

#include "DlEngineBase.h"
#include "engine/VoLookupTable.h"

#include <array>

// Filter delay (effect type 12): the shared delay with a resonant band-pass inside the
// loop. Every repeat passes the band-pass once more, so the repeats grow narrower and more
// resonant around the centre.
//
// Own properties: "p" centre (0..1: 50 Hz .. 12 kHz), "q" width (0 narrow, Q 1.6 .. 1 wide,
// Q 0.05). The centre follows its target by 1 % of the distance per block, the quality
// factor in floor(0.01 x rate) blocks.
//
// Display: keys 8 and 9 the modulation sums of centre and width, 51 and 52 their base
// values; when the filter changes (or key 60 reads 0) the panel's curve coefficients go to
// MasterData's filterCoefMap under the unit id and keys 50 and 60 become 1. The panel's
// curve has its own range (50 Hz .. 18 kHz, Q 2.5 .. 0.1) and always assumes 44.1 kHz.
class FltDlEngine : public DlEngineBase
{
public:
    FltDlEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);
    ~FltDlEngine() override = default;

    void prepareOwn (const juce::dsp::ProcessSpec& ownSpec) override;
    void resetOwn() override;
    void setParamVal (const juce::String& name, float value) override;

    // The centre (Hz) and quality factor the band-pass ran with in the last block.
    float getBandCentreHz() const noexcept { return shownCentreHz.load(); }
    float getBandQ() const noexcept { return shownQ.load(); }

    // Centre of the audio filter for a control value: 50 x 240^x Hz.
    static float centreHz (float x) noexcept;
    // Centre and quality factor of the panel's curve: 50 x 360^x Hz, 0.1 + 2.4 (8^(1-x) - 1) / 7.
    static float displayCentreHz (float x) noexcept;
    static float displayQ (float width) noexcept;

protected:
    void processDelayBlock (const juce::dsp::AudioBlock<float>& block) override;
    LoopTraits getLoopTraits() const override;
    // The band-pass centre glides one step per block until a step no longer moves it.
    bool keepsRunningInSilence() const noexcept override
    {
        const auto& bp = bandFilter;
        const bool centreArrived = bp.smoothHz + (bp.targetHz - bp.smoothHz) * bp.smoothCoef == bp.smoothHz;
        return ! centreArrived || DlEngineBase::keepsRunningInSilence();
    }

private:
    // Second-order band-pass with 0 dB peak gain (transposed direct form II, two channels).
    struct BandPass
    {
        float shownFreq = 0.0f, shownWidth = 0.0f; // controls of the last published display
        float curFreq = 0.0f, curWidth = 0.0f;     // controls of this block, after modulation
        float sampleRateF = 44100.0f, invSampleRate = 1.0f / 44100.0f;
        float targetHz = 500.0f;
        float smoothHz = 0.0f;
        float smoothCoef = 0.01f;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> qSm { 0.707f };
        std::array<float, 4> bpState {}; // s1, s2 of channel 0, then of channel 1
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        VoLookupTable<float> qTable;
        float usedHz = 20.0f, usedQ = 0.707f;

        // One block's step of the centre and the quality factor, and the coefficients.
        void updateCoefficients() noexcept;

        float process (int ch, float u) noexcept
        {
            float& s1 = bpState[(size_t) (2 * ch)];
            float& s2 = bpState[(size_t) (2 * ch + 1)];
            const float y = b0 * u + s1;
            s1 = b1 * u - a1 * y + s2;
            s2 = b2 * u - a2 * y;
            return y;
        }
    };

    // The band-pass curve's coefficients when they changed, when forced or when the panel asks
    // (key 60 set to 0).
    void publishBand (bool force) noexcept;
    // At rest the panel's request is answered too.
    void publishDisplay (int, bool atRest) override
    {
        if (atRest)
            publishBand (false);
    }

    MyParam<float> bpFreq { 0.0f };  // "p"
    MyParam<float> bpWidth { 0.0f }; // "q"
    BandPass bandFilter;

    vo::Relaxed<float> shownCentreHz { 20.0f }, shownQ { 0.707f };
};
