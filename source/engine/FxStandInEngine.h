#pragma once

#include "VoFxEngineBase.h"

// Engine of an effect type whose own engine is not available: it passes its block through
// unchanged (only non-finite and subnormal samples become 0), reports no latency and no
// tail, and keeps the unit's power state like every engine, so that lanes, state and the
// registry work end to end with any unit id.
class FxStandInEngine : public VoFxEngineBase
{
public:
    FxStandInEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
        : VoFxEngineBase (unitId, masterTree, md)
    {
        loadUnitStateFromVt (unitVt);
    }

    void prepare (const juce::dsp::ProcessSpec& newSpec) override { prepareBase (newSpec); }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        checkPower (power.load());
        takeNeedsUpdate();
        sanitise (context.getOutputBlock());
    }

    void reset() override { needsUpdate = true; }

    void setParamVal (const juce::String& name, float value) override
    {
        if (name == "a")
            power = isOn (value);
    }

private:
    vo::Relaxed<bool> power { true };
};
