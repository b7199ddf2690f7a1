#pragma once

#include "FilterUnitCommon.h"
#include "effects/FxUnitFrame.h"
#include "VoVowelFilter3.h"
#include "core/MyParam.h"

#include <array>

// Formant filter (effect type 27): three resonators on the first three formants of a vowel
// (A, E, I, O, U) for a men's, women's or children's voice, weighted by the vowel's formant
// levels. Properties: "a" power, "b" voice (0 men, 1 women, 2 children; other values read as
// the nearest), knobs "c" vowel (int (4.5 x), 0 below 0 and 4 above 1), "d" Smooth (glide
// speed of the formants, from 0.03 ms to 19 ms per halving chunk), "e" output gain
// (20x - 10 dB), "f" mix (square-root rule).
//
// A new unit sweeps its formants up from 0 Hz at the Smooth speed; after a reset (power
// on after off, the lane's reset) they start at their targets.
//
// Display: keys 0..3 the modulation offsets of c, d, e, f, and 51 the vowel index.
class FormantEngine : public FxUnitFrame
{
public:
    FormantEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    static constexpr int numVoices = 3, numVowels = 5;
    static constexpr float resonanceQ = 11.503739f;

    struct Vowel
    {
        std::array<float, 3> hz[numVoices];
        std::array<float, 3> level;
    };
    static const std::array<Vowel, numVowels>& vowelTable();

    // Vowel index of a knob value plus modulation (not clamped).
    static int vowelIndex (float w) noexcept;
    // Glide time in seconds of the Smooth knob (0.0000281 .. 0.01875 s).
    static double glideSeconds (float smooth) noexcept;

    const VoVowelFilter3& getFilter() const noexcept { return filter; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    // Rests once every formant has glided as far as it goes (a slow glide runs for seconds)
    // and the output gain has arrived; the resonators then hold nothing audible and are cleared.
    void skipSilence (int) noexcept override { filter.clearResonators(); }

    VoVowelFilter3 filter;
    juce::dsp::Gain<float> gain;

    vo::Relaxed<int> voice { 0 };
    MyParam<float> vowel { 0.0f }, smooth { 0.5f }, level { 0.5f }, mix { 1.0f };
};
