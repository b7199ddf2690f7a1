/*
 * Implements the lo-fi quantiser. process fills a buffer of dither noise and reads one depth step,
 * which the lookup tables turn into a half-level count and a rounding step. It then runs the
 * pre-gain, quantise and settle for each channel, and the post-gain, all in place. The per-channel
 * error states err and last carry over from block to block. The dither generator restarts from the
 * stored seed on every reset, and skipSilence moves it on without drawing, so skipped silent
 * blocks leave the same dither sequence as processed ones.
 */
#include "VoBitCrusher.h"

#include "DriveCommon.h"

namespace
{
using namespace vo::drive;

// Worked: x 0 gives floor(1) = 1 bit, x 0.5 gives floor(8.75) = 8 bits, and x 1 gives floor(16.5)
// = 16 bits.
int bitsOf (float x) { return (int) std::floor (15.5f * x + 1.0f); }
} // namespace

VoBitCrusher::VoBitCrusher() : seed (juce::Random::getSystemRandom().nextInt64())
{
    // With 8 bits, h is 2^7 = 128, so modes 0 and 1 round to steps of 1/128.
    halfLevelTable.initialise ([] (float x) { return std::exp2 ((float) (bitsOf (x) - 1)); }, 0.0f, 1.0f);
    stepTable.initialise ([] (float x) { return std::exp2 ((float) -bitsOf (x)); }, 0.0f, 1.0f);
    random.setSeed (seed);
    preGain.setGainLinear (1.0f);
    postGain.setGainLinear (1.0f);
}

void VoBitCrusher::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A zero or unset rate falls back to 44100, so rampSteps always gets a positive rate.
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    // At least one slot is kept; process quantises no more samples per call than this buffer
    // holds.
    noise.assign (std::max (1u, spec.maximumBlockSize), 0.0f);
    preGain.prepare (spec);
    postGain.prepare (spec);
    preGain.setRampDurationSeconds (0.01);
    postGain.setRampDurationSeconds (0.01);
    reset();
}

void VoBitCrusher::reset()
{
    depth.reset (vo::rampSteps (0.0001, sampleRate));
    preGain.setGainLinear (1.0f);
    postGain.setGainLinear (1.0f);
    preGain.reset();
    postGain.reset();
    err = {};
    last = {};
    // Reseeding makes the dither after a reset repeat the sequence it had after construction or
    // setDitherSeed.
    random.setSeed (seed);
}

void VoBitCrusher::setDepth (float x, bool snap) noexcept
{
    if (snap)
        depth.setCurrentAndTargetValue (x);
    else
        depth.setTargetValue (x);
}

void VoBitCrusher::setQuality (float y) noexcept
{
    preGain.setGainLinear (y);
    // The post-gain undoes the pre-gain's level, so only the quantiser's resolution relative to
    // the signal changes: y 2 doubles the signal going into the quantiser and halves it
    // afterwards.
    postGain.setGainLinear (1.0f / y);
}

void VoBitCrusher::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& out = context.getOutputBlock();
    if (context.isBypassed)
    {
        out.copyFrom (context.getInputBlock());
        return;
    }
    const int n = std::min ((int) out.getNumSamples(), (int) noise.size());
    // Mode 1 has no dither and draws no random numbers, which is also why skipSilence leaves the
    // generator alone in mode 1.
    if (mode != 1)
        for (int i = 0; i < n; ++i)
            noise[(size_t) i] = (2.0f * random.nextFloat() - 1.0f) * 0.00001526f;

    // The depth glide advances once per call, not once per sample.
    const float x = vo::clamp01 (depth.getNextValue());
    const float h = halfLevels (x), s = roundingStep (x);
    preGain.process (context);
    // At most two channels are quantised, matching the two slots of err and last.
    for (size_t ch = 0; ch < std::min<size_t> (2, out.getNumChannels()); ++ch)
    {
        quantise ((int) ch, out.getChannelPointer (ch), n, h, s);
        settle ((int) ch);
    }
    postGain.process (context);
}

bool VoBitCrusher::isQuiet() const noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
        if (err[ch][0] != 0.0f || err[ch][1] != 0.0f || last[ch] != 0.0f)
            return false;
    return true;
}

void VoBitCrusher::skipSilence (int n) noexcept
{
    if (mode == 1 || n <= 0)
        return;
    // n steps of the generator's linear congruence at once: seed' = A seed + C (mod 2^48),
    // A and C built from the step by repeated squaring.
    constexpr juce::uint64 mask = 0xffffffffffffULL;
    juce::uint64 a = 0x5deece66dULL, c = 11, stepA = 1, stepC = 0;
    // Binary expansion of n: for each set bit, the step built so far (stepA, stepC) is composed
    // with the current power (a, c). The power is then composed with itself, which gives A² and (A
    // + 1) C. Worked: for n = 3, bit 1 adds the single step and bit 2 adds the doubled step.
    for (auto k = (juce::uint64) n; k > 0; k >>= 1)
    {
        if ((k & 1) != 0)
        {
            stepA = (stepA * a) & mask;
            stepC = (stepC * a + c) & mask;
        }
        c = ((a + 1) * c) & mask;
        a = (a * a) & mask;
    }
    // uint64 products wrap modulo 2^64, and since 2^48 divides that, masking gives the exact
    // result modulo 2^48.
    random.setSeed ((juce::int64) ((stepA * (juce::uint64) random.getSeed() + stepC) & mask));
}

void VoBitCrusher::quantise (int ch, float* x, int n, float h, float s) noexcept
{
    auto& [s1, s2] = err[(size_t) ch];
    float y = last[(size_t) ch];
    switch (mode)
    {
        case 0:
            for (int i = 0; i < n; ++i)
            {
                const bool quiet = std::abs (x[i]) < 0.005f;
                const float v = quiet ? 0.0f : x[i], w = quiet ? 0.0f : noise[(size_t) i];
                // s1 accumulates input minus the previous output, so each sample's rounding error
                // feeds into the next. Worked with h 128, s1 0.3 and no dither: floor(38.4 + 0.5)
                // / 128 = 38/128 ≈ 0.297.
                s1 = v - y + s1;
                x[i] = y = floorOf ((s1 + w) * h + 0.5f) / h;
            }
            break;
        case 1:
            for (int i = 0; i < n; ++i)
            {
                const float v = std::abs (x[i]) < 0.009f ? 0.0f : x[i];
                s1 = v - y + s1;
                // A second accumulator sums s1 minus the output again, which gives second-order
                // error feedback.
                s2 = s1 - y + s2;
                x[i] = y = floorOf (s2 * h + 0.5f) / h;
            }
            break;
        default:
            // Here the dither is added in units of the step, after dividing by it, and floor of
            // the value plus 0.5 rounds to the nearest step.
            shapeGroups (x, noise.data(), n, [s] { return s; },
                         [] (const auto& v, const auto& w, float step) { return floorOf (v / step + 0.5f + w) * step; });
            break;
    }
    // Only modes 0 and 1 change y; in mode 2 the stored value goes back unchanged.
    last[(size_t) ch] = y;
}

void VoBitCrusher::settle (int ch) noexcept
{
    auto& [s1, s2] = err[(size_t) ch];
    auto& y = last[(size_t) ch];
    const float k = mode == 0 ? 0.98f : 0.9f;
    s1 = std::abs (s1) <= 1.0e-8f ? 0.0f : s1;
    s2 = std::abs (s2) <= 1.0e-8f ? 0.0f : s2;
    if (std::abs (y) <= 1.0e-8f)
        y = 0.0f;
    // The error states decay only while the last output is below 0.01. Feedback therefore keeps
    // working on audible signal but drains towards 0 after it, which lets isQuiet become true.
    if (std::abs (y) < 0.01f)
    {
        s1 *= k;
        s2 *= 0.9f;
    }
    if (mode == 2)
    {
        s1 = s2 = y = 0.0f;
    }
}
