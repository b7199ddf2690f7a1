/*
 * Runs a delay with a grain pitch shifter that pitchPos places either on the whole block before
 * the line or on each sample inside the feedback loop. Each block turns the coarse, fine and grain
 * controls plus their modulation into shifter targets. It then runs the base class's preProcess,
 * feedback-gain and delay-time steps, the loop and postProcess, in that order. getLoopTraits
 * reports the shifter's longest grain and peak window gain as a lead-in or as a per-pass cost, to
 * match the position.
 */
#include "GrnDlEngine.h"

#include "core/Intake.h"

#include <cmath>

namespace
{
// The shifter's window pair (|sin| and |cos| of the grain phase) adds up to at most sqrt 2.
constexpr float shifterPeakGain = 1.4143f;
constexpr double longestGrainSec = 0.16;
} // namespace

GrnDlEngine::GrnDlEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DlEngineBase (id, masterTree, md)
{
    loadUnitStateFromVt (unitVt);
}

void GrnDlEngine::setParamVal (const juce::String& name, float value)
{
    if (handleDelayParam (name, value))
        return;

    switch (name[0])
    {
        case 'p': tune.handleParamVals (name, value); break;
        case 'q': fine.handleParamVals (name, value); break;
        case 'r': grain.handleParamVals (name, value); break;
        case 's': pitchPos = vo::isOn (value) ? 1 : 0; break;
        default: break;
    }
}

float GrnDlEngine::semitonesFor (float coarse, float fineCtl) noexcept
{
    const float f = vo::clampFinite (fineCtl, 0.000001f, 0.9999999f, 0.5f) - 0.5f;
    const float t = vo::clampFinite (coarse, 0.000001f, 0.9999999f, 0.5f);
    // t = 0.75 gives trunc(12.25) = 12; with fine 0.7 (f = 0.2) the sum is 12.2, which stays
    // inside the limit.
    const float s = std::trunc (49.0f * t - 24.5f); // towards zero: 0 for t in 0.4796..0.5204
    return juce::jlimit (-12.5f, 12.5f, f + s);
}

void GrnDlEngine::processDelayBlock (const juce::dsp::AudioBlock<float>& block)
{
    // 1. Shifter targets.
    const float tuneSum = modSum (tune), fineSum = modSum (fine), grainSum = modSum (grain);
    const float e = semitonesFor (tune.value.load() + tuneSum, fine.value.load() + fineSum);
    // Semitones become octaves (e / 12), limited to 12.5 / 12; the target is the ratio minus one,
    // so +12 semitones gives 1 and -12 gives -0.5.
    const float p = juce::jlimit (-1.0416625f, 1.0416625f, 0.083333f * e);
    grainShifter.setPitchTarget (std::exp2 (p) - 1.0f);
    grainShifter.setGrainTarget (vo::clampFinite (grain.value.load() + grainSum, 0.000001f, 0.9999999f, 0.0f));
    publishDisp (8, tuneSum);
    publishDisp (9, fineSum);
    publishDisp (10, grainSum);

    // 2., 3.
    preProcess (block);
    const float g = nextFeedbackGain();
    smoothDelayTime ((int) block.getNumSamples());

    // 4., 5. Shift in front of the line, or inside the loop (before the feedback filters in
    // the plain loop, after them in the ping-pong loop).
    const int n = (int) block.getNumSamples();
    struct Shift
    {
        VoGrainShifter5& s;
        float operator() (int ch, int i, float x) const noexcept { return s.shiftFrame (x, ch, i); }
        void run (float* const* x, int channels, int from, int m) const noexcept { s.shiftRun (x, channels, from, m); }
    } shift { grainShifter };
    if (pitchPos.load() == 0)
    {
        auto b = block;
        grainShifter.process (juce::dsp::ProcessContextReplacing<float> (b));
        runDelayLoop (block, g);
    }
    else
    {
        // beginFrames and endFrames bracket the per-sample shiftFrame calls that runDelayLoop
        // makes for this block.
        grainShifter.beginFrames (n);
        if (isPingPongBlock (block))
            runDelayLoop (block, g, identity, shift);
        else
            runDelayLoop (block, g, shift, identity);
        grainShifter.endFrames (n);
    }

    // 6.
    postProcess (block);
}

GrnDlEngine::LoopTraits GrnDlEngine::getLoopTraits() const
{
    LoopTraits t;
    // In front of the line the shifter works once, so its grain delay and gain count as lead;
    // inside the loop they count on every pass.
    if (pitchPos.load() == 0)
    {
        t.leadSeconds = longestGrainSec;
        t.leadGain = shifterPeakGain;
    }
    else
    {
        t.passSeconds = longestGrainSec;
        t.passGain = shifterPeakGain;
    }
    return t;
}
