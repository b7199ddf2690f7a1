/*
 * Implements the ring modulator. prepare gives each carrier its rate reciprocal and a 10 ms
 * frequency glide, loads the four fixed all-pass sections and sizes four rows of carrier sine and
 * cosine, then resets. Each process call moves the carrier and offset controls one step, retargets
 * both carriers, fills the sine and cosine rows sample by sample, and then runs each channel
 * through both all-pass branches and combines the products. When the right carrier is provably in
 * step with the left, its rows are not computed and channel 1 reads the left ones. skipSilence
 * advances the phases without touching the buffer.
 */
#include "VoRingMod.h"

#include "core/Intake.h"
#include "core/WrappedPhase.h"

#include <cmath>
#include <utility>

namespace
{
// b0 = a2 and b1 = a1 of the two sections of each branch (the same at every sample rate).
constexpr float sectionCoefs[4][2] = {
    { 0.94657f, -1.94632f },   // branch A
    { 0.06338f, -0.83774f },
    { -0.260502f, 0.02569f },  // branch B
    { 0.870686f, -1.8685f },
};

// 0.4 x the inner blend at 0.5 on the square-root rule: sqrt 0.5 of each product.
constexpr float outScale = 0.4f * 0.70710678f;
} // namespace

void VoRingMod::AllPass::flush() noexcept
{
    // Zeroes any state of magnitude at most 1e-8 in either channel, so decaying tails reach exact
    // zero.
    for (auto* s : { &s1, &s2 })
        for (auto& v : *s)
            if (std::abs (v) <= 1.0e-8f)
                v = 0.0f;
}

float VoRingMod::carrierHz (float x) noexcept
{
    // x = 0 gives 1 Hz and x = 1 gives 10001 Hz.
    return 1.0f + 10000.0f * (std::pow (7500.0f, vo::clamp01 (x)) - 1.0f) / 7499.0f;
}

float VoRingMod::offsetHz (float x) noexcept
{
    x = vo::clampFinite (x, 0.0f, 1.0f, 0.5f);
    // A small dead zone gives exactly 0 near the middle, the value process treats as no offset;
    // the ends give -500 Hz and +500 Hz.
    if (x > 0.495f && x < 0.505f)
        return 0.0f;
    const float hz = 500.0f * (std::pow (150.0f, std::abs (2.0f * x - 1.0f)) - 1.0f) / 149.0f;
    return x < 0.5f ? -hz : hz;
}

void VoRingMod::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    for (auto* c : { &left, &right })
    {
        c->invRate = sampleRate > 1000.0 ? (float) (1.0 / sampleRate) : 0.001f;
        c->glide.reset (vo::rampSteps (0.01, sampleRate));
    }
    for (size_t i = 0; i < sections.size(); ++i)
    {
        sections[i].c2 = sectionCoefs[i][0];
        sections[i].c1 = sectionCoefs[i][1];
    }
    // Rows: left sin, left cos, right sin, right cos, each as long as the largest block.
    phases.setSize (4, (int) std::max (1u, spec.maximumBlockSize), false, true, false);
    reset();
}

void VoRingMod::reset()
{
    for (auto* c : { &left, &right })
        c->phase = 0.0f;
    // The next block jumps both carriers' glides to their frequencies instead of gliding from
    // stale values.
    snapCarriers = true;
    for (auto& s : sections)
        s.clear();
    phases.clear();

    carrierRamp.reset (vo::rampSteps (0.0003, sampleRate));
    carrierRamp.setCurrentAndTargetValue (0.3f);
    offsetRamp.reset (vo::rampSteps (0.0005, sampleRate));
    offsetRamp.setCurrentAndTargetValue (0.5f);
}

void VoRingMod::settle() noexcept
{
    carrierRamp.setCurrentAndTargetValue (carrierRamp.getTargetValue());
    offsetRamp.setCurrentAndTargetValue (offsetRamp.getTargetValue());
    snapCarriers = true;
}

bool VoRingMod::isSettled() const noexcept
{
    return ! (carrierRamp.isSmoothing() || offsetRamp.isSmoothing() || left.glide.isSmoothing()
              || right.glide.isSmoothing());
}

void VoRingMod::skipSilence (int numSamples) noexcept
{
    // Without an offset the right carrier usually runs in step with the left one.
    const bool inStep = right.phase == left.phase && right.settledStep() == left.settledStep();
    left.phase = vo::phase::advanceWrapped (left.phase, left.settledStep(), numSamples);
    right.phase = inStep ? left.phase : vo::phase::advanceWrapped (right.phase, right.settledStep(), numSamples);
    // Nothing audible is left in the filters after silence, so their states are simply cleared.
    for (auto& s : sections)
        s.clear();
}

void VoRingMod::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (context.isBypassed)
        return;

    const auto& block = context.getOutputBlock();
    const auto n = std::min ((int) block.getNumSamples(), phases.getNumSamples());
    const auto channels = std::min<size_t> (2, block.getNumChannels());

    // Each control moves one step per block, and that block's whole carrier uses the one value.
    const float f = carrierHz (carrierRamp.getNextValue());
    const float m = offsetRamp.getNextValue();
    left.setFrequency (f);
    // An offset of exactly 0 keeps the right carrier on the left frequency; otherwise the result
    // is held at 1 Hz or more.
    right.setFrequency (m == 0.0f ? f : std::max (f + m, 1.0f));
    // Consumed once: only the first block after a reset or settle snaps the glides.
    if (std::exchange (snapCarriers, false))
        for (auto* c : { &left, &right })
            c->glide.setCurrentAndTargetValue (c->glide.getTargetValue());
    // In step (after a reset, without an offset): the right carrier's phases are the left's.
    const bool inStep = right.phase == left.phase && ! left.glide.isSmoothing() && ! right.glide.isSmoothing()
                     && right.glide.getTargetValue() == left.glide.getTargetValue();

    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    float* const ph[] = { phases.getWritePointer (0), phases.getWritePointer (1), phases.getWritePointer (2),
                          phases.getWritePointer (3) };
    for (int i = 0; i < n; ++i)
    {
        // next returns the phase before advancing it.
        const float a = twoPi * left.next();
        ph[0][i] = std::sin (a);
        ph[1][i] = std::cos (a);
        if (! inStep)
        {
            const float b = right.next();
            ph[2][i] = std::sin (twoPi * b);
            ph[3][i] = std::cos (twoPi * b);
        }
    }
    if (inStep)
        right.phase = left.phase;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        // Channel 0 always uses the left carrier; channel 1 uses the right rows unless in step.
        const float* s = ph[ch == 1 && ! inStep ? 2 : 0];
        const float* c = ph[ch == 1 && ! inStep ? 3 : 1];
        for (int i = 0; i < n; ++i)
        {
            const float a = sections[1].process (ch, sections[0].process (ch, x[i])) * s[i];
            const float b = sections[3].process (ch, sections[2].process (ch, x[i])) * c[i];
            // (A sin + B cos) + 2 (A sin - B cos)
            x[i] = outScale * (3.0f * a - b);
        }
    }

    // Flushed once per block, after every channel has passed through.
    for (auto& sec : sections)
        sec.flush();
}
