#include "VoGrainShifter5.h"

#include "core/Intake.h"
#include "effects/FourLanes.h"
#include "effects/FxCommon.h"
#include "modulation/RampSkip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
float grainLength (float g) noexcept { return 0.005f + 0.145f * (g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g)); }

// x - floor (x), without the library call in the usual range (within one cycle of [0, 1)).
float wrapUnit (float x) noexcept
{
    if (x >= 0.0f && x < 1.0f)
        return x;
    if (x < 0.0f && x >= -1.0f)
        return x - (-1.0f);
    if (x >= 1.0f && x < 2.0f)
        return x - 1.0f;
    return x - std::floor (x);
}
} // namespace

VoGrainShifter5::VoGrainShifter5()
{
    // The points of a 256-point LookupTableTransform over [0, 1], guard point included.
    constexpr float last = (float) (windowPoints - 1);
    for (int i = 0; i < windowPoints; ++i)
    {
        const float p = juce::jlimit (0.0f, 1.0f, juce::jmap ((float) i, 0.0f, last, 0.0f, 1.0f));
        window[(size_t) i] = std::abs (std::sin (juce::MathConstants<float>::pi * p));
    }
    window[windowPoints] = window[windowPoints - 1];
    frames.resize (1);
}

float VoGrainShifter5::windowAt (float t) const noexcept
{
    constexpr float scaler = (float) (windowPoints - 1);
    const float index = scaler * (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t)) + (-0.0f * scaler);
    const auto i = (unsigned int) index;
    const float f = index - (float) i;
    const float x0 = window[i], x1 = window[i + 1];
    return x0 + f * (x1 - x0);
}

void VoGrainShifter5::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max ((float) spec.sampleRate, 1.0f);
    invSampleRate = 1.0f / sampleRate;
    numChannels = (int) std::max<juce::uint32> (1, spec.numChannels);

    // The longest grain is 0.15 s; the memory keeps some headroom beyond it.
    const auto capacity = std::max (8000, (int) std::ceil (8000.0f * sampleRate / 44100.0f));
    ring.allocate (numChannels, capacity);
    ringRest.prepare (ring);
    frames.resize ((size_t) std::max<juce::uint32> (1, spec.maximumBlockSize));

    grainRamp.reset (250);
    pitchRamp.reset (250);
    reset();
}

void VoGrainShifter5::reset()
{
    counter = 0;
    phase = 0.0f;
    increment = 0.0f;
    ring.clear();
    ringRest.cleared();
    grainRamp.setCurrentAndTargetValue (grainRamp.getTargetValue());
    pitchRamp.setCurrentAndTargetValue (pitchRamp.getTargetValue());
    grainSeconds = grainLength (grainRamp.getCurrentValue());
}

void VoGrainShifter5::setPitchTarget (float ratioMinusOne) noexcept
{
    // The widest shift an owner asks for is +-24.5 semitones (the pitch shifter's Tune plus Fine).
    constexpr float lowest = -0.757117f, highest = 3.117209f; // 2^(+-24.5 / 12) - 1
    pitchRamp.setTargetValue (vo::clampFinite (ratioMinusOne, lowest, highest, 0.0f));
}

void VoGrainShifter5::setGrainTarget (float normalised) noexcept
{
    grainRamp.setTargetValue (vo::clampFinite (normalised, 0.0f, 1.0f, 0.5f));
}

float VoGrainShifter5::stepPhase (float p, float inc) noexcept { return wrapUnit (p + inc); }

void VoGrainShifter5::nextPhase() noexcept
{
    if (counter == 0)
    {
        grainSeconds = grainLength (grainRamp.getNextValue());
        increment = pitchRamp.getNextValue() / grainSeconds * invSampleRate;
    }
    phase = stepPhase (phase, increment);
    counter = (counter + 1) & 3;
}

float VoGrainShifter5::advancePhase (float p, float inc, int steps) noexcept
{
    return vo::phase::repeatAdd (p, inc, steps, wrapUnit);
}

void VoGrainShifter5::skipSilence (int n) noexcept
{
    // The frames as nextFrame steps them, until a step at counter 0 finds both glides
    // arrived: from there on every step adds the same increment.
    int i = 0;
    for (; i < n; ++i)
    {
        if (counter == 0 && isSettled())
            break;
        nextPhase();
    }
    if (i < n)
    {
        nextPhase();
        const int rest = n - i - 1;
        phase = advancePhase (phase, increment, rest);
        counter = (counter + rest) & 3;
    }

    ringRest.skip (ring, n);
}

VoGrainShifter5::Heads VoGrainShifter5::headsAt (float t1, float seconds) const noexcept
{
    // Two heads half a cycle apart, each reading (1 - t) grains back.
    const auto grainSamples = seconds * sampleRate;
    const auto t2 = wrapUnit (t1 + 0.5f);
    return { windowAt (t1), windowAt (t2), ring.tap ((1.0f - t1) * grainSamples), ring.tap ((1.0f - t2) * grainSamples) };
}

VoGrainShifter5::Heads VoGrainShifter5::nextFrame() noexcept
{
    nextPhase();
    return headsAt (phase, grainSeconds);
}

void VoGrainShifter5::beginFrames (int n) noexcept
{
    n = std::min (n, getMaxFrames());
    auto& f = frames;
    // The frames as nextPhase steps them until a step at counter 0 finds both glides arrived;
    // from there on every step adds the same increment (see skipSilence).
    int i = 0;
    for (bool settledStep = false; i < n && ! settledStep; ++i)
    {
        settledStep = counter == 0 && isSettled();
        nextPhase();
        f.phase[(size_t) i] = phase;
        f.seconds[(size_t) i] = grainSeconds;
    }
    if (i < n)
    {
        float p = phase;
        for (int k = i; k < n; ++k)
            f.phase[(size_t) k] = p = stepPhase (p, increment);
        std::fill (f.seconds.begin() + i, f.seconds.begin() + n, grainSeconds);
        phase = p;
        counter = (counter + n - i) & 3;
    }

    // headsAt, four frames at a time (the same arithmetic lane by lane).
    using vo::lanes::Int4;
    using vo::lanes::Vec4;
    const Vec4 zero = vo::lanes::splat (0.0f), one = vo::lanes::splat (1.0f), top = vo::lanes::splat (ring.getMaxDelay());
    constexpr float scaler = (float) (windowPoints - 1);
    const auto windows = [this, zero, one, scaler] (Vec4 t) noexcept {
        const Vec4 inner = t > one ? one : t;
        const Vec4 index = vo::lanes::splat (scaler) * (t < zero ? zero : inner) + vo::lanes::splat (-0.0f * scaler);
        const Int4 i = __builtin_convertvector (index, Int4);
        const Vec4 fr = index - __builtin_convertvector (i, Vec4);
        const Vec4 x0 { window[(size_t) i[0]], window[(size_t) i[1]], window[(size_t) i[2]], window[(size_t) i[3]] };
        const Vec4 x1 { window[(size_t) i[0] + 1], window[(size_t) i[1] + 1], window[(size_t) i[2] + 1], window[(size_t) i[3] + 1] };
        return x0 + fr * (x1 - x0);
    };
    const auto taps = [zero, top] (Vec4 delay, float* frac, int* whole) noexcept {
        const Vec4 inner = delay < top ? delay : top;
        delay = delay > zero ? inner : zero;
        const Int4 w = __builtin_convertvector (delay, Int4);
        vo::lanes::store (frac, delay - __builtin_convertvector (w, Vec4));
        std::memcpy (whole, &w, sizeof (w));
    };
    for (i = 0; i + 4 <= n; i += 4)
    {
        const auto k = (size_t) i;
        const Vec4 t1 = vo::lanes::load (f.phase.data() + k);
        Vec4 t2 = t1 + 0.5f;
        if (! vo::lanes::allZero ((t2 < zero) | (t2 >= 2.0f))) // wrapUnit's rare cases
            for (int j = 0; j < 4; ++j)
                t2[j] = wrapUnit (t2[j]);
        else
            t2 = t2 >= one ? t2 - one : t2;
        const Vec4 grainSamples = vo::lanes::load (f.seconds.data() + k) * sampleRate;
        vo::lanes::store (f.w1.data() + k, windows (t1));
        vo::lanes::store (f.w2.data() + k, windows (t2));
        taps ((one - t1) * grainSamples, f.frac1.data() + k, f.whole1.data() + k);
        taps ((one - t2) * grainSamples, f.frac2.data() + k, f.whole2.data() + k);
    }
    for (; i < n; ++i)
    {
        const auto k = (size_t) i;
        const auto h = headsAt (f.phase[k], f.seconds[k]);
        f.w1[k] = h.w1;
        f.w2[k] = h.w2;
        f.whole1[k] = h.tap1.whole;
        f.frac1[k] = h.tap1.frac;
        f.whole2[k] = h.tap2.whole;
        f.frac2[k] = h.tap2.frac;
    }
}

namespace
{
// vo::fx::limitInput over m samples in place, four at a time (the same values).
void limitRun (float* x, int m) noexcept
{
    int k = 0;
    for (; k + 4 <= m; k += 4)
    {
        const vo::lanes::Vec4 v = vo::lanes::load (x + k);
        const vo::lanes::Vec4 c = vo::lanes::limit (v, -vo::fx::kMaxSignal, vo::fx::kMaxSignal);
        vo::lanes::store (x + k, v == v ? c : vo::lanes::splat (0.0f));
    }
    for (; k < m; ++k)
        x[k] = vo::fx::limitInput (x[k]);
}
} // namespace

void VoGrainShifter5::shiftRun (float* const* x, int channels, int from, int m) noexcept
{
    channels = std::min (channels, numChannels);
    if (channels != 2)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < m; ++k)
                x[ch][k] = shiftFrame (x[ch][k], ch, from + k);
        return;
    }

    const auto& f = frames;
    const int mask = ring.getMask();
    float *mem0 = ring.channel (0), *mem1 = ring.channel (1);
    float *l = x[0], *r = x[1];
    limitRun (l, m);
    limitRun (r, m);
    for (int k = 0; k < m; ++k)
    {
        const auto i = (size_t) (from + k);
        const int at = ring.frameIndex (from + k);
        mem0[at] = l[k];
        mem1[at] = r[k];
        const int a1 = (at - f.whole1[i]) & mask, a2 = (at - f.whole2[i]) & mask;
        const int b1 = (a1 - 1) & mask, b2 = (a2 - 1) & mask;
        const float w1 = f.w1[i], w2 = f.w2[i], frac1 = f.frac1[i], frac2 = f.frac2[i];
        l[k] = w1 * (mem0[a1] + frac1 * (mem0[b1] - mem0[a1])) + w2 * (mem0[a2] + frac2 * (mem0[b2] - mem0[a2]));
        r[k] = w1 * (mem1[a1] + frac1 * (mem1[b1] - mem1[a1])) + w2 * (mem1[a2] + frac2 * (mem1[b2] - mem1[a2]));
    }
}

float VoGrainShifter5::processSample (float x, int channel) noexcept
{
    if (channel < 0 || channel >= numChannels)
        return x;

    if (channel == 0)
    {
        ring.advance (1);
        ringRest.written();
        current = nextFrame();
    }

    float* mem = ring.channel (channel);
    const int at = ring.frameIndex (-1);
    mem[at] = vo::fx::limitInput (x);
    return current.w1 * ring.read (mem, at, current.tap1) + current.w2 * ring.read (mem, at, current.tap2);
}

void VoGrainShifter5::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    if (context.isBypassed)
        return;

    const auto channels = std::min ((int) block.getNumChannels(), numChannels);
    vo::fx::forEachPiece (block, (size_t) channels, (size_t) getMaxFrames(), [this, channels] (const juce::dsp::AudioBlock<float>& piece) {
        const int n = (int) piece.getNumSamples();
        beginFrames (n);
        if (channels == 2)
        {
            float* const lr[2] = { piece.getChannelPointer (0), piece.getChannelPointer (1) };
            shiftRun (lr, 2, 0, n);
        }
        else
            for (int ch = 0; ch < channels; ++ch)
            {
                float* x = piece.getChannelPointer ((size_t) ch);
                for (int i = 0; i < n; ++i)
                    x[i] = shiftFrame (x[i], ch, i);
            }
        endFrames (n);
    });
}
