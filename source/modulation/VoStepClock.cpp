#include "VoStepClock.h"

#include "VoSourceClock.h"

#include "engine/CalcUtils.h"
#include "engine/SharedTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// The cycle count is kept modulo lcm(1..16): (count x 16 + step) mod length is then the same
// for every sequence length 1..16, and the count never overflows.
constexpr int cycleWrap = 720720;

float frac (float x) noexcept { return x - std::floor (x); }
} // namespace

void VoStepClock::prepare (const juce::dsp::ProcessSpec& spec)
{
    phasor.prepare (spec);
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
    const float bpm = vo::finiteOr0 (hostBpm);
    phasor.setTempo (bpm <= CalcUtils::minSyncBpm ? CalcUtils::minSyncBpm : bpm);
}

float VoStepClock::cycleIncrement (float r) const noexcept
{
    float cyclesPerSecond;
    if (phasor.synced)
    {
        cyclesPerSecond = std::abs (CalcUtils::getSyncedRateHz2 (vo::clamp01 (r), phasor.getTempo()) / (float) numSteps);
    }
    else
    {
        const float stepsPerSecond = table.processSample (SharedTable::rate64Hz, vo::clock::clampKnob (r));
        cyclesPerSecond = std::abs (juce::jlimit (0.01f, 64.0f, stepsPerSecond) / (float) numSteps);
    }
    return cyclesPerSecond * phasor.getInvSampleRate();
}

void VoStepClock::syncToHost (float ppq, bool align, bool placeFree, float baseRate) noexcept
{
    if (align)
    {
        phasor.setIncrement (cycleIncrement (baseRate));
        phasor.snapIncrement();
    }

    // The phase uses the increment the clock heads for, so that it matches the host position
    // even while a rate change still glides.
    const float position = vo::finiteOr0 (ppq);
    const float cyclesPerBeat = phasor.getSamplesPerBeat() * phasor.getTargetIncrement();

    if (phasor.synced)
        phasor.setPhase (frac (std::abs (position) * cyclesPerBeat));
    else if (placeFree && position >= 0.0f)
        phasor.setPhase (frac (position * cyclesPerBeat));
}

int VoStepClock::stepOf (float phase) noexcept
{
    if (! (phase > 0.0f))
        return 0;
    return juce::jlimit (0, numSteps - 1, (int) ((float) numSteps * phase));
}

VoStepClock::Tick VoStepClock::advance (int n) noexcept
{
    Tick tick;
    n = juce::jlimit (0, blockLength(), n);
    if (n == 0)
    {
        tick.step = juce::jmax (0, current);
        return tick;
    }

    float* const phase = phaseBlock.data();
    phasor.process (phase, n);

    const float last = phase[n - 1];
    if (previousPhase > last)
        cycleCount = (cycleCount + 1) % cycleWrap;
    previousPhase = last;

    tick.step = stepOf (last);
    if (tick.step == current)
        return tick;

    int i = 0;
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
    return (cycleCount * numSteps + juce::jmax (0, current)) % length;
}
