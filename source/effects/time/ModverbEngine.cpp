/*
 * Builds the modulated reverb on the plate reverb base. The chorus starts from fixed settings
 * before the stored state is loaded. After that, updateExtra maps the rate and depth controls onto
 * both the chorus and the tank's delay modulation according to the position mode, and
 * processAfterDiffuser runs the chorus on the diffuser's output.
 */
#include "ModverbEngine.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

ModverbEngine::ModverbEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : PlateReverbBase (id, masterTree, md, { 'j', 'k', 'l' }, MixCurve::direct)
{
    chorus.setStereoOffset (0.5f);
    chorus.mix = 0.5f;
    chorus.rate = 3.0f;
    chorus.depth = 0.696f;
    chorus.update();

    loadUnitStateFromVt (unitVt);
}

float ModverbEngine::rateFromControl (float x) noexcept
{
    x = vo::clamp01 (x);
    // x = 0 gives 0.05 Hz and x = 1 gives 5 Hz; x = 0.5 gives 0.05 + 4.95 x (17.32 - 1) / 299,
    // about 0.32 Hz.
    return 0.05f + 4.95f * (std::pow (300.0f, x) - 1.0f) / 299.0f;
}

bool ModverbEngine::setExtraParam (juce::juce_wchar letter, const juce::String& name, float value)
{
    switch (letter)
    {
        case 'h': rate.handleParamVals (name, value); return true;
        case 'i': depth.handleParamVals (name, value); return true;
        case 'm': positionMode = vo::truncToInt (value); return true;
        // Returning false leaves the letter to the base class.
        default: return false;
    }
}

void ModverbEngine::updateExtra()
{
    const auto r = rateFromControl (readParam (rate, 6).sum());
    const auto d = vo::clamp01 (readParam (depth, 7).sum());

    switch (positionMode.load())
    {
        case 0:
            chorus.rate = r;
            // Depth 0 gives a chorus depth of 0.01 and depth 1 gives 0.99.
            chorus.depth = 0.98f * d + 0.01f;
            chorus.mix = 0.25f;
            chorus.update();
            tank.setModRate (r);
            tank.setModDepth (std::min (d, 0.01f));
            break;
        case 1:
            chorus.rate = r;
            // The mix reaches its cap of 0.05 at d = 0.1 and stays there for larger d.
            chorus.mix = std::min (0.5f * d, 0.05f);
            chorus.update();
            tank.setModRate (r);
            tank.setModDepth (d);
            break;
        default:
            break;
    }
}

void ModverbEngine::processAfterDiffuser (juce::dsp::AudioBlock<float> block)
{
    // The diffuser's mono output is in both channels.
    chorus.processSameInput (juce::dsp::ProcessContextReplacing<float> (block));
}

double ModverbEngine::extraTailSeconds() const
{
    // The chorus line: its delay and sweep (no feedback is set).
    return (100.0 + VoChorus::modRangeMs) * 0.001;
}
