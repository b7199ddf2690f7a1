#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

class MasterData;

// Stand-in for the effect engine until the real one exists: passes the block through
// unchanged. It keeps the interface that the processor's block frame uses.
class EngineMain
{
public:
    // The largest latency the engine ever reports, in samples; the processor sizes its dry
    // delay for it so that the dry path always stays aligned with the wet path.
    static constexpr int maxLatencySamples = 8192;

    EngineMain (juce::ValueTree& masterTree, MasterData& masterData);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void reset() noexcept;

    // Total latency of the engine in samples (0..maxLatencySamples).
    int getLatency() noexcept;

    // Test hook of the stand-in: delays its pass-through by `samples` and reports that
    // latency from then on (as a unit with latency would). Takes effect at the next prepare.
    void setStandInLatency (int samples) noexcept;

private:
    juce::ValueTree& masterTree;
    MasterData& masterData;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    int latency = 0;
    std::vector<float> delayMemory; // channel-major ring of (latency + 1) samples per channel
    int delayPos = 0;
};
