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

void FlangerEngine::applySettings (bool live)
{
    processor.setCutoffs (highPassHz(), lowPassHz());

    // The phase lock reads the increment of the previous block's rate, before the new one.
    const bool synced = sync.load();
    if (live)
        vo::fx::lockPhaseToHost (processor.getPhasor(), synced, knobs[rate].modulated.load(), masterData);
    const float rateV = knob (rate, live, synced ? 0.0f : 0.00001f, 1.0f).v;
    processor.rate = vo::fx::lfoRateHz (rateTable, rateV, synced, masterData.bpm.load());
    processor.update();

    processor.delay = md::delayMs (knob (delay, live).v);
    processor.depth = md::depth (knob (depth, live).v);
    processor.update();
    processor.feedback = processor.feedbackAt (knob (feedback, live).v);
    processor.update();
    const float st = knob (stereo, live).v;
    processor.setStereo (0.5f * st * st);
    processor.mix = wetShare (live, knob (mix, live).v);
    processor.update();
}

double FlangerEngine::getTailSeconds()
{
    const float fb = std::max (std::abs (processor.feedbackAt (md::reachLow (knobs[feedback]))),
                               std::abs (processor.feedbackAt (md::reachHigh (knobs[feedback]))));
    const double passSec = 0.001 * (md::delayMs (md::reachHigh (knobs[delay])) + VoFlanger::modRangeMs)
                         + (VoFlanger::fixedDelaySamples + 1) / sampleRate();
    return md::feedbackTailSeconds (fb, passSec);
}
