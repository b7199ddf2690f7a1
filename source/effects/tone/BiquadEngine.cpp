#include "BiquadEngine.h"

#include <cmath>

namespace
{
constexpr float knobLo = 0.00001f, knobHi = 0.999999f;
} // namespace

BiquadEngine::BiquadEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FilterUnitBase (id, masterTree, md)
{
    glides[0].setCurrentAndTargetValue (1.0f);
    glides[1].setCurrentAndTargetValue (0.0f);
    glides[2].setCurrentAndTargetValue (1.0f);
    loadUnitStateFromVt (unitVt);
}

std::array<double, 6> BiquadEngine::makeCoefs (int t, double rate, double hz, double q, double g) noexcept
{
    using AC = juce::dsp::IIR::ArrayCoefficients<double>;
    const double tn = std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double n = 1.0 / tn;
    const double c1 = 1.0 / (1.0 + n / q + n * n);
    const double a1 = 2.0 * c1 * (1.0 - n * n), a2 = c1 * (1.0 - n / q + n * n);

    switch (t)
    {
        case lowPass:  return { c1, 2.0 * c1, c1, 1.0, a1, a2 };
        case bandPass: return { c1 * n / q, 0.0, -c1 * n / q, 1.0, a1, a2 };
        case highPass:
        {
            const double h = 1.0 / (1.0 + tn / q + tn * tn);
            return { h, -2.0 * h, h, 1.0, 2.0 * h * (tn * tn - 1.0), h * (1.0 - tn / q + tn * tn) };
        }
        case notch:     return { c1 * (1.0 + n * n), a1, c1 * (1.0 + n * n), 1.0, a1, a2 };
        case lowShelf:  return AC::makeLowShelf (rate, hz, q, g);
        case peak:      return AC::makePeakFilter (rate, hz, q, g);
        case highShelf: return AC::makeHighShelf (rate, hz, q, g);
        default:        return { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 };
    }
}

//==============================================================================
void BiquadEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareUnit (newSpec);
    glides.reset (vo::rampSteps (vo::tone::knobGlideSec, rate));
    reset();
    updateFilterState(); // a valid filter before the first powered block
}

void BiquadEngine::reset()
{
    filter.reset();
    glides.snap();
    mixer.reset();
    needsUpdate = true;
    requestSnap(); // the first powered block starts at its own settings
}

void BiquadEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = isOn (value); break;
        case 'b': type = vo::fx::clampIndex (vo::truncToInt (value), numTypes); break;
        case 'c': cutoff.handleParamVals (name, value); break;
        case 'd': quality.handleParamVals (name, value); break;
        case 'e': gain.handleParamVals (name, value); break;
        default: break;
    }
}

//==============================================================================
float BiquadEngine::beginBlock()
{
    powered = checkPower (power.load());
    if (! powered)
        return 0.0f;

    rampMode = false;
    publishDisp (51, cutoff.value.load());
    targetCut = evalKnob (cutoff, 0, knobLo, knobHi).v;
    publishDisp (52, quality.value.load());
    targetQ = evalKnob (quality, 1, knobLo, knobHi).v;
    targetGain = (float) gainOf (evalKnob (gain, 2, knobLo, knobHi).v);

    glides[0].setTargetValue (targetCut);
    glides[1].setTargetValue (targetQ);
    glides[2].setTargetValue (targetGain);
    if (snapPending)
    {
        glides.snap();
        snapPending = false;
    }

    const bool changed = takeNeedsUpdate();
    if (glides.moving() || changed)
        rampMode = true;
    else
        updateFilterState();
    return 1.0f;
}

void BiquadEngine::filterPiece (const juce::dsp::AudioBlock<float>& block)
{
    vo::tone::filterInChunks (
        block, rampMode, [this] { updateFilterState(); },
        [this] (const juce::dsp::AudioBlock<float>& chunk) { filter.process (chunk); });
}

void BiquadEngine::updateFilterState() noexcept
{
    const double rate = spec.sampleRate;
    if (! (rate > 0.0))
        return;
    const double c = glides[0].getNextValue();
    const double q = glides[1].getNextValue();
    const double g = glides[2].getNextValue();
    typeInUse = type.load();
    const double hz = vo::fx::safeCutoff ((float) cutoffHz (c), rate);
    filter.setCoefs (makeCoefs (typeInUse, rate, hz, qOf (q), g));
}

void BiquadEngine::endBlock()
{
    const std::array<float, 3> set { targetCut, targetQ, targetGain };
    const bool pending = needsUpdate.load();
    if (set == shownSet && typeInUse == shownType && ! pending && masterData.fxDispSigMap.get (dispKeyBase + 60) != 0.0f)
        return;

    shownSet = set;
    shownType = typeInUse;
    if (! powered)
        needsUpdate = false; // a powered block lowered it already; a raise since then is kept

    vo::tone::publishCoefs (masterData, fxId, calcGuiCoefs (typeInUse, cutoffHz (targetCut), qOf (targetQ), targetGain));
    publishDisp (50, 1.0f);
    publishDisp (60, 1.0f);
}

//==============================================================================
double BiquadEngine::getTailSeconds()
{
    const double rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const auto c = vo::tone::widen (vo::tone::knobSpan (cutoff, knobLo, knobHi), glides[0].getCurrentValue());
    const auto q = vo::tone::widen (vo::tone::knobSpan (quality, knobLo, knobHi), glides[1].getCurrentValue());
    const auto g = vo::tone::knobSpan (gain, knobLo, knobHi);

    double r = vo::tone::poleRadius (filter.coefs());
    for (const int t : { type.load(), typeInUse })
        r = std::max (r, vo::tone::worstPoleRadius (c, q, g, [&] (float cx, float qx, float gx) {
                          const double hz = vo::fx::safeCutoff ((float) cutoffHz (cx), rate);
                          return makeCoefs (t, rate, hz, qOf (qx), gainOf (gx));
                      }));
    // Coefficients that move while the filter rings slow its decay: twice the frozen
    // estimate then. The mixer's 0.05 s ramp and a chunk of slack on top.
    const bool moving = cutoff.modulated.load() || quality.modulated.load() || gain.modulated.load();
    return (moving ? 2.0 : 1.0) * vo::tone::decaySeconds (r, rate) + 0.1;
}
