/*
 * Reduces the sample rate and bit depth of the wet signal inside the drive base's tone filters and
 * mix. Once per block, updateUnit steps the tone filters, sets the quantiser mode, rate, depth and
 * quality, and publishes the target rate and level count. processWet runs the reducer and then the
 * crusher on the same block. A snap makes the rate and depth jump instead of glide.
 */
#include "LofiEngine.h"

#include "core/Intake.h"

LofiEngine::LofiEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DriveUnitBase (id, masterTree, md, SharedTable::hz20to1500, SharedTable::hz100to21000, false)
{
    // The table maps depth to 2^floor(15.5x + 1): 0 gives 2 levels, 0.5 gives 256 and 1 gives
    // 65536.
    levelCount.initialise ([] (float x) { return std::exp2 (std::floor (15.5f * x + 1.0f)); }, 0.0f, 1.0f);
    loadUnitStateFromVt (unitVt);
}

void LofiEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': mode = vo::fx::clampIndex (vo::truncToInt (value), 3); break;
        case 'c': rate.handleParamVals (name, value); break;
        case 'd': bits.handleParamVals (name, value); break;
        case 'e': quality.handleParamVals (name, value); break;
        case 'f': mix.handleParamVals (name, value); break;
        case 'g': highPassBox = value; break;
        case 'h': lowPassBox = value; break;
        default: break;
    }
}

double LofiEngine::getTailSeconds()
{
    // Mode 1 may never fall silent, so its tail is reported as endless.
    return mode.load() == 1 ? std::numeric_limits<double>::infinity() : 0.25;
}

int LofiEngine::rateOf (float x) noexcept
{
    // 0 gives 100 Hz and 1 gives 44100 Hz. At 0.5, 44000 x (4.472 - 1) / 19 + 100 truncates to
    // 8140 Hz.
    return (int) (44000.0f * (std::pow (20.0f, vo::clamp01 (x)) - 1.0f) / 19.0f + 100.0f);
}

void LofiEngine::prepareDrive (const juce::dsp::ProcessSpec& stereo)
{
    reducer.prepare (stereo);
    crusher.prepare (stereo);
}

void LofiEngine::resetDrive()
{
    reducer.reset();
    crusher.reset();
}

void LofiEngine::updateUnit (bool snap)
{
    // The tone filters step before the crusher's values change, once per block.
    stepTone (snap);
    const int m = mode.load();
    crusher.setMode (m);

    const int hz = rateOf (evalKnob (rate, 0, 0.00001f, 1.0f).v);
    reducer.setRate (hz, snap);
    publishDisp (51, (float) reducer.getTargetRate (0));

    const float depth = evalKnob (bits, 1, 0.00001f, 1.0f).v;
    crusher.setDepth (depth, snap);
    publishDisp (52, levelCount.processSample (depth));

    const float q = evalKnob (quality, 2, 0.00001f, 1.0f).v;
    // Quality runs from the floor at q = 0 to 1 at q = 1. In mode 2, q = 0.25 gives 0.85 + 0.15 x
    // 0.25 x 0.5 = 0.869.
    const float floorLevel = m == 2 ? 0.85f : 0.33f;
    crusher.setQuality (floorLevel + (1.0f - floorLevel) * q * std::sqrt (q));

    updateMix (mix, 3);
}

void LofiEngine::processWet (juce::dsp::AudioBlock<float> block)
{
    const juce::dsp::ProcessContextReplacing<float> ctx (block);
    reducer.process (ctx);
    crusher.process (ctx);
}
