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

float VoDualComb::Line::read (int ch, float seconds, float fs) noexcept
{
    if (seconds != cachedDelay && vo::fx::differs (seconds, cachedDelay)) // the same delay as before: no test
    {
        cachedDelay = seconds;
        const float N = fs * seconds;
        whole = std::clamp ((int) std::floor (N), 0, (int) data[0].size() - 2);
        coef = 1.0f - (N - (float) whole);
    }
    const auto& d = data[ch];
    const int size = (int) d.size();
    int a = write[(size_t) ch] - whole;
    a += a < 0 ? size : 0;
    int b = a - 1;
    b += b < 0 ? size : 0;
    auto& p = state[(size_t) ch];
    const float y = coef * d[(size_t) a] + d[(size_t) b] - coef * p;
    p = y;
    return y;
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

    const bool xfb = crossFeedback;
    const float* d1 = delays.getReadPointer (0);
    const float* d2 = delays.getReadPointer (1);
    float* x[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };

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
