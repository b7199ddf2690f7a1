#pragma once

#include "VoPhasorCore.h"

#include <juce_dsp/juce_dsp.h>

// A phase ramp from 0 to 1, one value per sample, for the modulation sources and the effects
// that need a periodic position. The per-sample increment glides linearly to a new target
// (5 ms by default), so a rate change never jumps. Once the glide has settled, four samples
// are computed per step.
//
// Modes:
// - periodic (default): the ramp wraps at 1; `setPhaseOffset` shifts the output (not the
//   running phase);
// - one-shot: the ramp stops at 0.9999 and raises the finished flag. The phase offset is
//   ignored in this mode: a one-shot ramp always runs from its phase to 0.9999.
//
// Intake: increments are limited to 0..1 per sample (NaN keeps the previous target), and a
// periodic ramp runs at most 0.25 per sample (a quarter of the sample rate); phases and
// offsets are reduced to [0, 1) (NaN reads 0); tempos to 10..1000 BPM (NaN keeps the
// previous tempo). Everything lives in the object: nothing is allocated.
class VoSimdPhasor : public vo::phase::TempoRampBase
{
public:
    VoSimdPhasor();

    // Sample rate (1000 Hz or less is treated as 1000 Hz), samples per beat, a 5 ms increment
    // glide (floor(fs x 0.005) steps); the increment jumps to its target, phase 0, lanes and
    // finished flag cleared.
    void prepare (const juce::dsp::ProcessSpec& setup);

    // Writes n phases into channel 0 of the block (n is limited to the block's length).
    // Returns true.
    bool process (juce::dsp::AudioBlock<float>& block, int n);
    void process (float* out, int n) noexcept;

    // Moves the phase on by n samples exactly as process (out, n) would, without writing
    // the phases while settled (scratch, of at least n samples, takes them otherwise).
    void skip (float* scratch, int n) noexcept;

    // Phase 0, lanes cleared, increment at its target, finished flag cleared.
    void reset() noexcept;

    // Glide length in samples (0: a new increment takes effect at once). Ends a running glide.
    void setGlideSamples (int steps) noexcept { inc.reset (juce::jmax (0, steps)); }

    void setPhaseOffset (float o) noexcept { phaseOffset = vo::phase::intakePhase (o); }
    float getPhaseOffset() const noexcept { return phaseOffset; }

    void setOneShot (bool on) noexcept { oneShot = on; }
    bool isOneShot() const noexcept { return oneShot; }
    bool isFinished() const noexcept { return finished; }
    void clearFinished() noexcept { finished = false; }

private:
    void processGliding (float* out, int n) noexcept;
    void processSettled (float* out, int n) noexcept;

    bool oneShot = false;
    bool finished = false;
    float phaseOffset = 0.0f;
};
