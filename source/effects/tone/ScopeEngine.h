#pragma once

#include "core/AudioBufferQueue.h"
#include "engine/VoFxEngineBase.h"

#include <array>

// Effect type 51, the scope tap: the audio passes untouched; on a rising crossing of
// 0.0001 on the source channel the next 512 samples are captured as one frame and pushed
// into the unit's queue in MasterData (scopeBuffers[min (id mod 100, 15)]), which the
// scope's panel reads. A full queue drops new frames. The capture runs whatever the power
// switch says. Property "b": source channel (0 left, 1 right; one-channel blocks use 0).
class ScopeEngine : public VoFxEngineBase
{
public:
    static constexpr float triggerLevel = 0.0001f;
    static constexpr int frameSize = (int) AudioBufferQueue<float>::bufferSize;

    ScopeEngine (int unitId, juce::ValueTree& masterTree, MasterData& md);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // A capture in progress goes on.
    void reset() override {}
    void setParamVal (const juce::String& name, float value) override;

    // The queue this unit feeds.
    static int queueIndexFor (int unitId) noexcept;
    bool isCollecting() const noexcept { return collecting; }

private:
    AudioBufferQueue<float>& queue;
    std::array<float, (size_t) frameSize> frame {};
    int count = 0;
    bool collecting = false;
    float previous = 100.0f; // cannot trigger: a trigger needs a sample below the level first
    vo::Relaxed<int> sourceChannel { 0 };
};
