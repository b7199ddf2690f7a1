#include "VoGrainShifter5.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"
#include "modulation/RampSkip.h"

#include <algorithm>
#include <cmath>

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
    frames.assign ((size_t) std::max<juce::uint32> (1, spec.maximumBlockSize), Heads {});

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

VoGrainShifter5::Heads VoGrainShifter5::nextFrame() noexcept
{
    nextPhase();

    // Two heads half a cycle apart, each reading (1 - t) grains back.
    const auto grainSamples = grainSeconds * sampleRate;
    const auto t1 = phase;
    const auto t2 = wrapUnit (phase + 0.5f);
    return { windowAt (t1), windowAt (t2), ring.tap ((1.0f - t1) * grainSamples), ring.tap ((1.0f - t2) * grainSamples) };
}

void VoGrainShifter5::beginFrames (int n) noexcept
{
    n = std::min (n, getMaxFrames());
    for (int i = 0; i < n; ++i)
        frames[(size_t) i] = nextFrame();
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
        for (int ch = 0; ch < channels; ++ch)
        {
            float* x = piece.getChannelPointer ((size_t) ch);
            for (int i = 0; i < n; ++i)
                x[i] = shiftFrame (x[i], ch, i);
        }
        endFrames (n);
    });
}
