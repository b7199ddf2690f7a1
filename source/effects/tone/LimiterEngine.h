#pragma once

#include "effects/FxUnitFrame.h"
#include "VoLimiter.h"
#include "effects/FxEngineFrame.h"

// Effect type 40, the limiter: an input gain, then VoLimiter (2 ms look-ahead), mixed with
// the dry signal by the square-root 3 dB rule. The unit reports the look-ahead as its
// latency and delays its dry path by the same amount at every rate, so the power fade and
// any mix stay time-aligned.
//
// Controls: a power; knobs b threshold (-6..0 dB), c input gain (-12..+12 dB) and d release
// (0.1..3001 ms), whose modulation offsets go to display keys 0..2; threshold and release
// glide over floor(0.0008 x rate) blocks.
//
// Switching the power on again does not reset the limiter: it runs on while off, so its
// delay and level are current. A reset (transport, reload) clears them.
class LimiterEngine : public FxUnitFrame
{
public:
    LimiterEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    int getNumLatency() override { return limiter.getLatency(); }
    double getTailSeconds() override { return (double) limiter.getLatency() / std::max (1.0, spec.sampleRate); }

    // Release time in ms of the normalised release r: (256^r - 1) / 255 x 3000.9 + 0.1.
    static float releaseMs (float r) noexcept;

    const VoLimiter& getLimiter() const noexcept { return limiter; }
    float getDryDelay() const noexcept { return getMixer().getWetLatency(); }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    void skipSilence (int numSamples) noexcept override { limiter.skipSilence (numSamples); }

    MyParam<float> thresholdKnob { 0.84f }, inGainKnob { 0.5f }, releaseKnob { 0.7f };

    juce::dsp::Gain<float> inGain;
    VoLimiter limiter;
    vo::fx::Ramp thresholdRamp { 0.961f }, releaseRamp { 0.5f };
    // The knob values the input gain, the threshold and the release were last set from.
    struct
    {
        float gain = -1.0f, threshold = -1.0f, release = -1.0f;
    } setFrom;
};
