/*
 * Sets up the reverb's all-pass and multi-tap delays. Constructors give a default rate, time and
 * length. Each prepare rebuilds the ring only when takeRate reports a new rate, then clears it.
 * makeDelayLine turns rate times delay time into a whole sample count.
 */
#include "ReverbDelays.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

APF_For_Reverb::APF_For_Reverb() : ReverbAllPassBase (44100.0f, 0.001f, 100)
{
    makeDelayLine();
}

void APF_For_Reverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Reallocation happens only on a rate change, but the line is cleared on every prepare.
    if (takeRate (spec))
        makeDelayLine();
    reset();
}

void APF_For_Reverb::reset()
{
    ring.clear();
}

void APF_For_Reverb::makeDelayLine()
{
    // At least 1, so ring.back (length) never reads distance 0.
    length = std::max (1, (int) (sampleRate * delayTime));
    ring.allocate (length);
}

//==============================================================================
ModulatedAPF_For_Reverb::ModulatedAPF_For_Reverb() : ReverbAllPassBase (1000.0f, 0.0f, 1024)
{
    window.initialise ([] (float p)
                       {
                           const auto w = juce::MathConstants<float>::twoPi * p;
                           // w(0) = 0 and w(0.5) = 0.46 + 0.5 + 0.04 = 1, so the sweep spans the
                           // full excursion once per cycle.
                           return 0.46f - 0.5f * std::cos (w) + 0.04f * std::cos (2.0f * w);
                       },
                       0.0f, 1.0f);
    ring.allocate (length + 1);
}

void ModulatedAPF_For_Reverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (takeRate (spec))
    {
        // The sweep runs at 0.1 Hz: at 48 kHz the phase steps 0.1 / 48000 per sample.
        phaseInc = 0.1f / sampleRate;
        makeDelayLine();
    }
    reset();
}

void ModulatedAPF_For_Reverb::reset()
{
    ring.clear();
    phase = 0.0f;
    // A countdown of 0 makes the next sample re-evaluate the delay.
    countdown = 0;
}

void ModulatedAPF_For_Reverb::makeDelayLine()
{
    const auto rate = std::max (sampleRate, 1000.0f);
    // With centre D - 16 samples and excursion 16, w in 0..1 gives delays D - 16..D; a minimum of
    // 17 keeps D - 16 at 1 or more.
    length = std::max (17, (int) (rate * delayTime));
    excursionTime = 16.0f / rate;
    centreTime = delayTime - 16.0f / rate;
    // The interpolation reads up to D + 1 samples back.
    ring.allocate (length + 1);
    // Until the first re-evaluation, the full length D is read.
    whole = length;
    fraction = 0.0f;
    reset();
}

//==============================================================================
void VoNoFbMtapDelay::reset()
{
    ring.clear();
}

void VoNoFbMtapDelay::setup (int ringLength, const std::array<int, 4>& tapDistances)
{
    length = std::max (1, ringLength);
    ring.allocate (length + 1);
    for (size_t k = 0; k < taps.size(); ++k)
        taps[k] = vo::clampInt (tapDistances[k], 0, length);
}

void VoModMtapDelay::setup (int ringLength, const std::array<int, 4>& tapDistances, float depth)
{
    VoNoFbMtapDelay::setup (ringLength, tapDistances);
    // NaN depth becomes 0.
    const auto d = vo::clampFinite (depth, 0.0f, (float) length - 1.0f, 0.0f);
    for (size_t k = 0; k < taps.size(); ++k)
    {
        positions[k] = (float) taps[k];
        depths[k] = d;
    }
}
