#include "VoDualComb.h"

#include "ModUnitCommon.h"
#include "effects/FourLanes.h"
#include "engine/SharedFuncs.h"

#include <algorithm>
#include <cmath>

VoDualComb::VoDualComb()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
}

float VoDualComb::delaySeconds (float x, bool longRange) noexcept
{
    const float hi = longRange ? 0.3f : 0.035f;
    return 0.001f + (hi - 0.001f) * SharedFuncs::getLogScaledLin (x);
}

float VoDualComb::loopGain (float s) noexcept
{
    return 0.3f + 0.699f * std::pow (vo::clamp01 (s), 0.3f);
}

void VoDualComb::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto s = vo::fx::stereoSpec (spec);
    const bool tooLow = s.sampleRate <= 1000.0;
    sampleRate = tooLow ? 1000.0f : (float) s.sampleRate;
    lineLength = tooLow ? 501 : (int) (s.sampleRate / 2.0) + 1;
    maxBlock = (int) s.maximumBlockSize;

    for (auto& l : lines)
        for (auto& d : l.data)
            d.assign ((size_t) lineLength, 0.0f);
    delays.setSize (2, 2 * maxBlock);
    runScratch.setSize (8, maxBlock + 4);
    runScratch.clear();

    const int steps = vo::rampSteps (0.001, s.sampleRate);
    feedbackRamp.reset (steps);
    toneRamp.reset (steps);
    feedbackRamp.setCurrentAndTargetValue (feedbackRamp.getTargetValue());
    toneRamp.setCurrentAndTargetValue (toneRamp.getTargetValue());

    gain.setRampDurationSeconds (0.04);
    gain.prepare (s);
    mixer.prepare (s);
    tone.prepare (s);
    tone.setCutoffs (120.0f, 13000.0f);

    // g0 = 2t / (1 + t), t = tan (pi / 44100), at every sample rate.
    const double t = std::tan (juce::MathConstants<double>::pi / 44100.0);
    smootherBase = (float) (2.0 * t / (1.0 + t));
    for (auto& c : smoother)
        c.fill (0.0f);
    smootherStill = {};
    reset();
}

void VoDualComb::Line::clear() noexcept
{
    for (auto& d : data)
        std::fill (d.begin(), d.end(), 0.0f);
    write = {};
    state = {};
    cachedDelay = -1.0f;
}

void VoDualComb::Line::push (int ch, float x) noexcept
{
    auto& d = data[ch];
    auto& w = write[(size_t) ch];
    d[(size_t) w] = x;
    if (++w >= (int) d.size())
        w = 0;
}

int VoDualComb::Line::wholeSamples (float seconds, float fs) const noexcept
{
    return std::clamp ((int) std::floor (fs * seconds), 0, (int) data[0].size() - 2);
}

float VoDualComb::Line::read (int ch, int at, float seconds, float fs) noexcept
{
    if (seconds != cachedDelay && vo::fx::differs (seconds, cachedDelay)) // the same delay as before: no test
    {
        cachedDelay = seconds;
        whole = wholeSamples (seconds, fs);
        coef = 1.0f - (fs * seconds - (float) whole);
    }
    const auto& d = data[ch];
    const int size = (int) d.size();
    int a = at - whole;
    a += a < 0 ? size : 0;
    int b = a - 1;
    b += b < 0 ? size : 0;
    auto& p = state[(size_t) ch];
    const float y = coef * d[(size_t) a] + d[(size_t) b] - coef * p;
    p = y;
    return y;
}

float VoDualComb::Line::read (int ch, float seconds, float fs) noexcept
{
    return read (ch, write[(size_t) ch], seconds, fs);
}

void VoDualComb::Line::pushRun (int ch, float first, const float* next, int m) noexcept
{
    auto& d = data[ch];
    auto& w = write[(size_t) ch];
    const int size = (int) d.size();
    d[(size_t) w] = first;
    int at = w + 1 == size ? 0 : w + 1;
    for (int k = 1; k < m;)
    {
        const int piece = std::min (m - k, size - at);
        std::copy_n (next + k - 1, piece, d.data() + at);
        k += piece;
        at += piece;
        at = at == size ? 0 : at;
    }
    w = at;
}

void VoDualComb::reset()
{
    for (auto& l : lines)
        l.clear();
    s1 = {};
    s2 = {};
    delays.clear();
    tone.reset();
    feedbackRamp.setCurrentAndTargetValue (0.0f);
    toneRamp.setCurrentAndTargetValue (toneRamp.getTargetValue());
    gain.reset();
    mixer.reset();
    muteIn = muteInSamples;
}

void VoDualComb::settle (bool fadeIn)
{
    toneRamp.setCurrentAndTargetValue (toneRamp.getTargetValue());
    gain.reset();
    smoother[0].fill (delaySeconds (delay1, long1));
    smoother[1].fill (delaySeconds (delay2, long2));
    smootherStill = {};
    vo::fx::settleMixer (mixer, fadeIn);
}

float VoDualComb::getLongestDelay() const noexcept
{
    const float targets = delaySeconds (delay1, long1) + delaySeconds (delay2, long2);
    const float now = smoother[0][1] + smoother[1][1];
    return 1.1f * std::max (targets, now);
}

void VoDualComb::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (context.isBypassed)
        return;
    vo::fx::forEachPiece (block, 2, (size_t) maxBlock, [this] (auto piece) { processPiece (piece); });
}

void VoDualComb::smoothDelays (int n) noexcept
{
    const float targets[2] = { delaySeconds (delay1, long1), delaySeconds (delay2, long2) };
    smoothersMoving = false;
    for (int c = 0; c < 2; ++c)
    {
        float* out = delays.getWritePointer (c);
        float a = smoother[(size_t) c][0], b = smoother[(size_t) c][1];
        const float in = targets[c];
        // A step that moved neither stage towards the same target moves them no more.
        if (smootherStill[(size_t) c] && in == smootherTarget[(size_t) c])
        {
            std::fill_n (out, n, b);
            continue;
        }
        smootherTarget[(size_t) c] = in;
        const auto step = [&] {
            const float g = std::min (smootherBase + 8.0f * std::abs (a - b), 1.0f);
            a += g * (in - a);
            b += g * (a - b);
        };
        for (int i = 0; i < n; ++i)
        {
            step();
            out[i] = b;
        }
        smoother[(size_t) c] = { a, b };
        // In float the smoother ends on a value that its step no longer moves.
        step();
        const bool moving = a != smoother[(size_t) c][0] || b != smoother[(size_t) c][1];
        smootherStill[(size_t) c] = ! moving;
        smoothersMoving = smoothersMoving || moving;
    }
}

void VoDualComb::skipSilence (int) noexcept
{
    if (statesCleared)
        return;
    for (auto& l : lines)
        l.clear();
    s1 = {};
    s2 = {};
    tone.reset();
    statesCleared = true;
}

bool VoDualComb::isGliding() const noexcept
{
    return smoothersMoving || muteIn > 0 || feedbackRamp.isSmoothing() || toneRamp.isSmoothing() || gain.isSmoothing();
}

void VoDualComb::processPiece (juce::dsp::AudioBlock<float> block)
{
    const int n = (int) block.getNumSamples();
    const int channels = vo::fx::unitChannels (block);
    mixer.pushDrySamples (block);
    statesCleared = false;

    smoothDelays (n);
    const float a = toneRamp.getNextValue();
    float fb = 0.0f;
    if (muteIn > 0)
        muteIn -= n;
    else
        fb = loopGain (feedbackRamp.getNextValue());

    float* x[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };
    bool steady = false;
    const int run = frameLoopOnly ? 0 : std::min (n, shortestRead (n, steady));
    if (run >= 4)
        runLoop (x, channels, n, run, steady, fb, a);
    else
        frameLoop (x, channels, n, fb, a);

    for (auto& l : lines)
        for (auto& p : l.state)
            p = std::abs (p) <= 1.0e-8f ? 0.0f : p;
    for (auto& v : s1)
        v = vo::fx::flushTiny (v);
    for (auto& v : s2)
        v = vo::fx::flushTiny (v);

    auto own = block.getSubsetChannelBlock (0, (size_t) channels);
    gain.process (juce::dsp::ProcessContextReplacing<float> (own));
    mixer.mixWetSamples (own);
}

void VoDualComb::frameLoop (float* const* x, int channels, int n, float fb, float a) noexcept
{
    const bool xfb = crossFeedback;
    const float* d1 = delays.getReadPointer (0);
    const float* d2 = delays.getReadPointer (1);

    for (int i = 0; i < n; ++i)
    {
        // The first comb's reads of both channels (each reads only its own channel's line),
        // so that their saturations run side by side.
        vo::lanes::Vec4 y1 {};
        for (int ch = 0; ch < channels; ++ch)
            y1[ch] = lines[0].read (ch, xfb && ch == 1 ? 1.1f * d1[i] : d1[i], sampleRate);
        const auto saturated = vo::lanes::tanh (fb * y1);

        for (int ch = 0; ch < channels; ++ch)
        {
            const int other = (xfb && channels > 1) ? 1 - ch : ch;
            const bool detune = xfb && ch == 1;
            const float t2 = detune ? 0.9f * d2[i] : d2[i];
            const size_t c = (size_t) ch;

            lines[0].push (ch, s1[(size_t) other]);
            const float u = tone.processSample (ch, saturated[ch]);

            const float y2 = lines[1].read (ch, t2, sampleRate);
            lines[1].push (ch, s2[(size_t) other]);
            const float v = u - a * y2;
            s2[c] = v;
            const float o = y2 + a * v;

            const float in = x[ch][i];
            s1[c] = in + o;
            x[ch][i] = o + 0.3f * (in + o);
        }
    }
}

// Whole samples back of the block's shortest read in either comb, less one: a read whose
// delay lies within a step of the last one keeps the last one's length, which may be one
// sample shorter. `steady`: both delays stand through the block.
int VoDualComb::shortestRead (int n, bool& steady) const noexcept
{
    const float* d1 = delays.getReadPointer (0);
    const float* d2 = delays.getReadPointer (1);
    float m1 = d1[0], m2 = d2[0], top1 = d1[0], top2 = d2[0];
    for (int i = 1; i < n; ++i)
    {
        m1 = d1[i] < m1 ? d1[i] : m1;
        m2 = d2[i] < m2 ? d2[i] : m2;
        top1 = d1[i] > top1 ? d1[i] : top1;
        top2 = d2[i] > top2 ? d2[i] : top2;
    }
    steady = m1 == top1 && m2 == top2;
    // Cross feedback reads comb 1 longer and comb 2 shorter on the right.
    const int w1 = lines[0].wholeSamples (m1, sampleRate);
    const int w2 = lines[1].wholeSamples (crossFeedback ? 0.9f * m2 : m2, sampleRate);
    return std::min (w1, w2) - 1;
}

// The frame loop in runs of at most `run` frames, where every read of both combs lies at
// least `run` frames back: a run's reads come first (in the frame loop's order), then the
// first comb's saturations four frames at a time, the filters and the second comb frame by
// frame with the channels side by side, then the run's writes. The same values.
void VoDualComb::runLoop (float* const* x, int channels, int n, int run, bool steady, float fb, float a) noexcept
{
    const bool xfb = crossFeedback;
    const float* d1 = delays.getReadPointer (0);
    const float* d2 = delays.getReadPointer (1);
    float* y1[2] = { runScratch.getWritePointer (0), runScratch.getWritePointer (1) };
    float* y2[2] = { runScratch.getWritePointer (2), runScratch.getWritePointer (3) };
    float* s1Run[2] = { runScratch.getWritePointer (4), runScratch.getWritePointer (5) };
    float* s2Run[2] = { runScratch.getWritePointer (6), runScratch.getWritePointer (7) };
    const int size = lineLength;
    std::array<ToneLane, 2> filter { tone.lane (0), tone.lane (1) };

    for (int from = 0; from < n; from += run)
    {
        const int m = std::min (run, n - from);
        // With both delays standing, every read after the run's first frame takes the length
        // that frame left (each channel's own with cross feedback, where the channels'
        // delays differ): those reads run with the all-pass states in registers.
        for (int k = 0; k < (steady ? 1 : m); ++k)
        {
            const int i = from + k;
            for (int ch = 0; ch < channels; ++ch)
            {
                const bool detune = xfb && ch == 1;
                int at = lines[0].write[(size_t) ch] + k;
                at -= at >= size ? size : 0;
                y1[ch][k] = lines[0].read (ch, at, detune ? 1.1f * d1[i] : d1[i], sampleRate);
                y2[ch][k] = lines[1].read (ch, at, detune ? 0.9f * d2[i] : d2[i], sampleRate);
            }
        }

        if (steady && m > 1)
            steadyReads (y1, y2, channels, m);

        const auto gain4 = vo::lanes::splat (fb);
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < m; k += 4) // the scratch has room for a last partial four
                vo::lanes::store (y1[ch] + k, vo::lanes::tanh (gain4 * vo::lanes::load (y1[ch] + k)));

        const auto frame = [&] (int ch, int k) noexcept {
            const float u = filter[(size_t) ch].processSample (y1[ch][k]);
            const float y = y2[ch][k];
            const float v = u - a * y;
            s2Run[ch][k] = v;
            const float o = y + a * v;
            float& sample = x[ch][from + k];
            const float in = sample;
            s1Run[ch][k] = in + o;
            sample = o + 0.3f * (in + o);
        };
        for (int k = 0; k < m; ++k)
        {
            frame (0, k);
            if (channels > 1)
                frame (1, k);
        }

        // Each frame pushes the other channel's (or its own) loop state: channel 0's state of
        // the frame itself where the right channel is fed from the left (its frame ran first),
        // else the state of the frame before.
        for (int ch = 0; ch < channels; ++ch)
        {
            const int other = (xfb && channels > 1) ? 1 - ch : ch;
            const bool sameFrame = other < ch;
            lines[0].pushRun (ch, sameFrame ? s1Run[other][0] : s1[(size_t) other], s1Run[other] + (sameFrame ? 1 : 0), m);
            lines[1].pushRun (ch, sameFrame ? s2Run[other][0] : s2[(size_t) other], s2Run[other] + (sameFrame ? 1 : 0), m);
        }
        for (int ch = 0; ch < channels; ++ch)
        {
            s1[(size_t) ch] = s1Run[ch][m - 1];
            s2[(size_t) ch] = s2Run[ch][m - 1];
        }
    }

    for (int ch = 0; ch < channels; ++ch)
        tone.store (ch, filter[(size_t) ch]);
}

// Frames 1 .. m - 1 of a run's reads (frame 0 done) with both delays standing.
void VoDualComb::steadyReads (float* const* y1, float* const* y2, int channels, int m) noexcept
{
    const int size = lineLength;
    struct Tap
    {
        const float* d;
        float coef, p;
        int a; // frame 0's newer neighbour
    };
    std::array<Tap, 4> taps {}; // comb 1 left, right, comb 2 left, right
    for (int l = 0; l < 2; ++l)
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& line = lines[(size_t) l];
            int whole = line.whole;
            float coef = line.coef;
            if (crossFeedback && channels > 1 && ch == 0)
            {
                // The right channel's read was the last: the left one's length is its own.
                const float seconds = delays.getReadPointer (l)[0];
                whole = line.wholeSamples (seconds, sampleRate);
                coef = 1.0f - (sampleRate * seconds - (float) whole);
            }
            int a = line.write[(size_t) ch] - whole;
            a += a < 0 ? size : 0;
            taps[(size_t) (2 * l + ch)] = { line.data[ch].data(), coef, line.state[(size_t) ch], a };
        }

    const auto step = [size] (Tap& t, int k) noexcept {
        int a = t.a + k;
        a -= a >= size ? size : 0;
        int b = a - 1;
        b += b < 0 ? size : 0;
        t.p = t.coef * t.d[a] + t.d[b] - t.coef * t.p;
        return t.p;
    };
    for (int k = 1; k < m; ++k)
    {
        y1[0][k] = step (taps[0], k);
        y2[0][k] = step (taps[2], k);
        if (channels > 1)
        {
            y1[1][k] = step (taps[1], k);
            y2[1][k] = step (taps[3], k);
        }
    }
    for (int l = 0; l < 2; ++l)
        for (int ch = 0; ch < channels; ++ch)
            lines[(size_t) l].state[(size_t) ch] = taps[(size_t) (2 * l + ch)].p;
}
