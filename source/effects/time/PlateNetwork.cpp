/*
 * Implements the two halves of the plate reverb. DattoroDiffuser sums stereo to mono, then applies
 * a smoothed pre-delay, a one-pole low-pass and four all-passes in runs of at most kPlateRun
 * samples. DattoroTank splits each block into pieces of the prepared size and builds LFO phases
 * for the piece. It shapes them with |cos| and scales them by depth, then processes the two
 * cross-fed branches run by run, stage by stage over each run. Both classes need prepare before
 * processing. reset clears the signal state, and restart also settles every glide so the output
 * replays identically.
 */
#include "PlateNetwork.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
using FastMath = juce::dsp::FastMathApproximations;

// Lengths are carried as times and turned back into samples by the lines themselves.
float timeOf (int samples, float sampleRate) noexcept { return (float) samples / sampleRate; }

// The all-passes hold one line each, so they are prepared for a single channel.
juce::dsp::ProcessSpec monoSpec (const juce::dsp::ProcessSpec& spec)
{
    return { spec.sampleRate, spec.maximumBlockSize, 1 };
}
} // namespace

//==============================================================================
DattoroDiffuser::DattoroDiffuser()
{
    // The first two diffusers use gain 0.75 and the last two use 0.625.
    allPass1.setGain (0.75f);
    allPass2.setGain (0.75f);
    allPass3.setGain (0.625f);
    allPass4.setGain (0.625f);
}

void DattoroDiffuser::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto mono = monoSpec (spec);
    lowPass.prepare (spec.sampleRate);
    for (auto* ap : { &allPass1, &allPass2, &allPass3, &allPass4 })
        ap->prepare (mono);
    // The floor of 1 keeps timeOf and the ramp lengths from dividing by zero.
    sampleRate = std::max ((float) spec.sampleRate, 1.0f);

    // Delays up to the longest pre-delay; the interpolation reads one sample further.
    const int longest = std::max (4, (int) (0.52f * sampleRate));
    // Two extra slots cover the interpolating reads, which reach up to whole + 2 samples back. At
    // 48 kHz, longest is 24960 and the ring holds 24962.
    preDelayLine.allocate (longest + 2);
    maxPreDelaySamples = (float) longest;

    lowPass.setCutoffFrequency (vo::fx::safeCutoff (12000.0f, spec.sampleRate));

    const std::pair<APF_For_Reverb*, int> lines[] = {
        { &allPass1, 139 }, { &allPass2, 107 }, { &allPass3, 379 }, { &allPass4, 277 }
    };
    for (auto [ap, count] : lines)
    {
        // The count becomes a time and back again in the line. For example, 139 samples at 48 kHz
        // is 2.896 ms, which the line turns back into 139.
        ap->setDelayTime (timeOf (count, sampleRate));
        ap->makeDelayLine();
    }

    // The pre-delay is kept in seconds, so a new rate keeps its time.
    preDelaySmoother.setCurrentAndTargetValue (std::min (preDelaySeconds * sampleRate, maxPreDelaySamples));
    // Also called so the pre-delay ramp length is computed for the new rate.
    reset();
}

void DattoroDiffuser::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;
    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    const auto n = (int) block.getNumSamples();
    // A bypassed or empty block is left untouched.
    if (context.isBypassed || numChannels == 0 || n == 0)
        return;

    auto* x = block.getChannelPointer (0);
    if (numChannels >= 2)
    {
        const auto* r = block.getChannelPointer (1);
        // The sum is scaled by 0.707; equal inputs of 1 give 1.414.
        for (int i = 0; i < n; ++i)
            x[i] = (vo::fx::limitInput (x[i]) + vo::fx::limitInput (r[i])) * 0.707f;
    }
    else
    {
        vo::fx::limitInput (x, n);
    }

    processMono (x, n);

    // The diffuser's single output is written to both channels.
    if (numChannels >= 2)
        block.getSingleChannelBlock (1).copyFrom (block.getSingleChannelBlock (0));
}

void DattoroDiffuser::reset()
{
    lowPass.reset();
    for (auto* ap : { &allPass1, &allPass2, &allPass3, &allPass4 })
        ap->reset();
    // Setting a new ramp length also puts the smoother at its target, which ends any glide.
    preDelaySmoother.reset (vo::fx::rampSteps (0.03, sampleRate));
}

void DattoroDiffuser::restart() noexcept
{
    reset();
    preDelayLine.clear();
}

void DattoroDiffuser::setPreDelay (float x) noexcept
{
    // A non-finite x keeps the previous value, and an unchanged value returns early without
    // restarting the glide.
    x = vo::clampFinite (x, 0.0f, 1.0f, lastPreDelay);
    if (! vo::fx::differs (x, lastPreDelay))
        return;

    lastPreDelay = x;
    // x = 0 gives 0 s and x = 1 gives 0.5 x 19 / 19 = 0.5 s; x = 0.5 gives 0.5 x (4.47 - 1) / 19,
    // about 0.091 s.
    preDelaySeconds = 0.5f * (FastMath::exp (x * std::log (20.0f)) - 1.0f) / 19.0f;
    preDelaySmoother.setTargetValue (std::min (preDelaySeconds * sampleRate, maxPreDelaySamples));
}

int DattoroDiffuser::getAllpassLength (int index) const noexcept
{
    switch (index)
    {
        case 1: return allPass1.getDelayLength();
        case 2: return allPass2.getDelayLength();
        case 3: return allPass3.getDelayLength();
        case 4: return allPass4.getDelayLength();
        // Any index outside 1..4 reports 0.
        default: return 0;
    }
}

//==============================================================================
DattoroTank::DattoroTank()
{
    for (auto* ap : { &inputAllPassL, &inputAllPassR })
        ap->setGain (0.7f);
    for (auto* ap : { &decayAllPassL, &decayAllPassR })
        ap->setGain (0.51f);

    // Each delay takes its length and taps from its tapTable row. The second delays also get a
    // sweep of 3 % of their length, for example 0.03 x 3719, about 112 samples.
    firstDelayL.setup (tapTable[0][0], tapTable[0]);
    firstDelayR.setup (tapTable[1][0], tapTable[1]);
    secondDelayL.setup (tapTable[2][0], tapTable[2], 0.03f * (float) tapTable[2][0]);
    secondDelayR.setup (tapTable[3][0], tapTable[3], 0.03f * (float) tapTable[3][0]);

    // |cos (pi p)| is 1 at phase 0 and at phase 1, and 0 at phase 0.5.
    lfoShape.initialise ([] (float p) { return std::abs (std::cos (juce::MathConstants<float>::pi * p)); }, 0.0f, 1.0f);
    // The table's points and index mapping, for four lanes at a time.
    constexpr int points = VoLookupTable<float>::numPoints;
    for (int i = 0; i < points; ++i)
        lfoPoints[(size_t) i] = lfoShape.point (i);
    // The duplicated last point lets shapeLanes read whole + 1 at the top index without going out
    // of range.
    lfoPoints[(size_t) points] = lfoPoints[(size_t) points - 1];
    const auto lo = lfoShape.getMinInput(), hi = lfoShape.getMaxInput();
    // Maps the input range onto 0..points - 1; for inputs 0..1 the scaler is points - 1 and the
    // offset is 0.
    lfoScaler = (float) (points - 1) / (hi - lo);
    lfoOffset = -lo * lfoScaler;
}

void DattoroTank::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // The floor of 1 lets forEachPiece and forEachPieceLength always make progress.
    spec.maximumBlockSize = std::max<juce::uint32> (1, spec.maximumBlockSize);
    const auto fs = std::max ((float) spec.sampleRate, 1.0f);

    lfoBlock.setSize (2, (int) spec.maximumBlockSize);
    lfoBlock.clear();

    lfoPhasorL.prepare (spec);
    lfoPhasorR.prepare (spec);
    lfoPhasorL.setRate (1.08f);
    lfoPhasorR.setRate (0.73f);
    lfoPhasorL.snapIncrement();
    lfoPhasorR.snapIncrement();

    const auto mono = monoSpec (spec);
    const std::pair<ModulatedAPF_For_Reverb*, int> inputs[] = { { &inputAllPassL, 683 }, { &inputAllPassR, 929 } };
    for (auto [ap, count] : inputs)
    {
        ap->setDelayTime (timeOf (count, fs));
        ap->prepare (mono);
        ap->makeDelayLine();
    }
    const std::pair<APF_For_Reverb*, int> decays[] = { { &decayAllPassL, 1801 }, { &decayAllPassR, 2657 } };
    for (auto [ap, count] : decays)
    {
        ap->setDelayTime (timeOf (count, fs));
        ap->prepare (mono);
        ap->makeDelayLine();
    }

    // A run may not be longer than the shortest loop through the all-passes' own lines.
    runLength = std::min ({ kPlateRun, decayAllPassL.getDelayLength(), decayAllPassR.getDelayLength(),
                            inputAllPassL.getShortestDelay(), inputAllPassR.getShortestDelay() });

    // The multi-tap rings count in samples at every rate: the constructor sized them once.
    damping.prepare (spec.sampleRate);
    // The cutoff is at most half the rate and at most 6500 Hz.
    damping.setCutoffFrequency (vo::fx::safeCutoff (std::min (0.5f * fs, 6500.0f), spec.sampleRate));
    // At 48 kHz the span is 12000 Hz, so the cutoff runs from 2 kHz at damp 0 to 14 kHz at damp 1.
    // At 22.05 kHz the span is 11025 - 2000 = 9025 Hz.
    dampSpan = 0.5f * fs > 14000.0f ? 12000.0f : std::max (0.0f, 0.5f * fs - 2000.0f);

    // Decay, damp and rate step once per chunk; depth steps once per sample while it glides.
    decaySmoother.reset (vo::fx::rampSteps (0.0007, fs));
    dampSmoother.reset (vo::fx::rampSteps (0.0004, fs));
    rateSmoother.reset (vo::fx::rampSteps (0.0005, fs));
    depthSmoother.reset (vo::fx::rampSteps (0.005, fs));
    // Recorded so processChunk recomputes the cutoff only when the damp value moves away from it.
    appliedDamp = dampSmoother.getCurrentValue();

    reset();
}

void DattoroTank::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;
    auto& block = context.getOutputBlock();
    // Fewer than two channels leaves the block untouched.
    if (context.isBypassed || block.getNumChannels() < 2)
        return;

    // Pieces never exceed the prepared size, so lfoBlock always has room.
    vo::fx::forEachPiece (block, 2, spec.maximumBlockSize, [this] (auto piece)
                          { processChunk (piece.getChannelPointer (0), piece.getChannelPointer (1), (int) piece.getNumSamples()); });
}

inline vo::lanes::Vec4 DattoroTank::shapeLanes (vo::lanes::Vec4 phase) const noexcept
{
    // lfoShape.processFinite lane by lane: the same limits, index and interpolation.
    using vo::lanes::Vec4, vo::lanes::Int4, vo::lanes::splat, vo::lanes::limit;
    const auto last = (float) (VoLookupTable<float>::numPoints - 1);
    const Vec4 x = limit (phase, lfoShape.getMinInput(), lfoShape.getMaxInput());
    const Vec4 index = limit (splat (lfoScaler) * x + splat (lfoOffset), 0.0f, last);
    // The index is never negative, so the conversion truncates it down to its lower point.
    const Int4 whole = __builtin_convertvector (index, Int4);
    const Vec4 f = index - __builtin_convertvector (whole, Vec4);
    // A slow LFO mostly stays between the same two points for four samples.
    if (vo::lanes::allZero (whole - vo::lanes::splat (whole[0])))
    {
        const auto y0 = lfoPoints[(size_t) whole[0]];
        return splat (y0) + f * splat (lfoPoints[(size_t) whole[0] + 1] - y0);
    }
    const Vec4 y0 { lfoPoints[(size_t) whole[0]], lfoPoints[(size_t) whole[1]], lfoPoints[(size_t) whole[2]], lfoPoints[(size_t) whole[3]] };
    const Vec4 y1 { lfoPoints[(size_t) whole[0] + 1], lfoPoints[(size_t) whole[1] + 1], lfoPoints[(size_t) whole[2] + 1], lfoPoints[(size_t) whole[3] + 1] };
    return y0 + f * (y1 - y0);
}

void DattoroTank::runLfoPhasors (int n, bool phasesOnly) noexcept
{
    // The right LFO runs at 0.7 of the left rate, so 1 Hz on the left gives 0.7 Hz on the right.
    // The sign is dropped.
    const auto rate = rateSmoother.getNextValue();
    lfoPhasorL.setRate (std::abs (rate));
    lfoPhasorR.setRate (std::abs (0.7f * rate));
    auto* lfoL = lfoBlock.getWritePointer (0);
    auto* lfoR = lfoBlock.getWritePointer (1);
    if (phasesOnly)
    {
        lfoPhasorL.skip (lfoL, n);
        lfoPhasorR.skip (lfoR, n);
        return;
    }
    lfoPhasorL.process (lfoL, n);
    lfoPhasorR.process (lfoR, n);
}

void DattoroTank::skipSilence (int numSamples) noexcept
{
    // Skipping in the same piece sizes as process steps the rate glide as many times as processing
    // would have.
    vo::fx::forEachPieceLength (numSamples, spec.maximumBlockSize, [this] (int n) { runLfoPhasors (n, true); });
    ModulatedAPF_For_Reverb::skipSweeps (inputAllPassL, inputAllPassR, numSamples);
}

void DattoroTank::processChunk (float* left, float* right, int n) noexcept
{
    // The cutoff is recomputed while damp glides, and once more when its value differs from the
    // one last applied.
    if (dampSmoother.isSmoothing() || dampSmoother.getCurrentValue() != appliedDamp)
    {
        appliedDamp = dampSmoother.getNextValue();
        damping.setCutoffFrequency (vo::fx::safeCutoff (2000.0f + appliedDamp * dampSpan, spec.sampleRate));
    }

    runLfoPhasors (n, false);
    auto* lfoL = lfoBlock.getWritePointer (0);
    auto* lfoR = lfoBlock.getWritePointer (1);
    // The phases are finite.
    if (! depthSmoother.isSmoothing())
    {
        const auto d = depthSmoother.getTargetValue();
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            using vo::lanes::load, vo::lanes::store, vo::lanes::splat;
            store (lfoL + i, shapeLanes (load (lfoL + i)) * splat (d));
            store (lfoR + i, shapeLanes (load (lfoR + i)) * splat (d));
        }
        for (; i < n; ++i)
        {
            lfoL[i] = lfoShape.processFinite (lfoL[i]) * d;
            lfoR[i] = lfoShape.processFinite (lfoR[i]) * d;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto d = depthSmoother.getNextValue();
            lfoL[i] = lfoShape.processFinite (lfoL[i]) * d;
            lfoR[i] = lfoShape.processFinite (lfoR[i]) * d;
        }
    }

    // A single decay value serves the whole chunk, and a non-finite one becomes 0.5.
    const auto c = vo::clampFinite (decaySmoother.getNextValue(), 0.0f, 0.9999f, 0.5f);

    // For example, n = 100 with runLength 32 gives runs of 32, 32, 32 and 4.
    for (int start = 0; start < n; start += runLength)
    {
        const auto m = std::min (runLength, n - start);
        processRun (left + start, right + start, lfoL + start, lfoR + start, c, m);
    }

    // Near-zero feedback is flushed so that silence settles to exact zeros.
    if (std::abs (feedbackIntoRight) <= 1.0e-8f)
        feedbackIntoRight = 0.0f;
    if (std::abs (feedbackIntoLeft) <= 1.0e-8f)
        feedbackIntoLeft = 0.0f;
    damping.snapToZero();
}

// One run of the tank, stage by stage over the run: every path from a stage back to an
// earlier one is longer than the run, so each sample sees the same values as when the
// samples run one after the other.
void DattoroTank::processRun (float* left, float* right, const float* lfoL, const float* lfoR, float c, int m) noexcept
{
    // Sized for kPlateRun, which is enough because m never exceeds runLength, and runLength never
    // exceeds kPlateRun.
    float fbL[kPlateRun], fbR[kPlateRun], l[4][kPlateRun], r[4][kPlateRun], mm[3][kPlateRun], nn[3][kPlateRun];

    for (auto* d : { &firstDelayL, &firstDelayR })
        d->beginRun();
    for (auto* d : { &secondDelayL, &secondDelayR })
        d->beginRun();

    // The cross feedback: the far ends of the second delays, written before this run.
    const auto spanL = VoModMtapDelay::spanOf (lfoL, m), spanR = VoModMtapDelay::spanOf (lfoR, m);
    secondDelayL.readModulatedRun (0, lfoL, mm[0], m, spanL);
    secondDelayR.readModulatedRun (0, lfoR, nn[0], m, spanR);
    // Sample 0 takes the value carried from the previous run. Every later sample takes the other
    // branch's far end from one sample earlier, times the decay.
    fbL[0] = feedbackIntoLeft;
    fbR[0] = feedbackIntoRight;
    for (int i = 1; i < m; ++i)
    {
        fbL[i] = nn[0][i - 1] * c;
        fbR[i] = mm[0][i - 1] * c;
    }
    // The last sample's cross feedback is carried over into the next run.
    feedbackIntoRight = mm[0][m - 1] * c;
    feedbackIntoLeft = nn[0][m - 1] * c;

    for (int i = 0; i < m; ++i)
    {
        left[i] = vo::fx::limitInput (left[i]) + fbL[i];
        right[i] = vo::fx::limitInput (right[i]) + fbR[i];
    }
    inputAllPassL.processRun (left, m);
    inputAllPassR.processRun (right, m);

    // Damping of the first delays' far ends (written before this run), the decay all-passes
    // (scaled by the decay on the way in) and the second delays, sample by sample: the
    // all-passes and the writes run in the shadow of the damping's recursion.
    const auto g = damping.coefficient();
    // The filter states are kept in locals for the loop and written back after it.
    auto s = damping.states();
    for (int i = 0; i < m; ++i)
    {
        const float dl = PlateOnePole<2>::lowPassStep (g, s[0], firstDelayL.tapInRun (0, i)) * c;
        const float dr = PlateOnePole<2>::lowPassStep (g, s[1], firstDelayR.tapInRun (0, i)) * c;
        secondDelayL.write (decayAllPassL.processSample (dl));
        secondDelayR.write (decayAllPassR.processSample (dr));
    }
    damping.states() = s;

    // The first delays are written only after their far ends were read above, so those reads saw
    // the samples from before this run.
    firstDelayL.writeRun (left, m);
    firstDelayR.writeRun (right, m);
    for (int k = 1; k < 4; ++k)
    {
        firstDelayL.tapRun (k, l[k], m);
        firstDelayR.tapRun (k, r[k], m);
    }
    // Only taps 1 and 2 are read, because the second delays' third tap is 0, meaning none.
    for (int k = 1; k < 3; ++k)
    {
        secondDelayL.readModulatedRun (k, lfoL, mm[k], m, spanL);
        secondDelayR.readModulatedRun (k, lfoR, nn[k], m, spanR);
    }

    for (int i = 0; i < m; ++i)
    {
        // Each output is 0.6 times the other branch's first-delay taps 1 and 2 and second-delay
        // tap 2, minus its own branch's first-delay tap 3 and second-delay tap 1.
        left[i] = 0.6f * (r[1][i] + r[2][i] + nn[2][i] - l[3][i] - mm[1][i]);
        right[i] = 0.6f * (l[1][i] + l[2][i] + mm[2][i] - r[3][i] - nn[1][i]);
    }
}

void DattoroTank::reset()
{
    inputAllPassL.reset();
    inputAllPassR.reset();
    decayAllPassL.reset();
    decayAllPassR.reset();
    for (auto* d : { &firstDelayL, &firstDelayR })
        d->reset();
    for (auto* d : { &secondDelayL, &secondDelayR })
        d->reset();
    damping.reset();
    feedbackIntoRight = 0.0f;
    feedbackIntoLeft = 0.0f;
}

void DattoroTank::restart() noexcept
{
    reset();
    for (auto* s : { &decaySmoother, &dampSmoother, &rateSmoother, &depthSmoother })
        s->setCurrentAndTargetValue (s->getTargetValue());
    const auto rate = rateSmoother.getTargetValue();
    lfoPhasorL.setRate (std::abs (rate));
    lfoPhasorR.setRate (std::abs (0.7f * rate));
    lfoPhasorL.reset();
    lfoPhasorR.reset();
}

void DattoroTank::setDamp (float x) noexcept
{
    x = vo::clampFinite (x, 0.0f, 1.0f, 0.5f);
    // x = 0 gives (8 - 1) / 7 = 1 and x = 1 gives 0. x = 0.5 gives (2.83 - 1) / 7, about 0.26,
    // which at 48 kHz is a cutoff of about 2000 + 0.26 x 12000 = 5.1 kHz.
    const auto target = (FastMath::exp ((1.0f - x) * std::log (8.0f)) - 1.0f) / 7.0f;
    if (vo::fx::differs (target, dampSmoother.getTargetValue()))
        dampSmoother.setTargetValue (target);
}

void DattoroTank::setDecay (float c) noexcept
{
    // A non-finite value keeps the previous target.
    decaySmoother.setTargetValue (vo::clampFinite (c, 0.0f, 0.9999f, decaySmoother.getTargetValue()));
}

void DattoroTank::setModRate (float hz) noexcept
{
    // Negative rates pass the limit; their sign is dropped when the phasors are set.
    rateSmoother.setTargetValue (vo::clampFinite (hz, -50.0f, 50.0f, rateSmoother.getTargetValue()));
}

void DattoroTank::setModDepth (float depth) noexcept
{
    depthSmoother.setTargetValue (vo::clampFinite (depth, 0.0f, 1.0f, depthSmoother.getTargetValue()));
}

int DattoroTank::getInputAllpassLength (int channel) const noexcept
{
    // Any channel other than 0 reports the right branch.
    return channel == 0 ? inputAllPassL.getDelayLength() : inputAllPassR.getDelayLength();
}

int DattoroTank::getDecayAllpassLength (int channel) const noexcept
{
    return channel == 0 ? decayAllPassL.getDelayLength() : decayAllPassR.getDelayLength();
}
