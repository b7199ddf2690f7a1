/*
 * Connects the phaser unit's properties to its VoPhaser. setParamVal stores each letter-keyed
 * property as it arrives. readControls copies the stored values and the modulated knobs into the
 * processor for each piece. The remaining overrides pass reset, silence, host lock and power-off
 * on to that same processor. getTailSeconds estimates the ring-out from the stage count and the
 * feedback knob.
 */
#include "PhaserEngine.h"

#include "ModUnitCommon.h"

#include <cmath>

PhaserEngine::PhaserEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, {})
{
    watch (phaser);
    // The table maps 0..1 to 0.05..20 Hz. For v = 0.5: 64^0.5 = 8, and 0.05 + 19.95 x 7 / 63 ≈
    // 2.27 Hz.
    vo::fx::fillRateTable (rateTable, 0.05f, 19.95f, 64.0f);
    loadUnitStateFromVt (unitVt);
}

void PhaserEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        // Limited to the two shapes, 0 and 1.
        case 'b': shape = vo::fx::clampIndex (vo::truncToInt (value), 2); break;
        case 'c': rate.handleParamVals (name, value); break;
        case 'd': centre.handleParamVals (name, value); break;
        case 'e': depth.handleParamVals (name, value); break;
        case 'f': feedback.handleParamVals (name, value); break;
        case 'g': stereo.handleParamVals (name, value); break;
        case 'h': mix.handleParamVals (name, value); break;
        // Limited to five letters (0..4), which give 4..12 stages.
        case 'i': stageLetter = vo::fx::clampIndex (vo::truncToInt (value), 5); break;
        case 'j': sync = isOn (value); break;
        default: break;
    }
}

float PhaserEngine::readControls()
{
    phaser.shape = shape.load();
    // For example, letter 3 gives 10 stages.
    phaser.setStages (2 * stageLetter.load() + 4);

    const bool synced = sync.load();
    const auto r = evalKnob (rate, 0);
    // When synced, lfoRateHz receives r.raw and the host's bpm to pick a tempo division. When
    // free, it receives the modulated r.v.
    phaser.rate = vo::fx::lfoRateHz (rateTable, synced ? r.raw : r.v, synced, masterData.bpm.load());
    phaser.update();

    phaser.setCentreTarget (evalKnob (centre, 1).v);
    phaser.depth = evalKnob (depth, 2).v;
    phaser.update();
    phaser.feedback = evalKnob (feedback, 3).v;
    phaser.update();
    // A knob at 1 puts the right LFO half a cycle behind.
    phaser.setStereoTarget (0.5f * evalKnob (stereo, 4).v);
    phaser.mix = evalKnob (mix, 5).v;
    phaser.update();
    if (const auto start = startingAs())
        phaser.settle (*start == Start::poweredOn);
    return 1.0f;
}

void PhaserEngine::lockToHost (bool afterStart)
{
    vo::fx::lockPhaseToHost (phaser.phasor, sync.load(), rate.modulated.load(), masterData, afterStart);
}

void PhaserEngine::skipSilence (int numSamples) noexcept
{
    phaser.skipSilence (numSamples);
}

void PhaserEngine::powerOff()
{
    // A mix of 0 takes the wet share to zero.
    phaser.mix = 0.0f;
    phaser.update();
}


double PhaserEngine::getTailSeconds()
{
    // The loop's resonance rings longest with many stages at a low cutoff: at most
    // about 40 ms per pass (12 stages at 100 Hz), scaled by the stage count, with the loop
    // gain of the feedback knob (the tanh never adds gain).
    const float v = feedback.modulated.load() ? 1.0f : feedback.value.load();
    // A modulated feedback knob is costed at its worst case, v = 1, which gives a loop gain of
    // 0.975. At v = 0 the loop gain is 0.4.
    const double loopGain = 0.57500005 * (double) v + 0.4;
    // 12 stages give 0.04 s per pass, and 4 stages give about 0.013 s.
    const double perPass = 0.04 * (double) (2 * stageLetter.load() + 4) / 12.0;
    return vo::fx::feedbackTailSeconds (perPass, loopGain) + 0.1;
}
