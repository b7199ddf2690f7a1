/*
 * Runs a ladder filter at the oversampled rate, with a cutoff that glides toward the knob in steps
 * of 64 oversampled samples. setParamVal stores the controls. Once per block, readControls
 * evaluates the knobs into the glide target, resonance, drive, mode and glide coefficient, and on
 * a start lands the glide and resets the ladder. processPiece then steps the glide once per chunk
 * and runs the ladder. skipSilence keeps stepping the glide while at rest. publishDisplay sends a
 * display curve only when the shown settings change. getTailSeconds takes the slowest decay over
 * the knobs' spans.
 */
#include "LadderEngine.h"

#include <cmath>

namespace
{
constexpr float knobLo = 0.00001f, knobHi = 0.999999f;
constexpr int glideChunk = 64; // oversampled samples per glide step
} // namespace

LadderEngine::LadderEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true, true })
{
    watch (glide);
    watch (ladder);
    loadUnitStateFromVt (unitVt);
}

float LadderEngine::driveOf (float raw) noexcept
{
    // The negated test also sends NaN to the low value. Inside the range, raw 0.5 gives a drive of
    // 5.5.
    if (! (raw >= knobLo))
        return 1.00009f;
    if (raw > knobHi)
        return 9.99999f;
    return 9.0f * raw + 1.0f;
}

double LadderEngine::glideCoefficient (float smoothValue, double rate) noexcept
{
    const double h = vo::clampFinite (smoothValue, 0.0000001f, 0.9999999f, 0.3f);
    // The fraction is the sum h^0..h^11. At h = 0.3 and a rate of 88200, t = (1.4286 x 0.000078 +
    // 0.000002) x 88200 = 10.0, so the coefficient is 0.0693, the Glide default. h near 0 gives t
    // of about 7, and h near 1 gives about 82.
    const double t = ((std::pow (h, 12.0) - 1.0) / (h - 1.0) * 0.000078 + 0.000002) * rate;
    return 0.693147 / t;
}

float LadderEngine::resonanceOf (float v) const noexcept
{
    return vo::clampFinite (scurve->processSample (Scurve::smooth32, v), 0.0000001f, 0.9999999f, 0.0000001f);
}

//==============================================================================
void LadderEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    const double rate = stereo.sampleRate;
    // 48 kHz gives 96 kHz. At 192 kHz and above, the host rate is used unchanged.
    processingRate = rate < 192000.0 ? 2.0 * rate : rate;
    oversampler.prepare (stereo);
    ladder.prepare (oversampler.getOversampledRate());
}

void LadderEngine::resetUnit()
{
    ladder.reset();
    oversampler.reset();
}

void LadderEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': mode = vo::fx::clampIndex (vo::truncToInt (value), VoLadderFilter::numModes); break;
        case 'c': cutoff.handleParamVals (name, value); break;
        case 'd': resonanceKnob.handleParamVals (name, value); break;
        case 'e': drive.handleParamVals (name, value); break;
        case 'f': smooth = vo::clampFinite (value, 0.0f, 1.0f, 0.3f); break;
        default: break;
    }
}

//==============================================================================
float LadderEngine::readControls()
{
    // The need is latched here and is cleared only when publishDisplay actually publishes.
    publishDue = publishDue || getNeedsUpdate();
    publishDisp (51, cutoff.value.load());
    glide.target = evalKnob (cutoff, 0, knobLo, knobHi).v;
    publishDisp (52, resonanceKnob.value.load());
    const float q = evalKnob (resonanceKnob, 1, knobLo, knobHi).v;
    resonance = resonanceOf (q);
    const auto d = evalKnob (drive, 2, knobLo, knobHi);
    ladder.setDrive (driveOf (d.raw));
    // This is the set that publishDisplay shows while the unit is powered; the third entry is
    // unused and stays 0.
    blockSet = { glide.target, q, 0.0f };

    ladder.setMode (mode.load()); // a new mode clears the ladder
    // The coefficient is recomputed every block, so a change of Smooth takes effect at the next
    // glide step.
    glide.coef = (float) glideCoefficient (smooth.load(), processingRate);

    if (const auto start = startingAs())
    {
        // A new unit sweeps its cutoff up from where the glide stands (0); every other start
        // lands it on its target.
        if (*start != Start::created)
            glide.value = glide.target;
        ladder.setResonance (resonance);
        ladder.reset();
    }
    return 1.0f;
}

void LadderEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    // With the header's 0.49 ratio this caps the cutoff below the oversampled Nyquist frequency.
    const double maxHz = vo::fx::kMaxCutoffRatio * oversampler.getOversampledRate();
    const bool stereo = block.getNumChannels() > 1;
    // One glide step per 64 oversampled samples.
    oversampler.processInterleaved (block, (size_t) glideChunk / FxOversampler::factor, [&] (float* pairs, size_t n) {
        glide.value = glide.next();
        // A non-finite glide value falls back to knobLo.
        const float w = vo::clampFinite (glide.value, knobLo, 1.0f, knobLo);
        // cutoffInUse starts with knob -1, so the first chunk always computes a cutoff.
        if (w != cutoffInUse.knob || maxHz != cutoffInUse.limit) // an arrived glide asks for the same cutoff
            cutoffInUse = { w, maxHz, (float) std::min (cutoffHz ((double) w), maxHz) };
        ladder.setCutoff (cutoffInUse.hz);
        ladder.setResonance (resonance);
        ladder.processPairs (pairs, n, stereo);
    });
}

void LadderEngine::skipSilence (int numSamples) noexcept
{
    // One cutoff glide step per chunk of each oversampled piece (the coefficient follows at
    // the next processed chunk).
    vo::fx::forEachPieceLength (numSamples, pieceLimit(), [this] (int n) {
        // The loop rounds up: a piece of 512 samples at factor 2 gives 1024 / 64 = 16 glide steps.
        for (int start = 0; start < n * FxOversampler::factor; start += glideChunk)
            glide.value = glide.next();
    });
}

void LadderEngine::publishDisplay (int, bool)
{
    // Switched off the panel shows the settings (unmodulated).
    const bool on = isPowered();
    const auto set = on ? blockSet
                        : std::array<float, 3> { baseKnob (cutoff, knobLo, knobHi).v, baseKnob (resonanceKnob, knobLo, knobHi).v, 0.0f };
    // A negative mode reported by the ladder is shown as 0.
    const int m = on ? std::max (0, ladder.getMode()) : mode.load();
    const bool due = publishDue || needsUpdate.load(); // lowered only when it publishes
    // Nothing is sent while the set, the mode and every request to publish stay as they were.
    if (set == shownSet && m == shownMode && ! due && ! republishAsked())
        return;

    publishDue = false;
    needsUpdate = false;
    shownSet = set;
    shownMode = m;
    vo::tone::publishCoefs (masterData, fxId,
                            BiquadEngine::calcGuiCoefs (m, cutoffHz (set[0]), BiquadEngine::qOf (set[1]), 0.0));
    markPublished();
}

//==============================================================================
double LadderEngine::getTailSeconds()
{
    const double os = oversampler.getOversampledRate();
    const auto c = vo::tone::widen (vo::tone::knobSpan (cutoff, knobLo, knobHi), glide.value);
    const auto q = vo::tone::knobSpan (resonanceKnob, knobLo, knobHi);
    const auto d = vo::tone::knobSpan (drive, knobLo, knobHi);

    // Whichever of the current and target resonance is higher rules, so a falling resonance is not
    // underestimated.
    const double resNow = std::max (ladder.getScaledResonance(), ladder.getResonanceTarget());
    double r = 0.0;
    // Eight corners are tried: both cutoff ends, including the current glide value, two resonances
    // and both drive ends. The slowest loop decay sets the tail.
    for (const float cx : { std::max (knobLo, c.lo), c.hi })
        for (const double res : { 0.1 + 0.9 * resonanceOf (q.hi), resNow })
            for (const float dx : { d.lo, d.hi })
                r = std::max (r, ladder.loopDecay (std::min (cutoffHz (cx), vo::fx::kMaxCutoffRatio * os), res, driveOf (dx)));
    // The mixer's and the resonance's 0.05 s ramps and some slack on top.
    return vo::tone::decaySeconds (r, os) + 0.15;
}
