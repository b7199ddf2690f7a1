/*
 * Widens the image by delaying one channel of the wet path, with the delays gliding toward
 * targets. targetsFor turns the knob value into left and right delays in samples. Each block,
 * readControls sends those delays to the delay unit through setTargets and, on a start, lets the
 * glide land at once. processPiece runs the delay in place. skipSilence keeps the glide stepping
 * while the unit rests.
 */
#include "HaasEngine.h"

#include "effects/FxCommon.h"

HaasEngine::HaasEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (unitId, masterTree, md, { VoDryWetMixer<float>::linear, 0, false })
{
    watch (haas); // the glide of the delays takes seconds
    loadUnitStateFromVt (unitVt);
}

std::pair<float, float> HaasEngine::targetsFor (float v, float fs) noexcept
{
    if (! (v >= 0.00001f)) // below the range, NaN included
        return { 0.0399992f * fs, 0.0f };
    if (v > 0.999999f)
        return { 0.0f, 0.039999917f * fs };
    if (v == 0.5f)
        return { 0.0f, 0.0f };
    // At 48 kHz, v = 0.25 delays the left channel by (0.04 - 0.02) x 48000 = 960 samples.
    if (v < 0.5f)
        return { (0.04f - 2.0f * v * 0.04f) * fs, 0.0f };
    // At 48 kHz, v = 0.75 delays the right channel by 0.25 x 2 x 0.04 x 48000 = 960 samples.
    return { 0.0f, (v - 0.5f) * 2.0f * 0.04f * fs };
}

void HaasEngine::setTargets (float v) noexcept
{
    const auto [left, right] = targetsFor (v, haas.getSampleRate());
    haas.setTarget (0, left);
    haas.setTarget (1, right);
}

void HaasEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': side.handleParamVals (name, value); break;
        default: break;
    }
}

float HaasEngine::readControls()
{
    // The raw value goes in unclamped; targetsFor does the limiting, including for NaN.
    setTargets (evalKnob (side, 0, -1.0f, 2.0f).raw);
    if (settling())
        haas.settle();
    return 1.0f;
}

void HaasEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    auto wet = block;
    haas.process (juce::dsp::ProcessContextReplacing<float> (wet));
}

void HaasEngine::skipSilence (int numSamples) noexcept
{
    // One glide step per piece keeps the same pace as processed blocks, which also step once per
    // piece.
    vo::fx::forEachPieceLength (numSamples, pieceLimit(), [this] (int) { haas.skipSilence(); });
}
