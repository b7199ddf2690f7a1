#pragma once

#include "DlEngineBase.h"

// Simple delay (effect type 10): the shared delay with its plain or ping-pong loop and
// nothing else.
class SmpDlEngine : public DlEngineBase
{
public:
    SmpDlEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);
    ~SmpDlEngine() override = default;

    void setParamVal (const juce::String& name, float value) override { handleDelayParam (name, value); }

protected:
    void processDelayBlock (const juce::dsp::AudioBlock<float>& block) override;
    bool ownKnobsModulated() const noexcept override { return false; } // it has none
};
