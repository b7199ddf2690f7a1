#pragma once

#include "effects/FxEngineFrame.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Three parallel state-variable band-passes tuned to the formants of a vowel. Each formant
// glides to its target frequency once per 32-sample chunk (f += (target - f) x coefficient)
// and is weighted by a ramped level (0.05 s); their Q ramps over 0.0009 s per chunk. The
// output is 0.4 x the sum of the three. Two channels; a mono block runs channel 0.
class VoVowelFilter3 : public juce::dsp::ProcessorBase
{
public:
    static constexpr int numFormants = 3;
    static constexpr int chunkLen = 32;

    VoVowelFilter3();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Snaps the level and Q ramps and clears the resonators; the glided frequencies stay.
    void reset() override;

    void setTarget (int formant, float hz, float level) noexcept;
    void setGlideCoefficient (float c) noexcept;
    void setQTarget (float q) noexcept;
    // The glided frequencies jump to their targets.
    void snapFrequencies() noexcept;
    // No glide step moves a frequency any more and the level and Q ramps have arrived.
    bool isSettled() const noexcept;
    // The resonators' states become exact zeros (the glides and ramps stay).
    void clearResonators() noexcept;

    float getCurrentHz (int formant) const noexcept { return formants[(size_t) formant].current; }
    float getQ() const noexcept { return formants[0].q.getCurrentValue(); }
    double getSampleRate() const noexcept { return fs; }
    double getGlideRate() const noexcept { return fg; }

private:
    struct Formant
    {
        float target = 0.0f, current = 0.0f, glide = 0.0001f;
        vo::fx::Ramp level { 1.0f }, q { 0.08f };
        std::array<float, 2> s1 {}, s2 {};
    };

    // The frequency after one more chunk's glide.
    static float glideStep (const Formant& f) noexcept { return f.current + (f.target - f.current) * f.glide; }

    std::array<Formant, numFormants> formants;
    std::array<std::vector<float>, 2> work, input;
    double fs = 44100.0, fg = 44100.0;
    size_t maxBlock = 0;
};
