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
    runScratch.assign ((size_t) (2 * (2 * maxBlock + 8)), 0.0f);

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

    // Without a right LFO offset the right channel's LFO values are the left ones, and with
    // both delay ramps standing at one target so are its delays (the right channel then reads
    // the left one's).
    const bool rightDelaysAreLeft = channels > 1 && phasor.rightIsLeft() && ! delayRamp[0].isSmoothing()
                                    && ! delayRamp[1].isSmoothing()
                                    && delayRamp[0].getTargetValue() == delayRamp[1].getTargetValue();
    // A standing depth multiplies the table's values here, on the way to the delays; a gliding
    // one is applied by runLfo, and the factor here is 1.
    const auto& table = shape == 1 ? triangleTable : sineTable;
    const bool depthStands = ! depthRamp.isSmoothing();
    const auto lfoChannels = depthStands ? runLfoShape (table, channels, n) : runLfo (table, depthRamp, channels, n);
    const float depthFactor = depthStands ? depthRamp.getTargetValue() : 1.0f;

    // Each channel's delays (samples) and feedback factors for the block: the ramps' values
    // sample by sample (their targets while they stand), and the shortest delay.
    const auto fixed = (float) fixedDelaySamples;
    float shortest = maxDelaySamples;
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto c = (size_t) ch;
        float* d = delayScratch.data() + c * (size_t) maxBlock;
        float* f = feedbackScratch.data() + c * (size_t) maxBlock;
        const float* lfo = lfoChannels[c];
        const bool own = ! (ch == 1 && rightDelaysAreLeft);
        if (own && delayRamp[c].isSmoothing())
            for (int i = 0; i < n; ++i)
            {
                const float ms = std::max (delayRamp[c].getNextValue() + modRangeMs * (lfo[i] * depthFactor), 1.0f);
                d[i] = std::min (fixed + ms * samplesPerMs, maxDelaySamples);
                shortest = std::min (shortest, d[i]);
            }
        else if (own)
        {
            // Four at a time, with four running minima (std::max (x, 1) is maxps (1, x) and
            // std::min (x, m) minps (m, x)).
            const float target = delayRamp[c].getTargetValue();
            const vo::lanes::Vec4 one = vo::lanes::splat (1.0f), longest = vo::lanes::splat (maxDelaySamples);
            vo::lanes::Vec4 least = vo::lanes::splat (shortest);
            int i = 0;
            for (; i + 4 <= n; i += 4)
            {
                const vo::lanes::Vec4 l = vo::lanes::load (lfo + i) * depthFactor;
                const vo::lanes::Vec4 ms = __builtin_ia32_maxps (one, target + modRangeMs * l);
                const vo::lanes::Vec4 v = __builtin_ia32_minps (longest, fixed + ms * samplesPerMs);
                vo::lanes::store (d + i, v);
                least = __builtin_ia32_minps (least, v);
            }
            for (; i < n; ++i)
            {
                const float ms = std::max (target + modRangeMs * (lfo[i] * depthFactor), 1.0f);
                d[i] = std::min (fixed + ms * samplesPerMs, maxDelaySamples);
                shortest = std::min (shortest, d[i]);
            }
            for (int k = 0; k < 4; ++k)
                shortest = std::min (shortest, least[k]);
        }
        if (feedbackRamp[c].isSmoothing())
            for (int i = 0; i < n; ++i)
                f[i] = feedbackRamp[c].getNextValue();
        else
            std::fill_n (f, n, feedbackRamp[c].getTargetValue());
    }

    // Every delay is at least 31 samples: where each read of the block lies `run` samples or
    // more behind its write, a run of that many samples reads only what was written before
    // it. Each run reads first (four samples at a time), then runs the tone filters sample
    // by sample (the channels side by side, so that their recursions overlap), saturating
    // four samples at a time, and writes what it read past: the same values as one sample
    // at a time.
    using vo::lanes::Int4;
    using vo::lanes::Vec4;
    const int size = line.getSize();
    const auto saturate = [] (Vec4 y, Vec4 fb) noexcept {
        return vo::lanes::flushTiny (vo::lanes::saturate (y * fb), vo::fx::kTiny);
    };
    struct Channel
    {
        float* x;
        const float* delay;
        const float* fb;
        float* buf;
        int pos;
        vo::fx::ToneFilters::Lane lane;
        float s;
        float* y;   // a run's reads, then its filtered samples
        float* sat; // sat[k + 1]: the saturated feedback of the run's sample k; sat[0]: the one before
    };
    Channel chans[2];
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto c = (size_t) ch;
        chans[ch] = { block.getChannelPointer (c), delayScratch.data() + c * (size_t) maxBlock,
                      feedbackScratch.data() + c * (size_t) maxBlock, line.channelData (ch), line.channelPosition (ch),
                      tone.lane (ch), feedbackState[c], runScratch.data() + c * (size_t) (2 * maxBlock + 8),
                      runScratch.data() + c * (size_t) (2 * maxBlock + 8) + maxBlock + 4 };
    }
    if (rightDelaysAreLeft)
        chans[1].delay = chans[0].delay;
    // The reads of four samples from write position `pos` (pos, pos - 1, .. wrapping) at the
    // delays from `from` on.
    const auto read4 = [size] (const Channel& c, int pos, int from) noexcept {
        const Vec4 d = vo::lanes::limit (vo::lanes::load (c.delay + from), 0.0f, (float) (size - 1));
        const Int4 whole = __builtin_convertvector (d, Int4);
        const Vec4 frac = d - __builtin_convertvector (whole, Vec4);
        // Where the four whole parts agree (the delay moves far less than a sample in four)
        // and nothing wraps, the four reads are neighbours: p, p - 1, p - 2, p - 3 and the
        // sample after each.
        const int p = pos + whole[0];
        if (p >= 3 && p + 1 < size && vo::lanes::allZero (whole - whole[0]))
        {
            const Vec4 low = vo::lanes::load (c.buf + p - 3), high = vo::lanes::load (c.buf + p - 2);
            const Vec4 v1 = __builtin_shufflevector (low, low, 3, 2, 1, 0);
            const Vec4 v2 = __builtin_shufflevector (high, high, 3, 2, 1, 0);
            return v1 + frac * (v2 - v1);
        }
        Int4 base = pos - Int4 { 0, 1, 2, 3 };
        base += (base < 0) & size;
        return vo::lanes::readRingPairs (c.buf, base + whole, frac, size);
    };
    const auto reads = [size, &read4] (Channel& c, int from, int m) noexcept {
        int k = 0;
        for (; k + 4 <= m; k += 4)
        {
            int p = c.pos - k;
            p += p < 0 ? size : 0;
            vo::lanes::store (c.y + k, read4 (c, p, from + k));
        }
        for (; k < m; ++k)
        {
            int p = c.pos - k;
            p += p < 0 ? size : 0;
            c.y[k] = vo::fx::moddelay::SweptLine::readBack (c.buf, p, size, c.delay[from + k]);
        }
    };
    const auto saturateAndWrite = [size, &saturate] (Channel& c, int from, int m) noexcept {
        c.sat[0] = c.s;
        int k = 0;
        for (; k + 4 <= m; k += 4)
            vo::lanes::store (c.sat + 1 + k, saturate (vo::lanes::load (c.y + k), vo::lanes::load (c.fb + from + k)));
        for (; k < m; ++k)
            c.sat[1 + k] = saturate (vo::lanes::splat (c.y[k]), vo::lanes::splat (c.fb[from + k]))[0];
        // The writes go down from the position, wrapping from 0 to the top.
        const int first = std::min (m, c.pos + 1);
        for (k = 0; k < first; ++k)
            c.buf[c.pos - k] = c.x[from + k] + c.sat[k];
        for (k = first; k < m; ++k)
            c.buf[size - 1 - (k - first)] = c.x[from + k] + c.sat[k];
        c.pos -= m;
        c.pos += c.pos < 0 ? size : 0;
        c.s = c.sat[m];
        std::copy_n (c.y, m, c.x + from);
    };
    const auto one = [&] (Channel& c, int i) noexcept {
        const float y = c.lane.processSample (line.pushAndRead (c.buf, c.pos, c.x[i] + c.s, c.delay[i]));
        c.x[i] = y;
        c.s = saturate (vo::lanes::splat (y), vo::lanes::splat (c.fb[i]))[0];
    };

    // Both channels four samples at a time: each group's reads first, then the tone filters'
    // recursions with the two channels in the lanes of one vector (lanes 2 and 3 carry values
    // nobody reads), then the group's saturations per channel and its writes; a last group of
    // fewer than four samples runs sample by sample. Nothing but the recursions waits on the
    // filters, so the reads, saturations and writes of neighbouring groups run in their shadow.
    const auto pairs = [size, &saturate, &one, &read4] (Channel& L, Channel& R, int count) noexcept {
        // Writes the group's inputs plus the saturations one sample before them at pos, pos - 1,
        // .. pos - 3 (wrapping); `last` holds the previous group's saturations.
        const auto write4 = [size] (Channel& c, int from, Vec4 sat, Vec4 last) noexcept {
            const Vec4 v = vo::lanes::load (c.x + from) + __builtin_shufflevector (last, sat, 3, 4, 5, 6);
            if (c.pos >= 3)
            {
                vo::lanes::store (c.buf + c.pos - 3, __builtin_shufflevector (v, v, 3, 2, 1, 0));
                c.pos -= 4;
                c.pos += c.pos < 0 ? size : 0;
            }
            else
                for (int j = 0; j < 4; ++j)
                {
                    c.buf[c.pos] = v[j];
                    c.pos = c.pos == 0 ? size - 1 : c.pos - 1;
                }
        };
        const Vec4 hpG = vo::lanes::splat (L.lane.hpG), lpG = vo::lanes::splat (L.lane.lpG);
        Vec4 s0 { L.lane.s0, R.lane.s0, 0.0f, 0.0f }, s1 { L.lane.s1, R.lane.s1, 0.0f, 0.0f };
        const auto step = [&] (Vec4 x) noexcept { return vo::fx::ToneFilters::Lane::step (x, hpG, lpG, s0, s1); };
        Vec4 lastL = vo::lanes::splat (L.s), lastR = vo::lanes::splat (R.s);
        // A group's saturations and writes wait on its filters; they run one group later,
        // beside the next group's recursions (its reads lie at least eight samples back, behind
        // the writes still pending).
        Vec4 pendingL {}, pendingR {};
        const auto finish = [&] (int from) noexcept {
            const Vec4 satL = saturate (pendingL, vo::lanes::load (L.fb + from));
            const Vec4 satR = saturate (pendingR, vo::lanes::load (R.fb + from));
            write4 (L, from, satL, lastL);
            write4 (R, from, satR, lastR);
            lastL = satL;
            lastR = satR;
            vo::lanes::store (L.x + from, pendingL);
            vo::lanes::store (R.x + from, pendingR);
        };
        int posL = L.pos, posR = R.pos;
        const auto back4 = [size] (int pos) noexcept { return pos - 4 + (pos < 4 ? size : 0); };
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const Vec4 l = read4 (L, posL, i), r = read4 (R, posR, i);
            posL = back4 (posL);
            posR = back4 (posR);
            const Vec4 a = __builtin_shufflevector (l, r, 0, 4, 1, 5), b = __builtin_shufflevector (l, r, 2, 6, 3, 7);
            const Vec4 o0 = step (a), o1 = step (__builtin_shufflevector (a, a, 2, 3, 2, 3));
            const Vec4 o2 = step (b), o3 = step (__builtin_shufflevector (b, b, 2, 3, 2, 3));
            const Vec4 o01 = __builtin_shufflevector (o0, o1, 0, 1, 4, 5), o23 = __builtin_shufflevector (o2, o3, 0, 1, 4, 5);
            if (i > 0)
                finish (i - 4);
            pendingL = __builtin_shufflevector (o01, o23, 0, 2, 4, 6);
            pendingR = __builtin_shufflevector (o01, o23, 1, 3, 5, 7);
        }
        if (i > 0)
            finish (i - 4);
        L.lane.s0 = s0[0];
        R.lane.s0 = s0[1];
        L.lane.s1 = s1[0];
        R.lane.s1 = s1[1];
        L.s = lastL[3];
        R.s = lastR[3];
        for (; i < count; ++i)
        {
            one (L, i);
            one (R, i);
        }
    };

    const int run = std::min (n, (int) std::max (0.0f, std::min (shortest, (float) (size - 1))));
    if (channels == 2 && n >= 4 && shortest >= 8.0f)
        pairs (chans[0], chans[1], n);
    else if (channels == 1 && run >= 4)
    {
        for (int from = 0; from < n; from += run)
        {
            const int m = std::min (run, n - from);
            reads (chans[0], from, m);
            for (int k = 0; k < m; ++k)
                chans[0].y[k] = chans[0].lane.processSample (chans[0].y[k]);
            saturateAndWrite (chans[0], from, m);
        }
    }
    else
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                one (chans[ch], i);
    }
    for (int ch = 0; ch < channels; ++ch)
    {
        line.channelPosition (ch) = chans[ch].pos;
        tone.store (ch, chans[ch].lane);
        feedbackState[(size_t) ch] = chans[ch].s;
    }

    mixer.mixWetSamples (block);
}
