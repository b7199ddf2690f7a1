/*
 * Implements a switchable biquad inside the FxUnitFrame. readControls sets glide targets for
 * cutoff, Q and gain once per block. It then either computes the coefficients once, or, while a
 * glide moves or an update is pending, switches processPiece to ramp mode, where filterInChunks
 * recomputes them per chunk. publishDisplay sends the panel the response of the settings in use.
 * getTailSeconds estimates the ring-out from the worst pole radius over the knob and modulation
 * spans.
 */
#include "BiquadEngine.h"

#include <cmath>

namespace
{
// These limits keep the knobs off the exact ends 0 and 1.
constexpr float knobLo = 0.00001f, knobHi = 0.999999f;
} // namespace

BiquadEngine::BiquadEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true })
{
    watch (glides);
    // glides[0] is the cutoff, [1] the Q and [2] the gain, each in knob units.
    glides[0].setCurrentAndTargetValue (1.0f);
    glides[1].setCurrentAndTargetValue (0.0f);
    glides[2].setCurrentAndTargetValue (1.0f);
    loadUnitStateFromVt (unitVt);
}

std::array<double, 6> BiquadEngine::makeCoefs (int t, double rate, double hz, double q, double g) noexcept
{
    using AC = juce::dsp::IIR::ArrayCoefficients<double>;
    // Bilinear prewarp. Example: 1 kHz at 48 kHz gives tan(0.0654) ≈ 0.0655, so n ≈ 15.3.
    const double tn = std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double n = 1.0 / tn;
    // c1 normalises the shared denominator so that a0 = 1; a1 and a2 are its remaining terms.
    const double c1 = 1.0 / (1.0 + n / q + n * n);
    const double a1 = 2.0 * c1 * (1.0 - n * n), a2 = c1 * (1.0 - n / q + n * n);

    switch (t)
    {
        // At z = 1 the numerator is 4·c1 and 1 + a1 + a2 also comes to 4·c1, so the DC gain is
        // exactly 1.
        case lowPass:  return { c1, 2.0 * c1, c1, 1.0, a1, a2 };
        case bandPass: return { c1 * n / q, 0.0, -c1 * n / q, 1.0, a1, a2 };
        case highPass:
        {
            // The high-pass uses tn directly, in the mirrored form of the low-pass.
            const double h = 1.0 / (1.0 + tn / q + tn * tn);
            return { h, -2.0 * h, h, 1.0, 2.0 * h * (tn * tn - 1.0), h * (1.0 - tn / q + tn * tn) };
        }
        // The notch's numerator puts zeros on the unit circle at hz, over the same poles.
        case notch:     return { c1 * (1.0 + n * n), a1, c1 * (1.0 + n * n), 1.0, a1, a2 };
        // The shelves and the peak take g as a linear gain factor; the other types ignore it.
        case lowShelf:  return AC::makeLowShelf (rate, hz, q, g);
        case peak:      return AC::makePeakFilter (rate, hz, q, g);
        case highShelf: return AC::makeHighShelf (rate, hz, q, g);
        // Any other type passes the signal unchanged.
        default:        return { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 };
    }
}

//==============================================================================
void BiquadEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    rate = stereo.sampleRate;
    // Each glide spans knobGlideSec worth of steps.
    glides.reset (vo::rampSteps (vo::tone::knobGlideSec, rate));
    updateFilterState(); // a valid filter before the first powered block
}

void BiquadEngine::resetUnit()
{
    filter.reset();
    glides.snap();
}

void BiquadEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        // The new type reaches the filter only at the next coefficient update, which latches it
        // into typeInUse.
        case 'b': type = vo::fx::clampIndex (vo::truncToInt (value), numTypes); break;
        case 'c': cutoff.handleParamVals (name, value); break;
        case 'd': quality.handleParamVals (name, value); break;
        case 'e': gain.handleParamVals (name, value); break;
        default: break;
    }
}

//==============================================================================
float BiquadEngine::readControls()
{
    rampMode = false;
    publishDisp (51, cutoff.value.load());
    targetCut = evalKnob (cutoff, 0, knobLo, knobHi).v;
    publishDisp (52, quality.value.load());
    targetQ = evalKnob (quality, 1, knobLo, knobHi).v;
    targetGain = (float) gainOf (evalKnob (gain, 2, knobLo, knobHi).v);

    glides[0].setTargetValue (targetCut);
    glides[1].setTargetValue (targetQ);
    glides[2].setTargetValue (targetGain);
    if (settling()) // the first powered block after a start lands on its own settings
        glides.snap();

    const bool changed = takeNeedsUpdate();
    // Ramp mode recomputes per chunk; otherwise one update per block keeps the coefficients
    // current, and since the glides have landed the step it takes changes nothing.
    if (glides.isMoving() || changed)
        rampMode = true;
    else
        updateFilterState();
    return 1.0f;
}

void BiquadEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    // In ramp mode the update runs before each chunk; otherwise the filter uses the coefficients
    // set in readControls.
    vo::tone::filterInChunks (
        block, rampMode, [this] { updateFilterState(); },
        [this] (const juce::dsp::AudioBlock<float>& chunk) { filter.process (chunk); });
}

void BiquadEngine::skipSilence (int numSamples) noexcept
{
    // In ramp mode every chunk of the pieces updates the coefficients, one glide step each.
    if (rampMode)
        glides.skip (vo::tone::chunkUpdates (numSamples, pieceLimit()));
}

void BiquadEngine::updateFilterState() noexcept
{
    // Each call takes one glide step per control.
    const double c = glides[0].getNextValue();
    const double q = glides[1].getNextValue();
    const double g = glides[2].getNextValue();
    // Latched here so the display and tail estimate know which type the filter actually runs.
    typeInUse = type.load();
    const double hz = vo::fx::safeCutoff ((float) cutoffHz (c), rate);
    filter.setCoefs (makeCoefs (typeInUse, rate, hz, qOf (q), g));
}

void BiquadEngine::publishDisplay (int, bool)
{
    // Switched off the panel shows the settings (unmodulated), not the constructor's line.
    const bool on = isPowered();
    const std::array<float, 3> set = on ? std::array<float, 3> { targetCut, targetQ, targetGain }
                                        : std::array<float, 3> { baseKnob (cutoff, knobLo, knobHi).v, baseKnob (quality, knobLo, knobHi).v,
                                                                 (float) gainOf (baseKnob (gain, knobLo, knobHi).v) };
    const int shownAs = on ? typeInUse : type.load();
    const bool pending = needsUpdate.load();
    // Nothing is sent when the shown settings and type are unchanged and no update or republish is
    // pending.
    if (set == shownSet && shownAs == shownType && ! pending && ! republishAsked())
        return;

    shownSet = set;
    shownType = shownAs;
    if (! on)
        needsUpdate = false; // a powered block lowered it already; a raise since then is kept

    // The panel gets coefficients for the shown type and settings, which are the modulated targets
    // while on.
    vo::tone::publishCoefs (masterData, fxId, calcGuiCoefs (shownAs, cutoffHz (set[0]), qOf (set[1]), set[2]));
    markPublished();
}

//==============================================================================
double BiquadEngine::getTailSeconds()
{
    const auto c = vo::tone::widen (vo::tone::knobSpan (cutoff, knobLo, knobHi), glides[0].getCurrentValue());
    const auto q = vo::tone::widen (vo::tone::knobSpan (quality, knobLo, knobHi), glides[1].getCurrentValue());
    const auto g = vo::tone::knobSpan (gain, knobLo, knobHi);

    // The radius of the running coefficients is the starting point, before the wider search over
    // the spans.
    double r = vo::tone::poleRadius (filter.coefs());
    // Both the selected and the running type are checked, since a type switch may not have reached
    // the filter yet.
    for (const int t : { type.load(), typeInUse })
        r = std::max (r, vo::tone::worstPoleRadius (c, q, g, [&] (float cx, float qx, float gx) {
                          const double hz = vo::fx::safeCutoff ((float) cutoffHz (cx), rate);
                          return makeCoefs (t, rate, hz, qOf (qx), gainOf (gx));
                      }));
    // Coefficients that move while the filter rings slow its decay: twice the frozen
    // estimate then. The mixer's 0.05 s ramp and a chunk of slack on top.
    const bool moving = cutoff.modulated.load() || quality.modulated.load() || gain.modulated.load();
    // The 0.1 s is added to the decay time after any doubling.
    return (moving ? 2.0 : 1.0) * vo::tone::decaySeconds (r, rate) + 0.1;
}
