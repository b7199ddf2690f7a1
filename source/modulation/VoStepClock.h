#pragma once

#include "VoSimdPhasor.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

class SharedTable;

// The step clock of the step and gate sequencers: a phase ramp that runs one cycle per
// sixteen steps, at a free rate (0.01..64 steps per second) or one step per tempo division,
// placed from the host position while the host plays. Per block it reports the step of the
// block's last sample and, when that step differs from the one before, the first sample of
// the new step. It also counts completed cycles, so that a loop range whose length does
// not divide 16 keeps walking on across the cycle boundary.
//
// Audio thread, apart from prepare. Nothing is allocated after prepare.
class VoStepClock
{
public:
    static constexpr int numSteps = 16;

    explicit VoStepClock (const SharedTable& curves) : table (curves) {}

    // Sample rate, the phase block (one maximum block long); then `reset`.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Previous phase 0, cycle count 0, phase block cleared, phasor at phase 0 with its
    // increment at the target. The current step keeps its value.
    void reset() noexcept;

    // A host loop jump: phasor at phase 0 (lanes and finished flag cleared, increment at its
    // target), cycle count 0. The current step and the previous phase keep their values.
    void restart() noexcept;

    // Copy of the sync switch (tempo divisions instead of the free rate).
    void setSynced (bool on) noexcept { phasor.synced = on; }
    bool isSynced() const noexcept { return phasor.synced; }

    // Host tempo; 10 BPM or less (and anything not finite) counts as 10 BPM.
    void setTempo (float hostBpm) noexcept;

    // Per-sample increment of the 16-step cycle for the rate control r (base value plus
    // modulation): synced, one step per tempo division trunc(clamp(r, 0, 1) x 25.5); free,
    // the 0.01..64 steps-per-second curve at clamp(r, 1e-7, 0.9999999). Never negative.
    float cycleIncrement (float r) const noexcept;

    // The increment the phasor heads for (it glides there over 5 ms).
    void setRate (float r) noexcept { phasor.setIncrement (cycleIncrement (r)); }

    // Places the phase from the host position (quarter notes). `align` (a first block, a
    // pending loop restart or a forced sync) first sets the increment of the unmodulated
    // rate `baseRate` without a glide. Synced, the phase always follows the position; free,
    // only when `placeFree` is set (a first block or a forced sync) and the position is not
    // negative.
    void syncToHost (double ppq, bool align, bool placeFree, float baseRate) noexcept;

    struct Tick
    {
        bool changed = false; // the step of the block's last sample differs from the last block's
        int step = 0;         // step of the block's last sample, 0..15
        int firstChange = 0;  // first sample whose step differs from the previous step
    };

    // Runs the phasor over n samples of the phase block (n >= 1, at most the prepared block
    // length), counts a completed cycle and updates the current step.
    Tick advance (int n) noexcept;

    // Position of the current step in a sequence of `length` (1..16) entries that repeats
    // across cycles: (cycle count x 16 + current step) mod length.
    int position (int length) const noexcept;

    // Step of a phase: 0 at or below 0, else trunc(16 x phase) within 0..15.
    static int stepOf (float phase) noexcept;

    // The phase block after `advance` (one value per sample); an owner may overwrite it.
    float* phases() noexcept { return phaseBlock.data(); }
    int blockLength() const noexcept { return (int) phaseBlock.size(); }

    float targetIncrement() const noexcept { return phasor.getTargetIncrement(); }
    float sampleRate() const noexcept { return phasor.getSampleRate(); }
    int currentStep() const noexcept { return current; }
    int cycles() const noexcept { return cycleCount; }
    float lastPhase() const noexcept { return previousPhase; }
    const VoSimdPhasor& getPhasor() const noexcept { return phasor; }

private:
    const SharedTable& table;
    int current = -1;
    float previousPhase = 0.0f;
    int cycleCount = 0;
    VoSimdPhasor phasor;
    std::vector<float> phaseBlock;
};
