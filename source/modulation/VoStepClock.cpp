/*
 * Drives a 16-step cycle from a phasor. prepare sizes the per-sample phase block, and advance
 * fills it each block. advance counts a cycle when the last phase falls below the previous block's
 * last phase, and reports the sample where the step changed. position maps the wrapped cycle count
 * and current step onto a loop of any length 1..16. reset and restart both zero the cycle count,
 * so after either one position starts again from the cycle count 0.
 */
#include "VoStepClock.h"

#include "VoSourceClock.h"
#include "engine/SharedTable.h"

#include <algorithm>

namespace
{
// The cycle count is kept modulo lcm(1..16): (count x 16 + step) mod length is then the same
// for every sequence length 1..16, and the count never overflows.
constexpr int cycleWrap = 720720;
} // namespace

void VoStepClock::prepare (const juce::dsp::ProcessSpec& spec)
{
    phasor.prepare (spec);
    // At least one sample, so the phases() pointer and advance's read of phase[n - 1] have storage
    // even when the maximum block size is 0.
    phaseBlock.assign ((size_t) juce::jmax (1, (int) spec.maximumBlockSize), 0.0f);
    reset();
}

void VoStepClock::reset() noexcept
{
    previousPhase = 0.0f;
    cycleCount = 0;
    std::fill (phaseBlock.begin(), phaseBlock.end(), 0.0f);
    phasor.reset();
}

void VoStepClock::restart() noexcept
{
    phasor.reset();
    cycleCount = 0;
}

void VoStepClock::setTempo (float hostBpm) noexcept
{
    phasor.setTempo (vo::clock::tempoOf (hostBpm));
}

float VoStepClock::cycleIncrement (float r) const noexcept
{
    const float stepsPerSecond = vo::clock::rateHz (table, SharedTable::rate64Hz, 64.0f, r, phasor.synced, phasor.getTempo());
    // Steps per second divided by 16 gives cycles per second, and times 1/fs gives cycles per
    // sample: 8 steps/s at 48 kHz gives 0.5 / 48000, about 1.04e-5.
    return stepsPerSecond / (float) numSteps * phasor.getInvSampleRate();
}

void VoStepClock::syncToHost (double ppq, bool align, bool placeFree, float baseRate) noexcept
{
    if (align)
    {
        phasor.setIncrement (cycleIncrement (baseRate));
        phasor.snapIncrement();
    }

    vo::clock::placeFromHost (phasor, ppq, placeFree);
}

int VoStepClock::stepOf (float phase) noexcept
{
    // The negated comparison also sends NaN to step 0.
    if (! (phase > 0.0f))
        return 0;
    return juce::jlimit (0, numSteps - 1, (int) ((float) numSteps * phase));
}

VoStepClock::Tick VoStepClock::advance (int n) noexcept
{
    Tick tick;
    n = juce::jlimit (0, blockLength(), n);
    // A zero-length block runs nothing and reports the current step (0 before any step) with
    // changed left false.
    if (n == 0)
    {
        tick.step = juce::jmax (0, current);
        return tick;
    }

    float* const phase = phaseBlock.data();
    phasor.process (phase, n);

    const float last = phase[n - 1];
    // A drop from the previous block's last phase to this block's last phase counts as one
    // completed cycle; several wraps inside one block still count once.
    if (previousPhase > last)
        cycleCount = (cycleCount + 1) % cycleWrap;
    previousPhase = last;

    tick.step = stepOf (last);
    if (tick.step == current)
        return tick;

    int i = 0;
    // Finds the first sample whose step differs from the previous current step; if only the last
    // sample changed, i stops at n - 1.
    while (i < n - 1 && stepOf (phase[i]) == current)
        ++i;

    tick.changed = true;
    tick.firstChange = i;
    current = tick.step;
    return tick;
}

int VoStepClock::position (int length) const noexcept
{
    length = juce::jlimit (1, numSteps, length);
    // Example: cycle count 2, step 5, length 3 gives (32 + 5) mod 3 = 1. cycleWrap is a multiple
    // of every length 1..16, so wrapping the count leaves this result unchanged.
    return (cycleCount * numSteps + juce::jmax (0, current)) % length;
}
