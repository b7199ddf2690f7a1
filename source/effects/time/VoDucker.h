#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Lowers an effect's wet signal while the effect's own input is loud: an RMS follower on
// the input gives one gain per sample (1 - sensitivity x envelope, limited to 0..1), which
// then multiplies the wet block of the same audio block.
class VoDucker_Engine : public juce::dsp::ProcessorBase
{
public:
    VoDucker_Engine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override;

    // Measures the owner's input block and fills the gain curve.
    void pushSourceSamples (juce::dsp::AudioBlock<const float> source);
    // Multiplies every channel of the wet block by the gain curve.
    void processBlock (juce::dsp::AudioBlock<float> wet);

    // Time coefficient e^(coefBase / ms) of a one-pole smoother.
    float coefForMs (float ms) const { return (float) std::exp (coefBase / (double) ms); }
    // The release time the owners derive from their 0..1 release control: 20.1 .. 1500 ms.
    static float releaseMsFromControl (float r);
    // The sensitivity the owners derive from their 0..1 control: 10 x curve(s), curve = s^1.3.
    float sensitivityFromControl (float s) const { return 10.0f * sensCurve (juce::jlimit (0.0f, 1.0f, s)); }
    // Takes the owner's two 0..1 controls once per block: the sensitivity, and the release
    // (its time and coefficient are recomputed only when the control has changed).
    void setControls (float sensitivityControl, float releaseControl) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 0, 0 };
    float sensitivity = 0.0f;
    std::vector<float> envState { 0.0f };
    double sampleRate = 44100.0;
    double coefBase = -6283.185307179586 / 44100.0;
    float attackMs = 100.0f;
    float releaseMs = 500.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    juce::dsp::LookupTableTransform<float> sensCurve;

    const float* getGains() const noexcept { return gainData.data(); }
    int getNumGains() const noexcept { return lastBlockLength; }

private:
    std::vector<float> gainData;
    int lastBlockLength = 0;
    float lastReleaseControl = -1.0f; // the release control behind releaseCoef (-1: none yet)
};
