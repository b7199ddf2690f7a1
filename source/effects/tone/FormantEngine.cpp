/*
 * Runs the formant filter unit. Each block picks a vowel row by voice and hands its three formant
 * frequencies and levels to the vowel filter. It sets the glide coefficient from Smooth and the
 * output gain from the level knob, then returns the mix. processPiece runs the filter, the gain
 * and a fixed trim in place, and getTailSeconds estimates the ring of the lowest formant.
 */
#include "FormantEngine.h"

#include <cmath>

namespace
{
constexpr float knobLo = 0.00001f;
constexpr float outputTrim = 1.2f;
} // namespace

FormantEngine::FormantEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true })
{
    watch (filter);
    watch (gain);
    loadUnitStateFromVt (unitVt);
}

const std::array<FormantEngine::Vowel, FormantEngine::numVowels>& FormantEngine::vowelTable()
{
    static const std::array<Vowel, numVowels> table { {
        { { { { 730, 1090, 2440 } }, { { 850, 1220, 2810 } }, { { 1030, 1370, 3170 } } }, { 0.891251f, 0.562341f, 0.039811f } },
        { { { { 530, 1840, 2480 } }, { { 610, 2330, 2990 } }, { { 690, 2610, 3570 } } }, { 0.841395f, 0.149624f, 0.066834f } },
        { { { { 390, 1990, 2550 } }, { { 430, 2480, 3070 } }, { { 530, 2730, 3600 } } }, { 0.841395f, 0.084140f, 0.053088f } },
        { { { { 570, 840, 2410 } }, { { 590, 920, 2710 } }, { { 680, 1060, 3180 } } }, { 1.0f, 0.446684f, 0.019953f } },
        { { { { 440, 1020, 2240 } }, { { 470, 1160, 2680 } }, { { 560, 1410, 3310 } } }, { 0.891251f, 0.251189f, 0.019953f } },
    } };
    return table;
}

int FormantEngine::vowelIndex (float w) noexcept
{
    if (! (w >= 0.0f)) // below 0, or NaN
        return 0;
    if (w > 1.0f)
        return numVowels - 1;
    // Example: w = 0.5 gives int (2.25) = 2 and w = 0.9 gives int (4.05) = 4; the min keeps the
    // result inside the table.
    return std::min (numVowels - 1, (int) (4.5f * w));
}

// The two branches meet at 0.5, where both give 0.03 / 32 = 0.0009375 s; the ends are 0.0009 / 32
// at 0 and 0.6 / 32 at 1.
double FormantEngine::glideSeconds (float smoothValue) noexcept
{
    const double h = smoothValue;
    if (h < 0.5)
        return (0.0291 * std::pow (2.0 * h, 1.3) + 0.0009) / 32.0;
    if (h > 0.5)
        return (0.57 * std::pow (2.0 * h - 1.0, 1.9) + 0.03) / 32.0;
    return 0.0009375;
}

//==============================================================================
void FormantEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    filter.prepare (stereo);
    // The ramp time is set before prepare, which sizes the 0.05 s ramp for the new rate.
    gain.setRampDurationSeconds (0.05);
    gain.prepare (stereo);
    filter.setQTarget (resonanceQ);
}

void FormantEngine::resetUnit()
{
    filter.reset();
    gain.reset();
}

void FormantEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': voice = vo::fx::clampIndex (vo::truncToInt (value), numVoices); break;
        case 'c': vowel.handleParamVals (name, value); break;
        case 'd': smooth.handleParamVals (name, value); break;
        case 'e': level.handleParamVals (name, value); break;
        case 'f': mix.handleParamVals (name, value); break;
        default: break;
    }
}

//==============================================================================
float FormantEngine::readControls()
{
    // The unclamped raw value goes in; vowelIndex maps NaN and values below 0 to 0, and values
    // above 1 to 4.
    const int v = vowelIndex (evalKnob (vowel, 0, -2.0f, 2.0f).raw);
    const auto& row = vowelTable()[(size_t) v];
    const int who = voice.load();
    for (int k = 0; k < VoVowelFilter3::numFormants; ++k)
        filter.setTarget (k, row.hz[who][(size_t) k], row.level[(size_t) k]);
    publishDisp (51, (float) v);
    // A new unit sweeps its formants up from where they are (0 Hz); every other start lands
    // them on their targets.
    const bool snap = settling() && *startingAs() != Start::created;
    if (snap)
        filter.snapFrequencies();

    // Glide time times the filter's glide rate gives the glide length in filter steps. ln 2 over
    // that length halves the distance each step, and a glide of one step or less uses ln 2 itself.
    const double t = glideSeconds (evalKnob (smooth, 1, knobLo, 1.0f).v) * filter.getGlideRate();
    filter.setGlideCoefficient ((float) (t > 1.0 ? 0.693147 / t : 0.693147));

    // Level x maps to 20x - 10 dB: 0.5 gives 0 dB (factor 1) and 1 gives +10 dB (about 3.16).
    gain.setGainLinear (std::pow (10.0f, (20.0f * evalKnob (level, 2, knobLo, 1.0f).v - 10.0f) / 20.0f));
    if (snap)
        gain.reset();
    return evalKnob (mix, 3, knobLo, 1.0f).v;
}

void FormantEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    auto own = block;
    const juce::dsp::ProcessContextReplacing<float> context (own);
    filter.process (context);
    gain.process (context);
    own.multiplyBy (outputTrim);
}

//==============================================================================
double FormantEngine::getTailSeconds()
{
    // The lowest resonance rings longest: exp (-pi f / (Q fs)) per sample.
    double lowest = vowelTable()[2].hz[voice.load()][0];
    for (int k = 0; k < VoVowelFilter3::numFormants; ++k)
        lowest = std::min (lowest, (double) filter.getCurrentHz (k));
    const double fs = filter.getSampleRate();
    const double q = std::max ((double) resonanceQ, (double) filter.getQ());
    // Example: a lowest formant of 400 Hz at Q 11.5 and 48 kHz gives r = exp (-0.00228). That
    // falls 160 dB in about 8100 samples (0.17 s), so the tail is about 0.32 s.
    const double r = std::exp (-juce::MathConstants<double>::pi * lowest / (q * fs));
    // The gain's and the mixer's 0.05 s ramps and some slack on top.
    return vo::tone::decaySeconds (r, fs) + 0.15;
}
