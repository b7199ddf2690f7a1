/*
 * Filters in four stages: an optional first-order high-pass, a low shelf and a high shelf sharing
 * centre and Q with opposite gains, and an optional first-order low-pass. The shelves follow three
 * glides updated per chunk in ramp mode. The two box filters follow ramps that step once per block
 * inside readControls. processPiece relies on rampMode, hpOn and lpOn as readControls leaves them.
 * publishDisplay sends the curve of the live stages, or of the unmodulated settings while off.
 */
#include "TiltEqEngine.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float knobLo = 0.00000001f, knobHi = 0.999999f;
constexpr double boxGlideSec = 0.0004;

// First-order sections at F (t = tan (pi F / rate)), undivided {b0, b1, 0, a0, a1, 0}.
std::array<double, 6> firstOrderHighPass (double hz, double rate)
{
    const double t = std::tan (juce::MathConstants<double>::pi * hz / rate);
    // At DC the numerator 1 - 1 is 0, so lows are removed; with t = 1 (F at a quarter of the rate)
    // a1 is 0 and a0 is 2.
    return { 1.0, -1.0, 0.0, 1.0 + t, t - 1.0, 0.0 };
}

std::array<double, 6> firstOrderLowPass (double hz, double rate)
{
    const double t = std::tan (juce::MathConstants<double>::pi * hz / rate);
    // At DC both sums are 2t, t + t over (1 + t) + (t - 1), so lows pass at unity.
    return { t, t, 0.0, 1.0 + t, t - 1.0, 0.0 };
}
} // namespace

TiltEqEngine::TiltEqEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, false })
{
    watch (shelfGlides);
    watch (hpGlide);
    watch (lpGlide);
    for (int i = 0; i < 3; ++i)
        shelfGlides[i].setCurrentAndTargetValue (0.5f);
    loadUnitStateFromVt (unitVt);
}

const std::array<double, vo::tone::curvePoints>& TiltEqEngine::displayFrequencies()
{
    static const auto f = vo::tone::displayFrequencies (20.0, 1050.0, 79.0);
    return f;
}

std::array<double, 6> TiltEqEngine::lowShelf (double c, double t, double q) const noexcept
{
    // Low shelf gain is 24 (1 - tilt) - 12 dB: tilt 0 gives +12 dB, 0.5 gives 0 dB and 1 gives -12
    // dB. Centre knob 0.5 is 50 x sqrt (240), about 775 Hz, and Q knob 0.5 is 0.64.
    return juce::dsp::IIR::ArrayCoefficients<double>::makeLowShelf (
        rate, cap (centreHz (c)), qOf (q), std::pow (10.0, (24.0 * (1.0 - t) - 12.0) / 20.0));
}

std::array<double, 6> TiltEqEngine::highShelf (double c, double t, double q) const noexcept
{
    // The mirror of the low shelf at 24 tilt - 12 dB, so the two shelf gains sum to 0 dB at any
    // tilt.
    return juce::dsp::IIR::ArrayCoefficients<double>::makeHighShelf (
        rate, cap (centreHz (c)), qOf (q), std::pow (10.0, (24.0 * t - 12.0) / 20.0));
}

//==============================================================================
void TiltEqEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    rate = stereo.sampleRate;
    shelfGlides.reset (vo::rampSteps (vo::tone::knobGlideSec, rate));
    curveGrid.prepare (displayFrequencies(), rate);
    for (auto* g : { &hpGlide, &lpGlide })
    {
        g->reset (vo::rampSteps (boxGlideSec, rate));
        // Lands each ramp on its target, so a new rate does not leave a box mid-glide.
        g->setCurrentAndTargetValue (g->getTargetValue());
    }
    updateShelves();
}

void TiltEqEngine::resetUnit()
{
    for (auto& f : filters)
        f.reset();
}

void TiltEqEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': centre.handleParamVals (name, value); break;
        case 'c': tilt.handleParamVals (name, value); break;
        case 'd': quality.handleParamVals (name, value); break;
        // The last arguments, 0 here and 1 for f, are the positions that switch each filter out.
        case 'e': hpBox = vo::clampFinite (value, 0.0f, 1.0f, 0.0f); break;
        case 'f': lpBox = vo::clampFinite (value, 0.0f, 1.0f, 1.0f); break;
        default: break;
    }
}

//==============================================================================
void TiltEqEngine::beginAudio()
{
    if (isPowered())
        return;
    // No reset on power-on: the filters keep their states; the next powered block
    // recomputes the shelves and the curve.
    rampMode = false;
    needsUpdate = true;
}

float TiltEqEngine::readControls()
{
    rampMode = false;
    const float e = hpBox.load(), f = lpBox.load();
    hpGlide.setTargetValue (e);
    lpGlide.setTargetValue (f);

    publishDisp (52, tilt.value.load());
    shelfGlides[1].setTargetValue (evalKnob (tilt, 1, knobLo, knobHi).v);
    publishDisp (51, centre.value.load());
    shelfGlides[0].setTargetValue (evalKnob (centre, 0, knobLo, knobHi).v);
    shelfGlides[2].setTargetValue (evalKnob (quality, 2, knobLo, knobHi).v);

    if (settling()) // the first powered block after a start lands on its own settings
    {
        shelfGlides.snap();
        hpGlide.setCurrentAndTargetValue (e);
        lpGlide.setCurrentAndTargetValue (f);
    }

    // The extra filters glide one step per block.
    const bool boxesMoved = hpGlide.isSmoothing() || lpGlide.isSmoothing();
    // Each ramp steps once per block here. A value exactly at its off position resets that filter
    // rather than giving it coefficients.
    const double h = hpGlide.getNextValue(), l = lpGlide.getNextValue();
    if (h != 0.0)
        filters[hp].setCoefs (firstOrderHighPass (cap (highPassHz (h)), rate));
    else
        filters[hp].reset();
    if (l != 1.0)
        filters[lp].setCoefs (firstOrderLowPass (cap (lowPassHz (l)), rate));
    else
        filters[lp].reset();

    // std::exchange reads and clears shelvesSkipped, forcing one recomputation after silence.
    const bool changed = takeNeedsUpdate() || std::exchange (shelvesSkipped, false);
    rampMode = shelfGlides.isMoving() || changed;
    curveDue = curveDue || rampMode || boxesMoved;
    // hpOn and lpOn follow the box targets, not the gliding values, so runStages bypasses a filter
    // as soon as its box is set to its off position.
    hpOn = e > 0.0f;
    lpOn = f < 1.0f;
    return 1.0f;
}

void TiltEqEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    vo::tone::filterInChunks (
        block, rampMode, [this] { updateShelves(); },
        [this] (const juce::dsp::AudioBlock<float>& chunk) { runStages (chunk); });
}

void TiltEqEngine::runStages (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Stage order is high-pass, low shelf, high shelf, low-pass; the shelves always run.
    if (hpOn)
        filters[hp].process (block);
    filters[ls].process (block);
    filters[hs].process (block);
    if (lpOn)
        filters[lp].process (block);
}

void TiltEqEngine::skipSilence (int numSamples) noexcept
{
    // In ramp mode every chunk of the pieces updates the shelves, one glide step each (the
    // box glides step in readControls, which a resting block runs too).
    if (rampMode)
    {
        // shelvesSkipped makes the next readControls turn ramp mode on, so updateShelves catches
        // the coefficients up.
        shelfGlides.skip (vo::tone::chunkUpdates (numSamples, pieceLimit()));
        shelvesSkipped = true;
    }
}

void TiltEqEngine::updateShelves() noexcept
{
    // Both shelves take the same three values, so they stay mirrored while gliding.
    const double c = shelfGlides[0].getNextValue();
    const double t = shelfGlides[1].getNextValue();
    const double q = shelfGlides[2].getNextValue();
    filters[ls].setCoefs (lowShelf (c, t, q));
    filters[hs].setCoefs (highShelf (c, t, q));
}

void TiltEqEngine::publishDisplay (int, bool)
{
    if (! isPowered())
    {
        // Switched off (or loaded so) the panel shows the curve of the unmodulated settings.
        const std::array<float, 5> set { baseKnob (centre, knobLo, knobHi).v, baseKnob (tilt, knobLo, knobHi).v,
                                         baseKnob (quality, knobLo, knobHi).v, hpBox.load(), lpBox.load() };
        // republishAsked forces a fresh curve even when the settings match those already shown.
        if (offShown && set == shownOff && ! republishAsked())
            return;
        shownOff = set;
        offShown = true;
        curveGrid.begin();
        curveGrid.add (vo::tone::normalise (lowShelf (set[0], set[1], set[2])));
        curveGrid.add (vo::tone::normalise (highShelf (set[0], set[1], set[2])));
        // The box stages join the curve only when switched in, matching runStages.
        if (set[3] > 0.0f)
            curveGrid.add (vo::tone::normalise (firstOrderHighPass (cap (highPassHz (set[3])), rate)));
        if (set[4] < 1.0f)
            curveGrid.add (vo::tone::normalise (firstOrderLowPass (cap (lowPassHz (set[4])), rate)));
        vo::tone::publishCurve (masterData, fxId, curveGrid.magnitudes());
        markPublished();
        return;
    }
    // Cleared while powered, so switching off again always republishes the off curve.
    offShown = false;
    if (! curveDue && ! republishAsked())
        return;
    curveGrid.begin();
    curveGrid.add (filters[ls].coefs());
    curveGrid.add (filters[hs].coefs());
    // This branch tests the boxes' stored values rather than hpOn and lpOn.
    if (hpBox.load() > 0.0f)
        curveGrid.add (filters[hp].coefs());
    if (lpBox.load() < 1.0f)
        curveGrid.add (filters[lp].coefs());
    vo::tone::publishCurve (masterData, fxId, curveGrid.magnitudes());
    markPublished();
    curveDue = false;
}

//==============================================================================
double TiltEqEngine::getTailSeconds()
{
    double r = 0.0;
    for (const auto& f : filters)
        r = std::max (r, vo::tone::poleRadius (f.coefs()));
    const auto c = vo::tone::widen (vo::tone::knobSpan (centre, knobLo, knobHi), shelfGlides[0].getCurrentValue());
    const auto t = vo::tone::widen (vo::tone::knobSpan (tilt, knobLo, knobHi), shelfGlides[1].getCurrentValue());
    const auto q = vo::tone::widen (vo::tone::knobSpan (quality, knobLo, knobHi), shelfGlides[2].getCurrentValue());
    r = std::max (r, vo::tone::worstPoleRadius (c, t, q, [this] (float cx, float tx, float qx) { return lowShelf (cx, tx, qx); }));
    r = std::max (r, vo::tone::worstPoleRadius (c, t, q, [this] (float cx, float tx, float qx) { return highShelf (cx, tx, qx); }));
    // The lowest high-pass the box can reach rings longest.
    r = std::max (r, vo::tone::poleRadius (firstOrderHighPass (highPassHz (0.0), rate)));
    return vo::tone::decaySeconds (r, rate) + 0.1;
}
