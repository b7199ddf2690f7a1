/*
 * Drives the flanger processor from its six knobs and the tempo-sync switch, which arrives through
 * setOtherParam. applySettings pushes the values in groups through update. lockToHost ties the LFO
 * phase to the song position, and getTailSeconds bounds the feedback decay.
 */
#include "FlangerEngine.h"

#include "ModDelayCommon.h"

#include <algorithm>
#include <cmath>

namespace md = vo::fx::moddelay;

FlangerEngine::FlangerEngine (int id, juce::ValueTree& masterTree, MasterData& hub)
    : ModDelayEngine (id, masterTree, hub, 2, 2.9f, { 0.2f, 0.5f, 0.9f, 0.7f, 0.0f, 1.0f }, 0.9f)
{
    loadUnitStateFromVt (unitVt);
}

void FlangerEngine::setOtherParam (juce::juce_wchar letter, float value)
{
    if (letter == 'k')
        sync = isOn (value);
}

void FlangerEngine::applySettings()
{
    processor.setCutoffs (highPassHz(), lowPassHz());

    const bool synced = sync.load();
    // Synced, the rate knob may reach 0; running free, its floor is 0.00001.
    const float rateV = knob (rate, synced ? 0.0f : 0.00001f, 1.0f).v;
    processor.rate = vo::fx::lfoRateHz (rateTable, rateV, synced, masterData.bpm.load());
    processor.update();

    processor.delay = md::delayMs (knob (delay).v);
    processor.depth = md::depth (knob (depth).v);
    processor.update();
    processor.feedback = processor.feedbackAt (knob (feedback).v);
    processor.update();
    const float st = knob (stereo).v;
    // The stereo offset rises with the square of the knob: 0.5 gives 0.125 cycle, and 1 gives 0.5.
    processor.setStereo (0.5f * st * st);
    processor.mix = knob (mix).v;
    processor.update();
}

void FlangerEngine::lockToHost (bool afterStart)
{
    // The rate's new target takes effect in the block: the lock reads the increment the
    // phase runs with (the previous block's rate, or this one's just landed by a start).
    vo::fx::lockPhaseToHost (processor.getPhasor(), sync.load(), knobs[rate].modulated.load(), masterData, afterStart);
}

double FlangerEngine::getTailSeconds()
{
    // Feedback is signed, so both ends of the knob's reachable range are mapped and the larger
    // magnitude is kept.
    const float fb = std::max (std::abs (processor.feedbackAt (md::reachLow (knobs[feedback]))),
                               std::abs (processor.feedbackAt (md::reachHigh (knobs[feedback]))));
    // A pass also includes the fixed delay plus one sample, converted at the current sample rate.
    const double passSec = 0.001 * (md::delayMs (md::reachHigh (knobs[delay])) + VoFlanger::modRangeMs)
                         + (VoFlanger::fixedDelaySamples + 1) / sampleRate();
    return md::feedbackTailSeconds (fb, passSec);
}
