#pragma once

#include "LockFree.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// Keeps the host's copy of every stepped host parameter on the step that the plug-in uses.
//
// A host may write a stepped parameter (band select, the routings, the switches, the gains'
// 0.125 dB grid) between two steps. The parameter takes the nearest step, which the plug-in
// plays and saves, but a VST3 host keeps the value it wrote and reads that back, so what it
// shows, saves and restores differs from what plays. Every write that lands between steps is
// noted here, on whatever thread the host made it (a relaxed flag, nothing else), and a
// message-thread timer then publishes the step to the host as an edit of the parameter, as
// the framework's choice and bool parameters report their own values.
class StepSync : private juce::Timer
{
public:
    static constexpr int intervalMs = 30;

    StepSync();
    ~StepSync() override;

    // Message thread, before the host sees the parameters. `param` must outlive this object.
    void watch (juce::RangedAudioParameter& param);

    // Message thread: publishes the step of every parameter written between steps since the
    // last call (the timer's work; tests call it directly).
    void publishSteps();

private:
    struct Watch : juce::AudioProcessorParameter::Listener
    {
        explicit Watch (juce::RangedAudioParameter& p);
        ~Watch() override;
        void parameterValueChanged (int, float newValue) override;
        void parameterGestureChanged (int, bool) override {}

        juce::RangedAudioParameter& param;
        vo::Relaxed<bool> offStep { false };
    };

    void timerCallback() override { publishSteps(); }

    std::vector<std::unique_ptr<Watch>> watches;
};
