/*
 * Renders one step shape per `start` call. `process` advances the one-shot phasor into `phase`,
 * maps the phase through a shared-table curve or a flat level, adds jitter, then applies the gate.
 * `held` carries over from block to block: after the ramp has finished in one block, each later
 * block is silent until the next `start`.
 */
#include "StepShapeGenerator.h"

#include "engine/SharedTable.h"

void StepShapeGenerator::prepare (const juce::dsp::ProcessSpec& spec)
{
    shapePhasor.prepare (spec);
    shapePhasor.setOneShot (true);
    shapePhasor.setGlideSamples (0);
    shapePhasor.reset();
}

void StepShapeGenerator::start (int shapeIndex, float stepValue, bool isBipolar, float gateAmount, float jitter,
                                float increment) noexcept
{
    bipolar = isBipolar;
    shape = shapeIndex;
    // An out-of-range value is clamped, and a non-finite jitter becomes 0.
    value = vo::clamp01 (stepValue);
    gate = gateAmount;
    jitterOffset = vo::finiteOr0 (jitter);
    held = false;

    shapePhasor.reset();
    shapePhasor.setIncrement (increment);
    shapePhasor.snapIncrement();
}

void StepShapeGenerator::process (float* phase, float* out, int n) noexcept
{
    if (n <= 0)
        return;

    shapePhasor.process (phase, n);

    if (shape >= 1 && shape < numShapes)
    {
        // Shapes 1..6 map onto consecutive tables from `stepDown` onward, so shape 4 reads table
        // stepDown + 3.
        const auto& curve = table.table (SharedTable::stepDown + shape - 1);
        // Bipolar value 0.75 scales by 0.25, and value 0.5 scales by 0, which leaves the curve
        // silent.
        const float scale = bipolar ? (2.0f * value - 1.0f) * 0.5f : value;
        for (int i = 0; i < n; ++i)
            out[i] = curve.processSample (phase[i]) * scale;
    }
    else
    {
        juce::FloatVectorOperations::fill (out, bipolar ? value - 0.5f : value, n);
    }

    const float lo = bipolar ? -0.5f : 0.0f;
    if (jitterOffset != 0.0f)
    {
        juce::FloatVectorOperations::add (out, jitterOffset, n);
        // The clip applies only when jitter was added, keeping the output within 0..1 or
        // -0.5..0.5.
        juce::FloatVectorOperations::clip (out, out, lo, lo + 1.0f, n);
    }

    // A fully open gate keeps the shape's end value until the next shape starts: the ramp
    // stops a little before its step ends, and closing there would cut a gap into every step.
    if (gate >= openGate)
        return;

    if (held)
    {
        juce::FloatVectorOperations::clear (out, n);
    }
    else if (shapePhasor.isFinished())
    {
        held = true;
        int e = 0;
        // This counts the block's trailing samples whose phase has reached the end. With n = 64
        // and the last 10 at the end, out[54..63] is cleared and the earlier samples keep the
        // shape.
        while (e < n && phase[n - 1 - e] >= vo::phase::oneShotEnd)
            ++e;
        juce::FloatVectorOperations::clear (out + (n - e), e);
    }
}
