/*
 * Implements the bass mono unit on the FxUnitFrame. readControls turns the two knobs into a
 * crossover target and a low-band gain once per block. processPiece copies each channel twice into
 * a four-channel scratch buffer, low-passes one copy and high-passes the other, then applies the
 * gain to the low band and sums it to mono. It writes the sum of both bands back in place. The
 * crossover glides one step per block, and setCrossover retunes the filters only when the cutoff
 * changes.
 */
#include "BassMonoEngine.h"

#include "effects/FxCommon.h"

#include <cmath>

namespace
{
// Filter states below this are set to 0 after every block, so silence decays to exact zeros.
constexpr float stateFloor = 1.0e-8f;

void runFilter (juce::dsp::LinkwitzRileyFilter<float>& f, float* const* ch, int channels, int n) noexcept
{
    // The channel index selects that channel's filter state, so left and right keep separate
    // memories.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            ch[c][i] = f.processSample (c, ch[c][i]);
}
} // namespace

BassMonoEngine::BassMonoEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (unitId, masterTree, md, { VoDryWetMixer<float>::linear, 0, false })
{
    lowPass.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    highPass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    lowPass.setCutoffFrequency (crossoverHz);
    highPass.setCutoffFrequency (crossoverHz);
    lowGain.setRampDurationSeconds (gainRampSeconds);
    watch (freq);
    watch (lowGain);
    loadUnitStateFromVt (unitVt);
}

void BassMonoEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    rate = stereo.sampleRate;
    // Channels 0 and 1 hold the low band, 2 and 3 the high band; the buffer is resized only when
    // its shape differs.
    if (scratch.getNumChannels() != 4 || scratch.getNumSamples() != (int) stereo.maximumBlockSize)
        scratch.setSize (4, (int) stereo.maximumBlockSize);
    lowPass.prepare (stereo);
    highPass.prepare (stereo);
    // The filters get the current crossover target before any audio runs.
    setCrossover (freq.getTargetValue());
    lowGain.prepare (stereo); // the ramp starts from 0: a new unit's low band fades in
}

void BassMonoEngine::resetUnit()
{
    lowPass.reset();
    highPass.reset();
    lowGain.reset();
    scratch.clear();
    // Glide length in blocks: at 48 kHz, 0.0004 × 48000 = 19.2, so about 19 blocks.
    freq.reset (std::max (0, vo::rampSteps (freqGlideFactor, rate)));
    // After a reset the crossover sits at its target instead of gliding there.
    freq.setCurrentAndTargetValue (freq.getTargetValue());
    setCrossover (freq.getCurrentValue());
}

void BassMonoEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': freqParam.handleParamVals (name, value); break;
        case 'c': gainParam.handleParamVals (name, value); break;
        default: break;
    }
}

void BassMonoEngine::setCrossover (float normalised)
{
    // The table maps 0..1 onto 50..500 Hz; for example, 0.5 gives 50 × 10^0.5 ≈ 158 Hz.
    const auto hz = vo::fx::safeCutoff (sharedTable->processSample (SharedTable::hz50to500, normalised), rate, 158.0f);
    // Skipping equal values avoids recomputing both filters every block once the glide has landed.
    if (hz != crossoverHz)
    {
        crossoverHz = hz;
        lowPass.setCutoffFrequency (hz);
        highPass.setCutoffFrequency (hz);
    }
}

float BassMonoEngine::readControls()
{
    freq.setTargetValue (evalKnob (freqParam, 0, 0.00001f, 0.999999f).v);
    const auto g = evalKnob (gainParam, 1, 0.0f, 1.0f);
    // The gain is 24v - 12 dB: v = 0.5 gives 0 dB and v = 0.75 gives +6 dB; past either end it is
    // held at ±12 dB.
    lowGain.setGainDecibels (g.below ? -12.0f : (g.above ? 12.0f : 24.0f * g.v - 12.0f));

    // After a start the settings apply at once (a new unit's low band still fades in from 0).
    if (const auto start = startingAs())
    {
        freq.setCurrentAndTargetValue (freq.getTargetValue());
        // A created unit keeps its ramp from 0, so its low band fades in; other starts jump
        // straight to the gain.
        if (*start != Start::created)
            lowGain.reset();
    }
    // Takes one glide step per block.
    setCrossover (freq.getNextValue());
    // Returns 1 as the wet share, the header's value while on.
    return 1.0f;
}

void BassMonoEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    const int n = (int) block.getNumSamples();
    const int channels = (int) block.getNumChannels();

    // The scratch layout allows at most two channels, and n must not exceed the prepared block
    // size.
    float* low[2] = { scratch.getWritePointer (0), scratch.getWritePointer (1) };
    float* high[2] = { scratch.getWritePointer (2), scratch.getWritePointer (3) };
    for (int ch = 0; ch < channels; ++ch)
    {
        // Both bands start from identical copies because each filter works in place.
        std::copy_n (block.getChannelPointer ((size_t) ch), n, low[ch]);
        std::copy_n (block.getChannelPointer ((size_t) ch), n, high[ch]);
    }

    runFilter (lowPass, low, channels, n);
    lowPass.snapToZero();
    {
        juce::dsp::AudioBlock<float> lowBlock (low, (size_t) channels, (size_t) n);
        // The gain is applied before the mono sum, so both channels get the same gain.
        lowGain.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
    }
    if (channels == 2)
        for (int i = 0; i < n; ++i)
            low[0][i] = low[1][i] = (low[0][i] + low[1][i]) * 0.5f;

    runFilter (highPass, high, channels, n);
    highPass.snapToZero();

    // The low-pass and high-pass outputs of this crossover add up to an all-pass, so the band sum
    // keeps the magnitude flat.
    for (int ch = 0; ch < channels; ++ch)
    {
        float* out = block.getChannelPointer ((size_t) ch);
        for (int i = 0; i < n; ++i)
            out[i] = low[ch][i] + high[ch][i];
    }
}
