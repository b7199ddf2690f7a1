/*
 * Fills buffers with the ramp. Each call picks a per-sample loop while the increment glides, or a
 * four-lane loop once it has settled, and both loops serve the one-shot and periodic modes. skip
 * advances the phase exactly as process would, writing nothing when it can. The phase, the
 * increment glide and the lanes live in the base class.
 */
#include "VoSimdPhasor.h"

using namespace vo::phase;

VoSimdPhasor::VoSimdPhasor() : TempoRampBase (maxOneShotIncrement, 0.0f)
{
    // 240 glide steps until prepare derives the length from the sample rate.
    inc.reset (240);
}

void VoSimdPhasor::prepare (const juce::dsp::ProcessSpec& setup)
{
    takeSampleRate (setup.sampleRate);
    // Example: 48000 Hz gives floor(240.0) = 240 steps.
    inc.reset ((int) std::floor (sampleRate * 0.005f));
    // Resetting after the glide length is set lets the increment jump straight to its target.
    reset();
}

void VoSimdPhasor::reset() noexcept
{
    restart();
    finished = false;
}

bool VoSimdPhasor::process (juce::dsp::AudioBlock<float>& block, int n)
{
    if (block.getNumChannels() > 0)
        process (block.getChannelPointer (0), juce::jmin (n, (int) block.getNumSamples()));
    return true;
}

void VoSimdPhasor::process (float* out, int n) noexcept
{
    if (n <= 0 || out == nullptr)
        return;

    if (inc.isSmoothing())
        processGliding (out, n);
    else
        processSettled (out, n);
}

void VoSimdPhasor::skip (float* scratch, int n) noexcept
{
    if (n <= 0)
        return;
    // A gliding or one-shot ramp has no shortcut, so the phases are written into scratch.
    if (inc.isSmoothing() || oneShot)
    {
        process (scratch, n);
        return;
    }

    // The stored phase of processSettled.
    skipPlain (std::fmin (inc.getTargetValue(), maxIncrement), n);
}

// While the increment glides every sample takes the next increment of the glide.
void VoSimdPhasor::processGliding (float* out, int n) noexcept
{
    if (oneShot)
    {
        for (int j = 0; j < n; ++j)
            out[j] = phase = std::fmin (phase + inc.getNextValue(), oneShotEnd);
        // Once raised, the flag stays until clearFinished or reset.
        finished = finished || phase >= oneShotEnd;
        return;
    }

    if (phaseOffset == 0.0f)
    {
        for (int j = 0; j < n; ++j)
            out[j] = phase = wrap (phase + std::fmin (inc.getNextValue(), maxIncrement));
    }
    else
    {
        for (int j = 0; j < n; ++j)
        {
            // The running phase accumulates unwrapped within the block and is reduced once at the
            // end; only the output adds the offset and wraps.
            phase += std::fmin (inc.getNextValue(), maxIncrement);
            out[j] = wrap (phase + phaseOffset);
        }
    }
    phase = reduce (phase);
}

// Settled: one increment for the whole block, four samples per step, then the n mod 4
// remaining samples one at a time.
void VoSimdPhasor::processSettled (float* out, int n) noexcept
{
    // Only a periodic ramp is capped at maxIncrement; a one-shot increment is used as it stands.
    const float i = oneShot ? inc.getTargetValue() : std::fmin (inc.getTargetValue(), maxIncrement);
    lanes.setIncrement (i);
    const int quads = n / 4;
    float* rest = out + 4 * quads;
    float* const end = out + n;

    if (oneShot)
    {
        // The lanes write 4 × quads samples and return the phase after them; the loop below
        // continues from there.
        phase = lanes.runOneShot (phase, out, quads);
        for (; rest < end; ++rest)
        {
            phase += i;
            *rest = std::fmin (phase, oneShotEnd);
        }
        finished = finished || phase >= oneShotEnd;
        // Clamping keeps a finished ramp at its end in later blocks.
        phase = std::fmin (phase, oneShotEnd);
        return;
    }

    phase = phaseOffset == 0.0f ? lanes.runWrapped (phase, out, quads)
                                : lanes.runWrappedWithOffset (phase, phaseOffset, out, quads);
    for (; rest < end; ++rest)
    {
        phase += i;
        *rest = wrap (phase + phaseOffset);
    }
    phase = reduce (phase);
}
