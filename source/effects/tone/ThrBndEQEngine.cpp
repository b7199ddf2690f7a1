/*
 * Runs three biquads in series, each driven by a gain glide and a frequency glide. readControls
 * turns the six knobs into glide targets and sets rampMode, updateAll and curveDue, which
 * processPiece uses to recompute bands chunk by chunk. skipSilence advances the glides over silent
 * stretches and marks bandsSkipped so the next block recomputes every band. publishDisplay sends
 * the curve of the live coefficients, or of the unmodulated settings while off.
 */
#include "ThrBndEQEngine.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float knobLo = 0.00000001f, knobHi = 0.999999f;

struct BandShape
{
    double lo, hi, q;
};
// Each band's frequency range and Q; for the high band, bandHz replaces hi with highTopHz.
constexpr BandShape shapes[] = { { 25.0, 500.0, 0.75 }, { 220.0, 5000.0, 0.71 }, { 800.0, 20000.0, 0.75 } };
} // namespace

ThrBndEQEngine::ThrBndEQEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true })
{
    watch (glides);
    for (int i = 0; i < 2 * numBands; ++i)
        glides[i].setCurrentAndTargetValue (0.5f);
    loadUnitStateFromVt (unitVt);
}

const std::array<double, vo::tone::curvePoints>& ThrBndEQEngine::displayFrequencies()
{
    static const auto f = vo::tone::displayFrequencies (20.0, 1100.0, 80.0);
    return f;
}

double ThrBndEQEngine::bandHz (int band, double x) const noexcept
{
    const auto& s = shapes[band];
    const double hi = band == high ? highTopHz : s.hi;
    // Log sweep between the band's limits: the mid band at x 0.5 gives 220 x sqrt (5000 / 220),
    // about 1049 Hz. The result is floored at 20 Hz, then passed through safeCutoff against the
    // rate.
    const double hz = std::max (20.0, s.lo * std::pow (hi / s.lo, x));
    return vo::fx::safeCutoff ((float) hz, rate);
}

std::array<double, 6> ThrBndEQEngine::bandCoefs (int band, double freqX, double gainX) const noexcept
{
    using AC = juce::dsp::IIR::ArrayCoefficients<double>;
    // gainOf turns gain knob 0 into -10 dB (0.316), 0.5 into unity and 1 into +10 dB (3.16).
    const double hz = bandHz (band, freqX), g = gainOf (gainX), q = shapes[band].q;
    switch (band)
    {
        case low:  return AC::makeLowShelf (rate, hz, q, g);
        case mid:  return AC::makePeakFilter (rate, hz, q, g);
        default:   return AC::makeHighShelf (rate, hz, q, g);
    }
}

//==============================================================================
void ThrBndEQEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    rate = stereo.sampleRate;
    // At 44.1 kHz the top is 20 kHz; at 32 kHz it is 0.499 x 32000, about 15968 Hz.
    highTopHz = std::min (0.499 * rate, 20000.0);
    glides.reset (vo::rampSteps (vo::tone::knobGlideSec, rate));
    curveGrid.prepare (displayFrequencies(), rate);
    // Gives every filter coefficients for the new rate before audio; each call takes the glides'
    // next values.
    for (int b = 0; b < numBands; ++b)
        updateBand (b);
}

void ThrBndEQEngine::resetUnit()
{
    for (auto& f : filters)
        f.reset();
    glides.snap();
}

void ThrBndEQEngine::setParamVal (const juce::String& name, float value)
{
    const auto c = name[0];
    if (takePower (name, value))
        return;
    // The first letter picks the slot: "b".."d" are the gains and "e".."g" the frequencies of low,
    // mid and high, so "f" reaches freqs[1]. Other letters are ignored once takePower declines
    // them.
    if (c >= 'b' && c <= 'd')
        gains[(size_t) (c - 'b')].handleParamVals (name, value);
    else if (c >= 'e' && c <= 'g')
        freqs[(size_t) (c - 'e')].handleParamVals (name, value);
}

//==============================================================================
float ThrBndEQEngine::readControls()
{
    for (int b = 0; b < numBands; ++b) // knob order b, e, c, f, d, g
    {
        glides[2 * b].setTargetValue (evalKnob (gains[(size_t) b], b, knobLo, knobHi).v);
        glides[2 * b + 1].setTargetValue (evalKnob (freqs[(size_t) b], numBands + b, knobLo, knobHi).v);
    }
    if (settling()) // the first powered block after a start lands on its own settings
        glides.snap();
    // std::exchange reads and clears bandsSkipped, so one silent stretch forces exactly one full
    // update.
    updateAll = takeNeedsUpdate() || std::exchange (bandsSkipped, false);
    if (glides.isMoving() || updateAll)
        rampMode = curveDue = true; // ramp mode stays on from here
    return 1.0f;
}

void ThrBndEQEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    vo::tone::filterInChunks (
        block, rampMode,
        [this] {
            // updateAll holds for the whole block, so every chunk of such a block recomputes all
            // three bands; otherwise only bands with a moving glide are recomputed.
            for (int b = 0; b < numBands; ++b)
                if (updateAll || glides[2 * b].isSmoothing() || glides[2 * b + 1].isSmoothing())
                    updateBand (b);
        },
        [this] (const juce::dsp::AudioBlock<float>& chunk) {
            for (auto& f : filters)
                f.process (chunk);
        });
}

void ThrBndEQEngine::skipSilence (int numSamples) noexcept
{
    // In ramp mode every chunk of the pieces updates each band whose glides move, one step.
    if (rampMode)
    {
        // The glides skip as many steps as the silent samples' chunks would have taken, staying in
        // step with time.
        glides.skip (vo::tone::chunkUpdates (numSamples, pieceLimit()));
        bandsSkipped = true;
    }
}

void ThrBndEQEngine::updateBand (int b) noexcept
{
    const double g = glides[2 * b].getNextValue();
    const double x = glides[2 * b + 1].getNextValue();
    filters[(size_t) b].setCoefs (bandCoefs (b, x, g));
}

void ThrBndEQEngine::publishDisplay (int, bool)
{
    if (! isPowered())
    {
        // Switched off (or loaded so) the panel shows the curve of the unmodulated settings.
        std::array<float, 2 * numBands> set {};
        for (int b = 0; b < numBands; ++b)
        {
            set[(size_t) (2 * b)] = baseKnob (gains[(size_t) b], knobLo, knobHi).v;
            set[(size_t) (2 * b + 1)] = baseKnob (freqs[(size_t) b], knobLo, knobHi).v;
        }
        // Settings already on the panel are not published again.
        if (offShown && set == shownOff)
            return;
        shownOff = set;
        offShown = true;
        curveGrid.begin();
        for (int b = 0; b < numBands; ++b)
            curveGrid.add (vo::tone::normalise (bandCoefs (b, set[(size_t) (2 * b + 1)], set[(size_t) (2 * b)])));
        vo::tone::publishCurve (masterData, fxId, curveGrid.magnitudes());
        publishDisp (50, 1.0f);
        return;
    }
    // Cleared while powered, so switching off again always republishes the off curve.
    offShown = false;
    // curveDue is set by readControls and cleared only here, so a curve follows any block in which
    // something moved.
    if (! curveDue)
        return;
    curveGrid.begin();
    for (const auto& f : filters)
        curveGrid.add (f.coefs());
    vo::tone::publishCurve (masterData, fxId, curveGrid.magnitudes());
    publishDisp (50, 1.0f);
    curveDue = false;
}

//==============================================================================
double ThrBndEQEngine::getTailSeconds()
{
    double r = 0.0;
    for (int b = 0; b < numBands; ++b)
    {
        // The tail uses the slowest-decaying pole among the present filters and every setting in
        // each knob's span, widened to include where its glide now stands.
        r = std::max (r, vo::tone::poleRadius (filters[(size_t) b].coefs()));
        const auto g = vo::tone::widen (vo::tone::knobSpan (gains[(size_t) b], knobLo, knobHi), glides[2 * b].getCurrentValue());
        const auto f = vo::tone::widen (vo::tone::knobSpan (freqs[(size_t) b], knobLo, knobHi), glides[2 * b + 1].getCurrentValue());
        r = std::max (r, vo::tone::worstPoleRadius (g, f, { 0.0f, 0.0f }, [&] (float gx, float fx, float) {
                          return bandCoefs (b, fx, gx);
                      }));
    }
    // The mixer's 0.05 s ramp and a chunk of slack on top.
    return vo::tone::decaySeconds (r, rate) + 0.1;
}
