/*
 * Frequency-shifts the input. readControls sets glide targets for the coarse shift, the fine shift
 * and the output gain. beginAudio takes one glide step per block and turns the summed shift into a
 * per-sample angle step. processPiece builds a rotating complex oscillator for the piece and
 * multiplies each channel's analytic sample by it, between the analysis and synthesis filters,
 * before applying the output gain. The oscillator angle carries across pieces and keeps running in
 * skipSilence, which clears both filters.
 */
#include "FrqShftrEngine.h"

#include "engine/SharedFuncs.h"

#include <cmath>

FrqShftrEngine::FrqShftrEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true })
{
    for (const auto* r : { &coarseRamp, &fineRamp })
        watch (*r);
    watch (outGain);
    loadUnitStateFromVt (unitVt);
}

void FrqShftrEngine::setParamVal (const juce::String& name, float value)
{
    if (takePower (name, value))
        return;
    switch (name[0])
    {
        case 'b': coarse.handleParamVals (name, value); break;
        case 'c': fine.handleParamVals (name, value); break;
        case 'd': gain.handleParamVals (name, value); break;
        case 'e': mix.handleParamVals (name, value); break;
        default: break;
    }
}

float FrqShftrEngine::coarseShiftHz (float f) noexcept
{
    // Exactly 0.5 or non-finite input gives no shift; any other value is at least 1 Hz from zero,
    // so the shift jumps from 0 to about +-1 Hz around the centre.
    if (f == 0.5f || ! std::isfinite (f))
        return 0.0f;
    if (f > 0.5f)
        return 1.0f + 1000.0f * SharedFuncs::getLogScaledLinWide (2.0f * f - 1.0f);
    return -(1.0f + 1000.0f * SharedFuncs::getLogScaledLinWide (1.00003f - 2.0f * f));
}

float FrqShftrEngine::fineShiftHz (float e) noexcept
{
    // Linear: 0 gives -50 Hz, 0.75 gives +25 Hz, and 1 gives +50 Hz.
    return (e == 0.5f || ! std::isfinite (e)) ? 0.0f : 100.0f * e - 50.0f;
}

void FrqShftrEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    analysis.prepare (stereo, 2.0f);
    synthesis.prepare (stereo, 1.0f);
    // Turns a shift in Hz into a phase step per sample: at 48 kHz a 100 Hz shift steps 2 pi x 100
    // / 48000, about 0.0131 rad.
    radiansPerHz = juce::MathConstants<double>::twoPi / stereo.sampleRate;

    // Both glides restart at the centre 0.5, where the shift is 0.
    const int steps = vo::rampSteps (0.0003, stereo.sampleRate);
    for (auto* r : { &coarseRamp, &fineRamp })
    {
        r->reset (steps);
        r->setCurrentAndTargetValue (0.5f);
    }
    outGain.prepare (stereo);
    outGain.setRampDurationSeconds (0.02);
    // Sized for the largest block; processPiece never uses more entries than this.
    rotCos.assign (stereo.maximumBlockSize, 0.0f);
    rotSin.assign (stereo.maximumBlockSize, 0.0f);
}

void FrqShftrEngine::resetUnit()
{
    analysis.reset();
    synthesis.reset();
    angle = 0.0;
    snapGlides();
}

void FrqShftrEngine::snapGlides() noexcept
{
    for (auto* r : { &coarseRamp, &fineRamp })
        r->setCurrentAndTargetValue (r->getTargetValue());
    outGain.reset();
}

double FrqShftrEngine::getTailSeconds()
{
    // The slowest section decays by 0.004953 x factor per sample: the two filters in a row
    // fall below -120 dB after 25 of its time constants.
    const double rate = vo::fx::stereoSpec (spec).sampleRate;
    // At and above about 43.5 kHz the minimum picks 20000 / rate, so the product equals 0.004953 x
    // 20000 = 99.06 and the tail is about 0.252 s at any such rate.
    return 25.0 / (0.004953 * std::min (0.46, 20000.0 / rate) * rate);
}

float FrqShftrEngine::readControls()
{
    coarseRamp.setTargetValue (evalKnob (coarse, 0, 0.00001f, 0.999999f).v);
    fineRamp.setTargetValue (evalKnob (fine, 1, 0.00001f, 0.999999f).v);
    outGain.setGainLinear (vo::fx::knobGain (evalKnob (gain, 2, 0.00001f, 0.999999f).v));
    // While the frame is settling, the glides and the gain jump to their targets instead of
    // ramping.
    if (settling())
        snapGlides();
    // The returned value is the wet share handed to the frame's dry/wet mix.
    return vo::fx::mixShare15 (evalKnob (mix, 3, 0.0f, 1.0f).v);
}

void FrqShftrEngine::beginAudio()
{
    // A single glide step per block: the shift holds for the whole block, so a glide of int
    // (0.0003 fs) steps spans that many blocks.
    shiftHz = coarseShiftHz (coarseRamp.getNextValue()) + fineShiftHz (fineRamp.getNextValue());
    angleStep = (double) shiftHz * radiansPerHz;
}

void FrqShftrEngine::publishDisplay (int, bool)
{
    publishDisp (shiftDisplayKey, shiftHz);
}

void FrqShftrEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    const auto n = std::min (piece.getNumSamples(), rotCos.size());

    // The oscillator for this piece, the same for every channel: e^(i (angle + j step)),
    // by rotation from the piece's start angle.
    const double stepC = std::cos (angleStep), stepS = std::sin (angleStep);
    // A 2x2 rotation by the fixed step avoids calling cos and sin for every sample; each piece
    // starts again from a freshly computed angle.
    double c = std::cos (angle), s = std::sin (angle);
    for (size_t j = 0; j < n; ++j)
    {
        rotCos[j] = (float) c;
        rotSin[j] = (float) s;
        const double next = c * stepC - s * stepS;
        s = c * stepS + s * stepC;
        c = next;
    }
    // The stored angle moves on by exactly n steps and is wrapped to -pi..pi by std::remainder, so
    // it does not grow without bound.
    advanceAngle (n);

    // Only the first two channels pass through the filters and the rotation; the output gain below
    // still covers the whole piece.
    for (size_t ch = 0; ch < std::min<size_t> (2, piece.getNumChannels()); ++ch)
    {
        auto* x = piece.getChannelPointer (ch);
        for (size_t j = 0; j < n; ++j)
        {
            const auto a = analysis.analyse (ch, x[j]);
            // Complex product of the analytic sample and the oscillator, which moves every
            // frequency by shiftHz, downwards when the shift is negative.
            const std::complex<float> b (a.real() * rotCos[j] - a.imag() * rotSin[j],
                                         a.real() * rotSin[j] + a.imag() * rotCos[j]);
            x[j] = synthesis.synthesise (ch, b);
        }
    }

    auto wet = piece;
    outGain.process (juce::dsp::ProcessContextReplacing<float> (wet));
    analysis.flushTiny();
    synthesis.flushTiny();
}

void FrqShftrEngine::advanceAngle (size_t n) noexcept
{
    angle = std::remainder (angle + (double) n * angleStep, juce::MathConstants<double>::twoPi);
}

void FrqShftrEngine::skipSilence (int numSamples) noexcept
{
    // The same pieces as process, each moving the angle on as its processWet does.
    vo::fx::forEachPieceLength (numSamples, pieceLimit(), [this] (int len) {
        // Each piece is capped at the buffer size, as in processPiece, so the angle ends where
        // processing would have left it.
        advanceAngle (std::min ((size_t) len, rotCos.size()));
    });
    // The filters' contents are dropped instead of being run on the silent input.
    analysis.reset();
    synthesis.reset();
}

