#include "VoBbpFlanger.h"

#include "ModUnitCommon.h"

#include <algorithm>
#include <cmath>

VoBbpFlanger::VoBbpFlanger()
{
    feedbackTable.initialise ([] (float v) {
        const float b = 2.0f * v - 1.0f;
        const float s = b > 0.0f ? 1.0f : (b < 0.0f ? -1.0f : 0.0f);
        return s * (0.84999996f * std::pow (std::abs (b), 0.6f) + 0.1f);
    }, 0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
}

void VoBbpFlanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto stereoSpec = vo::fx::stereoSpec (spec);
    sampleRate = stereoSpec.sampleRate;
    samplesPerMs = (float) (sampleRate / 1000.0);
    maxBlock = (int) stereoSpec.maximumBlockSize;

    phasor.prepare (stereoSpec);
    tone.prepare (stereoSpec);
    tone.setCutoffs (180.0f, 12000.0f);
    gain.setRampDurationSeconds (0.04);
    gain.prepare (stereoSpec);
    mixer.prepare (stereoSpec);

    const int lineLength = std::max (4, (int) std::floor (0.1 * sampleRate) + 2);
    for (auto& u : units)
    {
        u.line.prepare (stereoSpec);
        u.line.setMaximumDelayInSamples (lineLength);
        u.line.reset();
        u.ramp.setSize (2, maxBlock);
        u.window.setSize (2, maxBlock);
        u.depth.reset (vo::rampSteps (0.05, sampleRate));
    }
    for (auto& r : feedbackRamp)
        r.reset (vo::rampSteps (0.05, sampleRate));
    stereo.reset (vo::rampSteps (0.0001, sampleRate));

    update();
    reset();
}

void VoBbpFlanger::update()
{
    for (auto& u : units)
        u.depth.setTargetValue (depth);
    mixer.setWetMixProportion (vo::clamp01 (mix));
    phasor.setRate (std::abs (rate));
    phasor.setRightOffset (stereo.getNextValue());
    for (auto& r : feedbackRamp)
        r.setTargetValue (feedback);
}

void VoBbpFlanger::reset()
{
    for (auto& u : units)
    {
        u.line.reset();
        u.ramp.clear();
        u.window.clear();
        u.feedbackState = {};
        u.depth.setCurrentAndTargetValue (u.depth.getTargetValue());
    }
    mixer.reset();
    stereo.setCurrentAndTargetValue (stereo.getTargetValue());
    for (auto& r : feedbackRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    tone.reset();
    gain.reset();
}

void VoBbpFlanger::settle (bool fadeIn)
{
    stereo.setCurrentAndTargetValue (stereo.getTargetValue());
    phasor.setRightOffset (stereo.getTargetValue());
    phasor.reset();
    for (auto& u : units)
        u.depth.setCurrentAndTargetValue (u.depth.getTargetValue());
    for (auto& r : feedbackRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    gain.reset();
    vo::fx::settleMixer (mixer, fadeIn);
}

void VoBbpFlanger::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (context.isBypassed)
        return;
    vo::fx::forEachPiece (block, 2, (size_t) maxBlock, [this] (auto piece) { processPiece (piece); });
}

void VoBbpFlanger::skipSilence (int numSamples) noexcept
{
    if (! statesCleared)
    {
        for (auto& u : units)
        {
            u.line.reset();
            u.feedbackState = {};
        }
        tone.reset();
        statesCleared = true;
    }
    vo::fx::forEachPieceLength (numSamples, (size_t) maxBlock, [this] (int n) {
        phasor.skip (units[0].ramp.getWritePointer (0), units[0].ramp.getWritePointer (1), n);
    });
}

bool VoBbpFlanger::isGliding() const noexcept
{
    const auto moving = [] (const vo::fx::Ramp& r) { return r.isSmoothing(); };
    return phasor.isGliding() || stereo.isSmoothing() || gain.isSmoothing()
        || std::any_of (feedbackRamp.begin(), feedbackRamp.end(), moving)
        || std::any_of (units.begin(), units.end(), [&] (const Unit& u) { return moving (u.depth); });
}

void VoBbpFlanger::processPiece (juce::dsp::AudioBlock<float> block)
{
    const int n = (int) block.getNumSamples();
    statesCleared = false;
    const int channels = vo::fx::unitChannels (block);
    mixer.pushDrySamples (block);

    // Unit 0's ramp from the LFO, the other two a third and two thirds of a cycle on.
    float* r0[2] = { units[0].ramp.getWritePointer (0), units[0].ramp.getWritePointer (1) };
    phasor.process (r0[0], r0[1], n);
    for (int ch = 0; ch < 2; ++ch)
    {
        float* a = r0[ch];
        float* b = units[1].ramp.getWritePointer (ch);
        float* c = units[2].ramp.getWritePointer (ch);
        if (direction == 0)
            for (int i = 0; i < n; ++i)
                a[i] = 1.0f - a[i];
        for (int i = 0; i < n; ++i)
        {
            b[i] = vo::fx::wrapOnce (a[i] + 0.6666667f);
            c[i] = vo::fx::wrapOnce (a[i] + 0.33333334f);
        }
    }

    // Windows, then the ramps scaled by the depth glide become delays in samples.
    const float msScale = maxDelayMs * samplesPerMs;
    for (auto& u : units)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* r = u.ramp.getReadPointer (ch);
            float* w = u.window.getWritePointer (ch);
            for (int i = 0; i < n; ++i)
                w[i] = 1.0f - 2.0f * std::abs (r[i] - 0.5f);
        }
        float* d0 = u.ramp.getWritePointer (0);
        float* d1 = u.ramp.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            const float d = u.depth.getNextValue();
            d0[i] = std::max (d0[i] * d, 0.0f) * msScale;
            d1[i] = std::max (d1[i] * d, 0.0f) * msScale;
        }
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        float* x = block.getChannelPointer ((size_t) ch);
        const float* delay[numUnits];
        const float* window[numUnits];
        for (int k = 0; k < numUnits; ++k)
        {
            delay[k] = units[(size_t) k].ramp.getReadPointer (ch);
            window[k] = units[(size_t) k].window.getReadPointer (ch);
        }
        auto& fbRamp = feedbackRamp[(size_t) ch];

        for (int i = 0; i < n; ++i)
        {
            const float in = x[i];
            float t[numUnits];
            float y = 0.0f;
            for (int k = 0; k < numUnits; ++k)
            {
                auto& u = units[(size_t) k];
                u.line.pushSample (ch, in + u.feedbackState[(size_t) ch]);
                t[k] = u.line.popSample (ch, delay[k][i]);
                y += window[k][i] * t[k];
            }
            x[i] = tone.processSample (ch, y);

            const float fb = fbRamp.getNextValue();
            for (int k = 0; k < numUnits; ++k)
                units[(size_t) k].feedbackState[(size_t) ch] = std::tanh (t[k] * fb);
        }
    }
    for (auto& u : units)
        for (auto& s : u.feedbackState)
            s = vo::fx::flushTiny (s);

    auto own = block.getSubsetChannelBlock (0, (size_t) channels);
    gain.process (juce::dsp::ProcessContextReplacing<float> (own));
    mixer.mixWetSamples (own);
}
