#pragma once

#include "engine/VoLookupTable.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Noise gate on the RMS level (10 ms mean square) of the louder channel.
//
// While the level is below the threshold the gate state s moves towards 1 (closed) with
// the closing coefficient, otherwise towards 0 (open) with the opening coefficient; the
// gain is 10^(s x depth / 20), so a closed gate attenuates by the depth (0 to -100 dB).
class VoGate : public juce::dsp::ProcessorBase
{
public:
    VoGate();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Blocks up to the prepared size, one or two channels.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Opens the gate, clears the detector; threshold 1 until the owner sets it.
    void reset() override;

    void setThreshold (float linear) noexcept { threshold = linear; }
    // Depth in dB from the normalised ratio knob: 20 log10 D(r), at least -100.
    void setDepthFromKnob (float r) noexcept;
    // Closing and opening times in ms (coefficient e^(-2 pi 1000 / (rate x ms)), 0 below 0.001 ms).
    void setTimes (float closingMs, float openingMs) noexcept;

    // Closing time of the "Atk" box x: 0.5..150 ms; opening time of the "Rel" box y: 1..1000 ms.
    static float closingMsFromBox (float x) noexcept;
    static float openingMsFromBox (float y) noexcept;

    float getDepthDb() const noexcept { return depthDb; }
    float getState() const noexcept { return state; }
    // The last block's largest RMS level and its display gain (see process).
    float getBlockLevel() const noexcept { return blockLevel; }
    float getDisplayGain() const noexcept { return displayGain; }
    // Silence no longer moves the gate: the detector is at 0 and the state at its fixed point.
    bool isSettled() const noexcept { return settled; }

private:
    float coefFor (float ms) const noexcept;

    VoLookupTable<float> depthTable;
    float sampleRate = 44100.0f;
    double c0 = 0.0;
    float alpha = 0.0f, meanSquare = 0.0f;
    float threshold = 1.0f, depthDb = 0.0f;
    float closingMs = 1.0f, openingMs = 1.0f, closingCoef = 0.0f, openingCoef = 0.0f;
    float state = 0.0f;
    float blockLevel = 0.0f, displayGain = 1.0f;
    bool settled = false;
    std::vector<float> level, gainCurve;
};
