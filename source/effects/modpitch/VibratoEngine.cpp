#include "VibratoEngine.h"

namespace md = vo::fx::moddelay;

VibratoEngine::VibratoEngine (int id, juce::ValueTree& masterTree, MasterData& hub)
    : ModDelayEngine (id, masterTree, hub, 2, 9.9f, { 0.5f, 0.35f, 0.0f, 0.5f }, 0.8f)
{
    loadUnitStateFromVt (unitVt);
}

void VibratoEngine::applySettings()
{
    processor.setCutoffs (highPassHz(), lowPassHz());
    processor.rate = rateTable.processSample (knob (rate).v);
    processor.depth = md::depth (knob (depth).v);
    processor.setStereoOffset (0.5f * knob (stereo).v);
    // A reset takes the gain from the knob too: the unit starts at its own gain.
    processor.gain = vo::fx::knobGain (knob (gain).v);
    processor.mix = 1.0f;
    processor.update();
}

double VibratoEngine::getTailSeconds()
{
    return md::feedbackTailSeconds (0.0, 0.001 * (VoVibrato::modRangeMs + VoVibrato::minDelayMs));
}
