#pragma once

#include "VoSimdPhasor.h"

#include <juce_dsp/juce_dsp.h>

class SharedTable;

// Renders the shape of one step (or of one chain of connected steps) of the step sequencer.
// A one-shot phase ramp runs from 0 to its end over the shape's length; the shape's curve at
// that phase is scaled by the step value. A gate below fully open makes the shape run faster
// than its steps and holds the output at 0 from the end of the shape until the next one.
//
// Shapes (curves of the shared table over the shape phase p):
//   0 flat, 1 down (1 - p), 2 down curve, 3 down curve 2, 4 up (p), 5 up curve, 6 up curve 2.
// Any other shape number plays flat.
//
// Unipolar the output lies in 0..1: flat gives the value, a curve f(p) x value. Bipolar it
// lies in -0.5..0.5: flat gives value - 0.5, a curve f(p) x (2 x value - 1) x 0.5.
//
// Audio thread, apart from prepare; nothing is allocated.
class StepShapeGenerator
{
public:
    static constexpr int numShapes = 7;

    explicit StepShapeGenerator (const SharedTable& curves) : table (curves) {}

    // One-shot shape ramp without an increment glide, at phase 0.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Loads a shape and restarts its ramp at phase 0 with `increment` per sample (taken at
    // once). `gate` is the gate amount (below 1 the output closes at the shape's end),
    // `jitter` an offset added to the whole shape.
    void start (int shapeIndex, float stepValue, bool isBipolar, float gateAmount, float jitter, float increment) noexcept;

    // Renders n samples into out. `phase` is scratch of n samples: it receives the shape
    // phase.
    void process (float* phase, float* out, int n) noexcept;

    bool isHeld() const noexcept { return held; }
    int getShape() const noexcept { return shape; }
    const VoSimdPhasor& getPhasor() const noexcept { return shapePhasor; }

    // A gate at or above this plays every shape until the next one starts.
    static constexpr float openGate = 0.9999999f;

private:
    const SharedTable& table;
    bool bipolar = false;
    int shape = 0;
    float value = 0.0f;
    float gate = openGate;
    bool held = false;
    float jitterOffset = 0.0f;
    VoSimdPhasor shapePhasor;
};
