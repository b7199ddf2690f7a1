/*
 * Sums a set of formant band-passes over each block of one or two channels, then scales the sum by
 * 0.4. process copies the input into its own rows and clears the output, since the output becomes
 * the accumulator. Each formant then runs a two-state band-pass per chunk, with its frequency
 * glided and its Q smoothed once per chunk, and adds its output times its level. Each formant
 * keeps its own filter state for both channels between blocks.
 */
#include "VoVowelFilter3.h"

#include <algorithm>
#include <cmath>

VoVowelFilter3::VoVowelFilter3() = default;

void VoVowelFilter3::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Rates of 1000 Hz or less fall back to 1000 Hz for the filter and to fixed ramp lengths.
    const bool tooLow = spec.sampleRate <= 1000.0;
    fs = tooLow ? 1000.0 : spec.sampleRate;
    fg = std::max (spec.sampleRate, 8000.0);
    maxBlock = std::max (1u, spec.maximumBlockSize);
    for (auto* set : { &work, &input })
        for (auto& v : *set)
            v.assign (maxBlock, 0.0f);

    for (auto& f : formants)
    {
        f.level.reset (tooLow ? 50 : vo::rampSteps (0.05, fs));
        f.q.reset (tooLow ? 0 : vo::rampSteps (0.0009, fs));
        // Every prepare restarts Q at 0.08; reset keeps whatever target Q has.
        f.q.setCurrentAndTargetValue (0.08f);
        f.level.setCurrentAndTargetValue (f.level.getTargetValue());
        f.s1 = f.s2 = {};
    }
}

void VoVowelFilter3::reset()
{
    for (auto& f : formants)
    {
        f.level.setCurrentAndTargetValue (f.level.getTargetValue());
        f.q.setCurrentAndTargetValue (f.q.getTargetValue());
        f.s1 = f.s2 = {};
    }
}

void VoVowelFilter3::setTarget (int k, float hz, float level) noexcept
{
    auto& f = formants[(size_t) k];
    f.target = hz;
    f.level.setTargetValue (level);
}

void VoVowelFilter3::setGlideCoefficient (float c) noexcept
{
    for (auto& f : formants)
        f.glide = c;
}

void VoVowelFilter3::setQTarget (float q) noexcept
{
    for (auto& f : formants)
        f.q.setTargetValue (q);
}

void VoVowelFilter3::snapFrequencies() noexcept
{
    for (auto& f : formants)
        f.current = f.target;
}

bool VoVowelFilter3::isSettled() const noexcept
{
    // The frequency is settled once one more glide step would leave it unchanged.
    for (const auto& f : formants)
        if (glideStep (f) != f.current || f.level.isSmoothing() || f.q.isSmoothing())
            return false;
    return true;
}

void VoVowelFilter3::clearResonators() noexcept
{
    for (auto& f : formants)
        f.s1 = f.s2 = {};
}

void VoVowelFilter3::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    const size_t n = std::min (block.getNumSamples(), maxBlock);
    const size_t channels = std::min<size_t> (2, block.getNumChannels());
    if (n == 0 || channels == 0)
        return;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        std::copy_n (block.getChannelPointer (ch), n, input[ch].data());
        std::fill_n (block.getChannelPointer (ch), n, 0.0f);
    }

    const float maxHz = (float) (vo::fx::kMaxCutoffRatio * fs);
    const float piOverFs = (float) (juce::MathConstants<double>::pi / fs);
    for (auto& f : formants)
    {
        // Coefficients are recomputed once per chunk, not per sample.
        for (size_t start = 0; start < n; start += (size_t) chunkLen)
        {
            const size_t len = std::min ((size_t) chunkLen, n - start);
            f.current = glideStep (f);
            const float r = 1.0f / f.q.getNextValue();
            // The clamp keeps the tangent's argument below the cutoff limit. Example fs = 48000, f
            // = 1000 Hz: g = tan(pi / 48), about 0.0655.
            const float g = juce::dsp::FastMathApproximations::tan (piOverFs * std::clamp (f.current, 0.0f, maxHz));
            const float h = 1.0f / (1.0f + r * g + g * g);

            for (size_t ch = 0; ch < channels; ++ch)
            {
                const float* x = input[ch].data() + start;
                float* y = work[ch].data() + start;
                float s1 = f.s1[ch], s2 = f.s2[ch];
                for (size_t i = 0; i < len; ++i)
                {
                    const float hp = h * (x[i] - (r + g) * s1 - s2);
                    const float bp = g * hp + s1;
                    s1 = g * hp + bp;
                    s2 += 2.0f * g * bp;
                    y[i] = bp;
                }
                f.s1[ch] = s1;
                f.s2[ch] = s2;
            }
        }

        // A moving level is read per sample; a steady one is applied in one vector multiply-add.
        if (f.level.isSmoothing())
        {
            for (size_t i = 0; i < n; ++i)
            {
                const float l = f.level.getNextValue();
                for (size_t ch = 0; ch < channels; ++ch)
                    block.getChannelPointer (ch)[i] += work[ch][i] * l;
            }
        }
        else
        {
            for (size_t ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::addWithMultiply (block.getChannelPointer (ch), work[ch].data(),
                                                              f.level.getTargetValue(), (int) n);
        }

        // States within 1e-8 of zero are flushed to exactly 0, on both channels even when the
        // block has one.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            if (std::abs (f.s1[ch]) <= 1.0e-8f)
                f.s1[ch] = 0.0f;
            if (std::abs (f.s2[ch]) <= 1.0e-8f)
                f.s2[ch] = 0.0f;
        }
    }

    for (size_t ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), 0.4f, (int) n);
}
