#include "LadderEngine.h"

#include <cmath>

namespace
{
constexpr float knobLo = 0.00001f, knobHi = 0.999999f;
constexpr int glideChunk = 64; // oversampled samples per glide step
constexpr int maxDryDelay = 64;
} // namespace

LadderEngine::LadderEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FilterUnitBase (id, masterTree, md)
{
    mixer = vo::tone::UnitMixer (maxDryDelay);
    loadUnitStateFromVt (unitVt);
}

float LadderEngine::driveOf (float raw) noexcept
{
    if (! (raw >= knobLo))
        return 1.00009f;
    if (raw > knobHi)
        return 9.99999f;
    return 9.0f * raw + 1.0f;
}

double LadderEngine::glideCoefficient (float smoothValue, double rate) noexcept
{
    const double h = vo::clampFinite (smoothValue, 0.0000001f, 0.9999999f, 0.3f);
    const double t = ((std::pow (h, 12.0) - 1.0) / (h - 1.0) * 0.000078 + 0.000002) * rate;
    return 0.693147 / t;
}

float LadderEngine::resonanceOf (float v) const noexcept
{
    return vo::clampFinite (scurve->processSample (Scurve::smooth32, v), 0.0000001f, 0.9999999f, 0.0000001f);
}

//==============================================================================
void LadderEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const auto stereo = prepareUnit (newSpec);
    processingRate = rate < 192000.0 ? 2.0 * rate : rate;
    oversampler.prepare (stereo);
    ladder.prepare (oversampler.getOversampledRate());
    mixer.setDryDelay (oversampler.getLatencySamples());
    reset();
    snapPending = false; // a new unit sweeps its cutoff up from where the glide stands
}

void LadderEngine::reset()
{
    ladder.reset();
    oversampler.reset();
    mixer.reset();
    needsUpdate = true;
    requestSnap();
}

void LadderEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = isOn (value); break;
        case 'b': mode = vo::fx::clampIndex (vo::truncToInt (value), VoLadderFilter::numModes); break;
        case 'c': cutoff.handleParamVals (name, value); break;
        case 'd': resonanceKnob.handleParamVals (name, value); break;
        case 'e': drive.handleParamVals (name, value); break;
        case 'f': smooth = vo::clampFinite (value, 0.0f, 1.0f, 0.3f); break;
        default: break;
    }
}

//==============================================================================
float LadderEngine::beginBlock()
{
    if (! checkPower (power.load()))
        return 0.0f;

    publishDisp (51, cutoff.value.load());
    glideTarget = evalKnob (cutoff, 0, knobLo, knobHi).v;
    publishDisp (52, resonanceKnob.value.load());
    const float q = evalKnob (resonanceKnob, 1, knobLo, knobHi).v;
    resonance = resonanceOf (q);
    const auto d = evalKnob (drive, 2, knobLo, knobHi);
    ladder.setDrive (driveOf (d.raw));
    blockSet = { glideTarget, q, 0.0f };

    ladder.setMode (mode.load()); // a new mode clears the ladder
    glideCoef = (float) glideCoefficient (smooth.load(), processingRate);

    if (snapPending)
    {
        glide = glideTarget;
        ladder.setResonance (resonance);
        ladder.reset();
        snapPending = false;
    }
    return 1.0f;
}

void LadderEngine::filterPiece (const juce::dsp::AudioBlock<float>& block)
{
    const double maxHz = vo::fx::kMaxCutoffRatio * oversampler.getOversampledRate();
    oversampler.process (block, [&] (juce::dsp::AudioBlock<float>& up) {
        const size_t n = up.getNumSamples();
        for (size_t start = 0; start < n; start += (size_t) glideChunk)
        {
            glide += (glideTarget - glide) * glideCoef;
            const double w = vo::clampFinite (glide, knobLo, 1.0f, knobLo);
            ladder.setCutoff ((float) std::min (cutoffHz (w), maxHz));
            ladder.setResonance (resonance);
            ladder.process (up.getSubBlock (start, std::min ((size_t) glideChunk, n - start)));
        }
    });
}

void LadderEngine::endBlock()
{
    const int m = std::max (0, ladder.getMode());
    if (blockSet == shownSet && m == shownMode && ! needsUpdate.load()
        && masterData.fxDispSigMap.get (dispKeyBase + 60) != 0.0f)
        return;

    takeNeedsUpdate(); // the ladder lowers it only when it publishes
    shownSet = blockSet;
    shownMode = m;
    vo::tone::publishCoefs (masterData, fxId,
                            BiquadEngine::calcGuiCoefs (m, cutoffHz (blockSet[0]), BiquadEngine::qOf (blockSet[1]), 0.0));
    publishDisp (50, 1.0f);
    publishDisp (60, 1.0f);
}

//==============================================================================
double LadderEngine::getTailSeconds()
{
    const double os = oversampler.getOversampledRate();
    const auto c = vo::tone::widen (vo::tone::knobSpan (cutoff, knobLo, knobHi), glide);
    const auto q = vo::tone::knobSpan (resonanceKnob, knobLo, knobHi);
    const auto d = vo::tone::knobSpan (drive, knobLo, knobHi);

    const double resNow = std::max (ladder.getScaledResonance(), ladder.getResonanceTarget());
    double r = 0.0;
    for (const float cx : { std::max (knobLo, c.lo), c.hi })
        for (const double res : { 0.1 + 0.9 * resonanceOf (q.hi), resNow })
            for (const float dx : { d.lo, d.hi })
                r = std::max (r, ladder.loopDecay (std::min (cutoffHz (cx), vo::fx::kMaxCutoffRatio * os), res, driveOf (dx)));
    // The mixer's and the resonance's 0.05 s ramps and some slack on top.
    return vo::tone::decaySeconds (r, os) + 0.15;
}
