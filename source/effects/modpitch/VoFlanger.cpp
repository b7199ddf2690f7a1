#include "VoFlanger.h"

#include "ModDelayCommon.h"
#include "core/Intake.h"
#include "effects/FxCommon.h"
#include "effects/FourLanes.h"

#include <algorithm>
#include <cmath>

VoFlanger::VoFlanger()
{
    sineTable.initialise (vo::fx::raisedSine, 0.0f, 1.0f);
    triangleTable.initialise ([] (float p) { return std::pow (1.0f - 2.0f * std::abs (p - 0.5f), 0.7f); }, 0.0f, 1.0f);
    feedbackTable.initialise ([] (float v) {
        const float x = 2.0f * v - 1.0f;
        return (x < 0.0f ? -maxFeedback : maxFeedback) * std::pow (std::abs (x), 0.7f);
    }, 0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
}

void VoFlanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto own = prepareSetup (spec);
    tone.prepare (own);
    tone.setCutoffs (100.0f, 14000.0f);

    line.prepare (numChannels, (int) std::floor (0.3 * sampleRate) + 1); // floor (0.3 fs) + 2 samples
    maxDelaySamples = line.getMaximumDelayInSamples();
    delayScratch.assign ((size_t) (2 * maxBlock), 0.0f);
    feedbackScratch.assign ((size_t) (2 * maxBlock), 0.0f);

    mixer.prepare (own);

    update();
    reset();
}

void VoFlanger::reset()
{
    feedbackState = {};
    line.reset();
    mixer.reset();
    tone.reset();

    stereoRamp.reset (vo::fx::rampSteps (0.0001, sampleRate));
    setRightOffset (stereoRamp.getTargetValue());
    phasor.reset();

    depthRamp.reset (vo::fx::rampSteps (0.05, sampleRate));
    for (auto& r : delayRamp)
        r.reset (vo::fx::rampSteps (0.055, sampleRate));
    for (auto& r : feedbackRamp)
        r.reset (vo::fx::rampSteps (0.05, sampleRate));
}

void VoFlanger::update()
{
    setLfoRate (rate);
    setRightOffset (stereoRamp.getNextValue());
    depthRamp.setTargetValue (vo::clamp01 (depth));
    mixer.setWetMixProportion (vo::clamp01 (mix));

    const auto d = vo::clampFinite (delay, 1.0f, 100.0f, 7.0f);
    const auto fb = vo::clampFinite (feedback, -maxFeedback, maxFeedback, 0.0f);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        delayRamp[ch].setTargetValue (d);
        feedbackRamp[ch].setTargetValue (fb);
    }
}

void VoFlanger::setStereo (float cycles) noexcept
{
    stereoRamp.setTargetValue (vo::clampFinite (cycles, 0.0f, 0.5f, 0.0f));
}

void VoFlanger::skipSilence (int n) noexcept
{
    skipLfo (n);
    line.writeSilence (n);
    tone.reset();
    feedbackState = {};
}

bool VoFlanger::isSettled() const noexcept
{
    return vo::fx::moddelay::allSettled (
        { &depthRamp, &stereoRamp, &delayRamp[0], &delayRamp[1], &feedbackRamp[0], &feedbackRamp[1] });
}

void VoFlanger::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processPieces (context, [this] (auto piece) { processChunk (piece); });
}

void VoFlanger::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    const auto channels = (int) block.getNumChannels();

    mixer.pushDrySamples (block);

    const auto lfoChannels = runLfo (shape == 1 ? triangleTable : sineTable, depthRamp, channels, n);

    // Each channel's delays (samples) and feedback factors for the block: the ramps' values
    // sample by sample (their targets while they stand).
    const auto fixed = (float) fixedDelaySamples;
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto c = (size_t) ch;
        float* d = delayScratch.data() + c * (size_t) maxBlock;
        float* f = feedbackScratch.data() + c * (size_t) maxBlock;
        const float* lfo = lfoChannels[c];
        for (int i = 0; i < n; ++i)
        {
            const float ms = std::max (delayRamp[c].getNextValue() + modRangeMs * lfo[i], 1.0f);
            d[i] = std::min (fixed + ms * samplesPerMs, maxDelaySamples);
        }
        if (feedbackRamp[c].isSmoothing())
            for (int i = 0; i < n; ++i)
                f[i] = feedbackRamp[c].getNextValue();
        else
            std::fill_n (f, n, feedbackRamp[c].getTargetValue());
    }

    // Every delay is at least 31 samples, so a sample's read never reaches a sample written
    // in the last four: each channel runs four samples at a time (the four reads, the tone
    // filters sample by sample, four saturations at once, the four writes), the same values
    // as one sample at a time.
    using vo::lanes::Int4;
    using vo::lanes::Vec4;
    const int size = line.getSize();
    const auto saturate = [] (Vec4 y, Vec4 fb) noexcept {
        return vo::lanes::flushTiny (vo::lanes::saturate (y * fb), vo::fx::kTiny);
    };
    // The channels side by side, so that their tone filters' recursions overlap.
    struct Channel
    {
        float* x;
        const float* delay;
        const float* fb;
        float* buf;
        int pos;
        vo::fx::ToneFilters::Lane lane;
        float s;
    };
    Channel chans[2];
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto c = (size_t) ch;
        chans[ch] = { block.getChannelPointer (c), delayScratch.data() + c * (size_t) maxBlock,
                      feedbackScratch.data() + c * (size_t) maxBlock, line.channelData (ch), line.channelPosition (ch),
                      tone.lane (ch), feedbackState[c] };
    }
    const auto four = [&] (Channel& c, int i) noexcept {
        const Vec4 d = vo::lanes::limit (vo::lanes::load (c.delay + i), 0.0f, (float) (size - 1));
        const Int4 whole = __builtin_convertvector (d, Int4);
        const Vec4 frac = d - __builtin_convertvector (whole, Vec4);
        Int4 base = c.pos - Int4 { 0, 1, 2, 3 };
        base += (base < 0) & size;
        Int4 i1 = base + whole;
        i1 -= (i1 >= size) & size;
        Int4 i2 = i1 + 1;
        i2 -= (i2 >= size) & size;
        const Vec4 v1 { c.buf[i1[0]], c.buf[i1[1]], c.buf[i1[2]], c.buf[i1[3]] };
        const Vec4 v2 { c.buf[i2[0]], c.buf[i2[1]], c.buf[i2[2]], c.buf[i2[3]] };
        const Vec4 t = v1 + frac * (v2 - v1);
        Vec4 y;
        for (int j = 0; j < 4; ++j)
            y[j] = c.lane.processSample (t[j]);
        const Vec4 sat = saturate (y, vo::lanes::load (c.fb + i));
        float* x = c.x;
        c.buf[base[0]] = x[i] + c.s;
        c.buf[base[1]] = x[i + 1] + sat[0];
        c.buf[base[2]] = x[i + 2] + sat[1];
        c.buf[base[3]] = x[i + 3] + sat[2];
        c.s = sat[3];
        c.pos = base[3] == 0 ? size - 1 : base[3] - 1;
        vo::lanes::store (x + i, y);
    };
    const auto one = [&] (Channel& c, int i) noexcept {
        const float y = c.lane.processSample (line.pushAndRead (c.buf, c.pos, c.x[i] + c.s, c.delay[i]));
        c.x[i] = y;
        c.s = saturate (vo::lanes::splat (y), vo::lanes::splat (c.fb[i]))[0];
    };

    int i = 0;
    if (channels == 2)
        for (; i + 4 <= n; i += 4)
        {
            four (chans[0], i);
            four (chans[1], i);
        }
    for (int ch = 0; ch < channels; ++ch)
    {
        for (int k = i; k < n; ++k)
            one (chans[ch], k);
        line.channelPosition (ch) = chans[ch].pos;
        tone.store (ch, chans[ch].lane);
        feedbackState[(size_t) ch] = chans[ch].s;
    }

    mixer.mixWetSamples (block);
}
