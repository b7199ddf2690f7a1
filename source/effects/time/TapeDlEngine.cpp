#include "TapeDlEngine.h"

#include <cmath>

namespace
{
// (64^x - 1) / 63, with 64^x as e^(ln 64 x): 0 at x = 0, 1 at x = 1.
float rateCurve (float x) noexcept { return (std::exp (4.1588830833596715f * x) - 1.0f) / 63.0f; }

constexpr double wobbleSeconds = 0.005; // the processor's longest delay
} // namespace

TapeDlEngine::TapeDlEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DlEngineBase (id, masterTree, md)
{
    wowRateTable.initialise ([] (float x) { return 0.3f + 5.7f * rateCurve (x); }, 0.0f, 1.0f);
    flutterRateTable.initialise ([] (float x) { return 7.0f + 73.0f * rateCurve (x); }, 0.0f, 1.0f);
    loadUnitStateFromVt (unitVt);
}

void TapeDlEngine::prepareOwn (const juce::dsp::ProcessSpec& ownSpec)
{
    wowFlutter.prepare (ownSpec);
}

void TapeDlEngine::resetOwn()
{
    wowFlutter.reset();
    wowFlutter.clearMemory(); // old repeats must not come back through the wobble's memory
}

void TapeDlEngine::setParamVal (const juce::String& name, float value)
{
    if (handleDelayParam (name, value))
        return;
    switch (name[0])
    {
        case 'p': wowSpeed.handleParamVals (name, value); break;
        case 'q': wowDepth.handleParamVals (name, value); break;
        case 'r': flutterSpeed.handleParamVals (name, value); break;
        case 's': flutterDepth.handleParamVals (name, value); break;
        default: break;
    }
}

void TapeDlEngine::processDelayBlock (const juce::dsp::AudioBlock<float>& block)
{
    // 1. Wobble controls.
    wowFlutter.setWowRateHz (wowRateTable (knobValue (wowSpeed, 8, 0.00001f, 1.0f)));
    wowFlutter.setDepth (knobValue (wowDepth, 9, 0.00001f, 1.0f));
    wowFlutter.setFlutterRateHz (flutterRateTable (knobValue (flutterSpeed, 10, 0.00001f, 1.0f)));
    const float fd = knobValue (flutterDepth, 11, 0.00001f, 1.0f);
    wowFlutter.setFlutterIndex (0.9f * fd * fd);

    // After a reset or a state load both waves start at phase 0 with every control at its
    // target, so that the block replays exactly.
    if (needsUpdate.load())
        wowFlutter.reset();

    // 2. - 4. The repeats, as in the simple delay. The wobble's smoother is a serial chain
    // that needs no audio: it steps frame by frame beside the feedback filters (which leave
    // the samples as they were), so that the two recursions overlap.
    preProcess (block);
    const float g = nextFeedbackGain();
    const int n = (int) block.getNumSamples();
    smoothDelayTime (n);
    SmootherSteps steps { wowFlutter.startBlock (n) };
    runDelayLoop (block, g, identity, steps);

    // 5. The wobble acts on the wet signal on its way out.
    // (A copy: the loop above then keeps the smoother's state in a register.)
    const auto stepped = steps.smoother;
    wowFlutter.finishBlock (block, stepped);

    // 6., 7.
    postProcess (block);
}

void TapeDlEngine::publishDisplay (int, bool)
{
    // The wow phase, also while the unit rests (its waves move on).
    publishDisp (50, wowFlutter.getLastWowPhase());
}

DlEngineBase::LoopTraits TapeDlEngine::getLoopTraits() const
{
    LoopTraits t;
    t.leadSeconds = wobbleSeconds + 0.01; // plus the settling of the wobble's smoother
    return t;
}
