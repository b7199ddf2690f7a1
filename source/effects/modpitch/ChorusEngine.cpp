/*
 * Fills the chorus processor's fields from the knobs each time applySettings runs, and estimates
 * the feedback tail from the highest values those knobs can reach.
 */
#include "ChorusEngine.h"

#include "ModDelayCommon.h"

namespace md = vo::fx::moddelay;

ChorusEngine::ChorusEngine (int id, juce::ValueTree& masterTree, MasterData& hub)
    : ModDelayEngine (id, masterTree, hub, 2, 2.9f, { 0.7f, 0.2f, 0.4f, 0.0f, 1.0f, 1.0f }, 0.8f)
{
    loadUnitStateFromVt (unitVt);
}

void ChorusEngine::applySettings()
{
    processor.setHighPassCutoff (highPassHz());
    processor.setLowPassCutoff (lowPassHz());

    processor.rate = rateTable.processSample (knob (rate).v);
    processor.delay = md::delayMs (knob (delay).v);
    processor.depth = md::depth (knob (depth).v);
    const float fb = knob (feedback).v;
    // Feedback grows with the square of the knob: 0.5 gives 0.225, and 1 gives 0.9.
    processor.feedback = 0.9f * fb * fb;
    processor.setStereoOffset (0.5f * knob (stereo).v);
    processor.mix = 0.5f * knob (mix).v;
    processor.update();
}

double ChorusEngine::getTailSeconds()
{
    const float fb = md::reachHigh (knobs[feedback]);
    // A loop pass lasts the longest reachable delay plus the LFO's modulation range.
    const double passMs = md::delayMs (md::reachHigh (knobs[delay])) + VoChorus::modRangeMs;
    return md::feedbackTailSeconds (0.9 * fb * fb, 0.001 * passMs);
}
