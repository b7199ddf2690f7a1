#include "WowFlutterEngine.h"

#include "effects/FxEngineFrame.h"

WowFlutterEngine::WowFlutterEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, {})
{
    watch (wowFlutter); // a glide or ramp under way (a power switch fades the depth)
    vo::fx::fillRateTable (wowRateTable, 0.3f, 5.7f, 64.0f);
    vo::fx::fillRateTable (flutterRateTable, 7.0f, 73.0f, 64.0f);
    loadUnitStateFromVt (unitVt);
}

void WowFlutterEngine::resetUnit()
{
    wowFlutter.reset();
    // What played before the reset must not come back through the delay.
    wowFlutter.clearMemory();
}

void WowFlutterEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'c': wowSpeed.handleParamVals (name, value); break;
        case 'd': wowDepth.handleParamVals (name, value); break;
        case 'e': flutterSpeed.handleParamVals (name, value); break;
        case 'f': flutterDepth.handleParamVals (name, value); break;
        default: break;
    }
}

float WowFlutterEngine::readControls()
{
    wowFlutter.setWowRateHz (wowRateTable (evalKnob (wowSpeed, 0).v));
    wowFlutter.setDepth (evalKnob (wowDepth, 1).v);
    wowFlutter.setFlutterRateHz (flutterRateTable (evalKnob (flutterSpeed, 2).v));
    const float fd = evalKnob (flutterDepth, 3).v;
    wowFlutter.setFlutterIndex (0.9f * fd * fd);
    // After a reset both waves start at phase 0 with every control at this block's target;
    // after switching on again the depth glides up from 0 instead (the reset at power-on
    // snapped it to the 0 it was heading for while off).
    if (startingAs().has_value() && *startingAs() != Start::poweredOn)
        wowFlutter.reset();
    return 1.0f;
}

void WowFlutterEngine::powerOff()
{
    wowFlutter.setDepth (0.0f);
    wowFlutter.setFlutterIndex (0.0f);
}

void WowFlutterEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    auto own = block;
    wowFlutter.process (juce::dsp::ProcessContextReplacing<float> (own));
}

void WowFlutterEngine::publishDisplay (int, bool)
{
    publishDisp (50, wowFlutter.getLastWowPhase());
}
