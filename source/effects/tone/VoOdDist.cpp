/*
 * Runs the overdrive's three curves inside the oversampler's callback, so every shaper sees the
 * signal at twice the host rate. prepare sizes the oversampler, the work rows and the drive ramps
 * for the prepared rate and block, sets the band-split filters, and ends by calling reset. process
 * sends the whole oversampled block to distort in mode 1 and otherwise each channel to
 * shapeChannel. Each channel has its own drive ramp, read per group of samples by the shaping
 * loops. Mode 0 also keeps a per-channel cache of its curve's k and scale, so the sine of k is
 * only recomputed when the drive value changes.
 */
#include "VoOdDist.h"

#include "DriveCommon.h"

namespace
{
using namespace vo::drive;
constexpr float distHighPassHz = 720.484f, distLowPassHz = 723.431f;

// Cubic soft clip of the clamped high band, plus the full band. Example: g x high = 0.5, full = 0:
// u is about 0.521, the cubic about 0.682 and the result about 0.239.
template <typename V>
V distortSample (const V& full, const V& high, float g)
{
    const V u = clampTo (V (g * high), -1.0f, 1.0f) * 1.0416666f;
    const V c = 0.96f * (1.5f * u - 0.5f * u * u * u);
    return 0.35f * clampTo (V (c + full), -1.4f, 1.4f);
}

// A soft knee's start and the factor that maps the distance above it onto 0..1.
struct Knee
{
    float a, inv; // knee start, 1 / (1 - a)
};

// Identity up to a, a rational knee from a to 1, flat at (a + 1) / 2 beyond; the knee reaches (a +
// 1) / 2 at 1, so the curve is continuous. Example a = 0.5, |x| = 0.75: t = 0.25, q = 0.5, output
// 0.5 + 0.25 / 1.25 = 0.7, sign restored.
template <typename V>
V saturate (const V& x, Knee kn)
{
    const V y = absOf (x);
    const V t = y - kn.a;
    const V q = t * kn.inv;
    const V knee = kn.a + t / (1.0f + q * q);
    const V out = select (y <= kn.a, y, select (y <= 1.0f, knee, V (0.5f * (kn.a + 1.0f))));
    return select (x < 0.0f, V (-out), out);
}
} // namespace

VoOdDist::VoOdDist()
{
    // Table of d squared over 0..1 for the OD curve's k.
    square.initialise ([] (float x) { return x * x; }, 0.0f, 1.0f);
}

VoOdDist::SineDrive VoOdDist::sineDriveOf (float d) const noexcept
{
    // Example d = 0.5: 15.9 x 0.25 + 0.1 = 4.075, k = 0.1 pi x 4.075, about 1.28, and scale = 1 /
    // sin(1.28), about 1.044.
    const float k = 0.1f * juce::MathConstants<float>::pi * (15.9f * square.processSample (d) + 0.1f);
    const float scale = k < 0.01f ? 100.00167f : (k > 1.5707964f ? 1.0f : 1.0f / std::sin (k));
    return { k, scale };
}

void VoOdDist::setDrive (float d, bool snap) noexcept { setTargets (drive, d, snap); }

void VoOdDist::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (spec.sampleRate, 8000.0);
    const auto maxBlock = std::max (1u, spec.maximumBlockSize);
    // Two channels, so work rows hold twice the host block.
    oversampler.prepare ({ sampleRate, maxBlock, 2 });
    for (auto& w : work)
        w.assign (2 * (size_t) maxBlock, 0.0f);
    for (auto& r : drive)
        r.reset (vo::rampSteps (0.003, sampleRate));

    // The band split runs at twice the rate; from 192 kHz up it is set as if for the host
    // rate (so there it splits near 1441 Hz).
    const double splitRate = sampleRate < 192000.0 ? 2.0 * sampleRate : sampleRate;
    splitHigh.setCutoff (vo::fx::safeCutoff (distHighPassHz, splitRate), splitRate);
    splitLow.setCutoff (vo::fx::safeCutoff (distLowPassHz, splitRate), splitRate);
    reset();
}

void VoOdDist::reset()
{
    oversampler.reset();
    for (auto& r : drive)
        r.setCurrentAndTargetValue (r.getTargetValue());
    splitHigh.reset();
    splitLow.reset();
}

void VoOdDist::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (context.isBypassed)
    {
        context.getOutputBlock().copyFrom (context.getInputBlock());
        return;
    }
    oversampler.process (context.getOutputBlock(), [this] (juce::dsp::AudioBlock<float>& up) {
        if (mode == 1)
            distort (up);
        else
            for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
                shapeChannel ((int) ch, up.getChannelPointer (ch), (int) up.getNumSamples());
    });
}

void VoOdDist::distort (juce::dsp::AudioBlock<float>& up) noexcept
{
    const auto io = firstTwo (up);
    if (io[0] == nullptr)
        return;
    // The pieces are whole groups of four, so the drive steps as over the whole block.
    const std::array<float*, 2> high { work[0].data(), io[1] != nullptr ? work[1].data() : nullptr };
    highThenLow (splitHigh, splitLow, io, high, up.getNumSamples(), [&] (size_t start, size_t length) {
        for (size_t ch = 0; ch < 2 && io[ch] != nullptr; ++ch)
        {
            auto& ramp = drive[ch];
            shapeGroups (io[ch] + start, high[ch] + start, (int) length, [&ramp] { return 106.383f * ramp.getNextValue() + 11.851f; },
                         [] (const auto& full, const auto& hi, float g) { return distortSample (full, hi, g); });
        }
    });
    splitHigh.flush();
    splitLow.flush();
}

void VoOdDist::shapeChannel (int ch, float* x, int n) noexcept
{
    auto& ramp = drive[(size_t) ch];
    switch (mode)
    {
        case 0:
        {
            auto& cached = sineCache[(size_t) ch];
            if (! ramp.isSmoothing())
            {
                // A steady drive whose arguments k x all lie within +-pi/2 in this block: the
                // sine's reduction and fold leave them unchanged, so the series alone runs.
                const float d = ramp.getTargetValue();
                // The cache starts at d = -1, outside 0..1, so the first steady block always
                // computes the curve.
                if (d != cached.first)
                    cached = { d, sineDriveOf (d) };
                const auto p = cached.second;
                // A block whose peak times k exceeds the limit falls through to the per-group path
                // below, with no break.
                if (vo::peakOf (x, n) * p.k <= polyOnlyLimit)
                {
                    shape (x, n, [p] (const auto& v) { return p.scale * sinePoly (v * p.k); });
                    break;
                }
            }
            shapeGroups (x, x, n, [&] {
                const float d = ramp.getNextValue();
                if (d != cached.first) // the sine of k only while the drive moves
                    cached = { d, sineDriveOf (d) };
                return cached.second;
            },
                         [] (const auto& v, const auto&, SineDrive p) { return p.scale * sine (v * p.k); });
            break;
        }
        case 2:
            shapeGroups (x, x, n, [&] {
                // Example d = 0: a = 1, so the curve is a hard clip at 1; the 1e-6 floor keeps inv
                // finite there.
                const float a = std::min (1.0f - ramp.getNextValue(), 1.0f);
                return Knee { a, 1.0f / std::max (1.0f - a, 1.0e-6f) };
            }, [] (const auto& v, const auto&, Knee k) { return saturate (v, k); });
            break;
        // Mode 1 goes to distort, never here; any other mode leaves the oversampled signal
        // unshaped.
        default:
            break;
    }
}
