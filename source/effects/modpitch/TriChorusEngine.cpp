/*
 * Maps the tri-chorus knobs and filter boxes onto VoTriChorus, then calls update once. The tail
 * estimate takes the longest voice delay with no feedback.
 */
#include "TriChorusEngine.h"

namespace md = vo::fx::moddelay;

TriChorusEngine::TriChorusEngine (int id, juce::ValueTree& masterTree, MasterData& hub)
    : ModDelayEngine (id, masterTree, hub, 2, 2.9f, { 0.5f, 0.5f, 0.5f, 0.7f, 1.0f, 1.0f }, 0.8f)
{
    loadUnitStateFromVt (unitVt);
}

void TriChorusEngine::applySettings()
{
    processor.setCutoffs (highPassHz(), lowPassHz());
    const float l = knob (leftDepth).v, r = knob (rightDepth).v;
    // The processor's order is centre, left, right, which differs from the Knobs enum.
    processor.depth = { knob (centreDepth).v, l, r };
    processor.rate = rateTable.processSample (knob (rate).v);
    processor.setStereo (knob (stereo).v);
    processor.mix = knob (mix).v;
    processor.update();
}

double TriChorusEngine::getTailSeconds()
{
    // The fixed delay plus the sweep range, in seconds, plus the right voice's sample offset at
    // the current rate.
    const double longest = 0.001 * (VoTriChorus::delayMs + VoTriChorus::modRangeMs) + VoTriChorus::offsetSamples[VoTriChorus::right] / sampleRate();
    return md::feedbackTailSeconds (0.0, longest);
}
