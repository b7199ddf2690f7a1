/*
 * Runs a delay whose feedback loop passes through a two-pole band-pass, and maps the centre and
 * width controls both to that audio filter and to a separately scaled display curve. Each block,
 * processDelayBlock reads the modulated controls and steps the centre glide and the Q ramp once in
 * BandPass::updateCoefficients. It then hands BandPass::process to the shared delay loop as its
 * in-loop stage. bandPassCoefs serves both the audio path and publishBand, which writes curve
 * coefficients for the panel only on change, on force or on the panel's request. prepareOwn must
 * run before processing so the rate, inverse rate and Q ramp length are set.
 */
#include "FltDlEngine.h"

#include "effects/FxCommon.h"

#include <cmath>

namespace
{
constexpr float minCentreHz = 20.0f;
constexpr float maxQ = 1.6f;
constexpr float displayInvRate = 0.000022675737f; // the panel's curve always assumes 44.1 kHz

// 1 / tan (pi f / fs) and the normalising factor of the band-pass with quality q.
struct BandCoefs
{
    float b0, a1, a2;
};

BandCoefs bandPassCoefs (double hz, double invRate, double q) noexcept
{
    // Bilinear pre-warp: at 1 kHz and 44.1 kHz, pi f / fs ≈ 0.0712, so n ≈ 14.0 and c is dominated
    // by n squared.
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * hz * invRate);
    const double c = 1.0 / (1.0 + n / q + n * n);
    // Callers set b1 = 0 and b2 = -b0, putting the zeros at DC and Nyquist, and scaling by c keeps
    // the peak gain at exactly 1.
    return { (float) (n * c / q), (float) (2.0 * c * (1.0 - n * n)), (float) (c * (1.0 - n / q + n * n)) };
}
} // namespace

float FltDlEngine::centreHz (float x) noexcept { return SharedFuncs::getLogScaledFilterCutoff (x, 50.0f, 12000.0f); }

float FltDlEngine::displayCentreHz (float x) noexcept { return SharedFuncs::getLogScaledFilterCutoff (x, 50.0f, 18000.0f); }

float FltDlEngine::displayQ (float width) noexcept
{
    // Width 0.5 gives 0.1 + 2.4 x (2.83 - 1) / 7 ≈ 0.73.
    return 0.1f + 2.4f * (std::pow (8.0f, 1.0f - vo::clamp01 (width)) - 1.0f) / 7.0f;
}

FltDlEngine::FltDlEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DlEngineBase (id, masterTree, md)
{
    // Q(x) = 0.05 + 1.55 (128^(1-x) - 1) / 127: 1.6 at 0 (narrow) .. 0.05 at 1 (wide).
    bandFilter.qTable.initialise ([] (float x) { return 0.05f + 1.55f * (std::pow (128.0f, 1.0f - x) - 1.0f) / 127.0f; },
                                  0.0f, 1.0f);
    loadUnitStateFromVt (unitVt);
}

void FltDlEngine::prepareOwn (const juce::dsp::ProcessSpec&)
{
    auto& bp = bandFilter;
    // Rates at or below 1 kHz are treated as 1 kHz, which keeps the inverse rate and the Q ramp
    // length bounded.
    const bool tooLow = spec.sampleRate <= 1000.0;
    bp.sampleRateF = tooLow ? 1000.0f : (float) spec.sampleRate;
    bp.invSampleRate = tooLow ? 0.001f : 1.0f / bp.sampleRateF;
    bp.qSm.reset (vo::fx::rampSteps (0.01, bp.sampleRateF));
    // Drops any pending Q glide so that a fresh run starts at the target.
    bp.qSm.setCurrentAndTargetValue (bp.qSm.getTargetValue());
    bp.smoothHz = 0.0f;
    bp.smoothCoef = 0.01f;
}

void FltDlEngine::resetOwn()
{
    bandFilter.qSm.setCurrentAndTargetValue (bandFilter.qSm.getTargetValue());
    bandFilter.smoothHz = 0.0f; // the centre sweeps up again from the 20 Hz floor
    bandFilter.bpState = {};    // nothing of the old repeats rings on
}

void FltDlEngine::setParamVal (const juce::String& name, float value)
{
    if (handleDelayParam (name, value))
        return;
    switch (name[0])
    {
        case 'p': bpFreq.handleParamVals (name, value); break;
        case 'q': bpWidth.handleParamVals (name, value); break;
        default: break;
    }
}

void FltDlEngine::BandPass::updateCoefficients() noexcept
{
    // One-pole glide, once per block: from 0 towards a 1000 Hz target, the first step gives 10 Hz,
    // which is then raised to the 20 Hz floor.
    smoothHz += (targetHz - smoothHz) * smoothCoef;
    const float hz = vo::fx::safeCutoff (smoothHz > minCentreHz ? smoothHz : minCentreHz, sampleRateF, minCentreHz);
    // Called once per block, so the Q ramp advances one step per block, not per sample.
    const float q = qSm.getNextValue();

    const auto c = bandPassCoefs (hz, invSampleRate, q);
    b0 = c.b0;
    b1 = 0.0f;
    b2 = -c.b0;
    a1 = c.a1;
    a2 = c.a2;
    usedHz = hz;
    usedQ = q;
}

void FltDlEngine::processDelayBlock (const juce::dsp::AudioBlock<float>& block)
{
    const bool refresh = needsUpdate.load();
    auto& bp = bandFilter;

    // 1. Controls.
    publishDisp (51, bpFreq.value.load());
    bp.curFreq = knobValue (bpFreq, 8, 0.000001f, 0.9999999f);
    bp.targetHz = centreHz (bp.curFreq);

    publishDisp (52, bpWidth.value.load());
    bp.curWidth = knobValue (bpWidth, 9, 0.000001f, 0.9999999f);
    bp.qSm.setTargetValue (bp.qTable (bp.curWidth));
    // On a forced refresh Q jumps straight to the target instead of ramping.
    if (refresh)
        bp.qSm.setCurrentAndTargetValue (bp.qSm.getTargetValue());

    // 2., 3.
    preProcess (block);
    const float g = nextFeedbackGain();
    smoothDelayTime ((int) block.getNumSamples());

    // 4., 5. The band-pass sits between the line and the feedback filters.
    bp.updateCoefficients();
    runDelayLoop (block, g, [&bp] (int ch, int, float x) { return bp.process (ch, x); }, identity);
    // Decaying ringing leaves ever smaller state values, and flushing them after each block stops
    // them lingering in the filter.
    for (auto& s : bp.bpState)
        s = vo::fx::flushTiny (s);
    shownCentreHz = bp.usedHz;
    shownQ = bp.usedQ;

    // 6., 7.
    postProcess (block);
    publishBand (refresh);
}

void FltDlEngine::publishBand (bool force) noexcept
{
    auto& bp = bandFilter;
    // The panel asks for a redraw by writing 0 to key 60, and the write of 1 below answers that
    // request once.
    const bool asked = masterData.fxDispSigMap.get (dispKeyBase + 60) == 0.0f;
    if (! (force || asked || bp.curFreq != bp.shownFreq || bp.curWidth != bp.shownWidth))
        return;

    bp.shownFreq = bp.curFreq;
    bp.shownWidth = bp.curWidth;

    const auto c = bandPassCoefs (displayCentreHz (bp.curFreq), displayInvRate, displayQ (bp.curWidth));
    // The layout is b0, b1, b2, a0, a1, a2, with a0 normalised to 1.
    const float coefs[6] = { c.b0, 0.0f, -c.b0, 1.0f, c.a1, c.a2 };
    masterData.filterCoefMap.obtain (fxId).write (coefs, 6);
    publishDisp (50, 1.0f);
    publishDisp (60, 1.0f);
}

DlEngineBase::LoopTraits FltDlEngine::getLoopTraits() const
{
    // The band-pass peaks at 0 dB; its slowest ring (Q 1.6 at the 20 Hz floor) delays
    // every pass by at most one time constant and rings out after about 14.
    LoopTraits t;
    // 1.6 / (pi x 20) ≈ 0.0255 s per pass, which makes the lead about 0.357 s.
    t.passSeconds = (double) maxQ / (juce::MathConstants<double>::pi * (double) minCentreHz);
    t.leadSeconds = 14.0 * t.passSeconds;
    return t;
}
