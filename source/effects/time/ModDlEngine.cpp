/*
 * Implements the modulated delay on top of the shared delay engine, adding an LFO that either
 * lengthens the delay times or scales the wet output. setParamVal stores the controls in relaxed
 * atomics. Each block, processDelayBlock copies them into modItem through updateLfoControls, then
 * runs the base's pre-processing, feedback gain and delay-time smoothing. The stereo phasor then
 * fills lfoBlk with left and right phases, and shapeLfo rewrites them in place as 0..1 shapes.
 * prepareOwn must run before processing, since it sizes lfoBlk and depthBlk to the largest block
 * and converts the modulation range to samples.
 */
#include "ModDlEngine.h"

#include "effects/FxCommon.h"

#include <cmath>

namespace
{
// Used in three units: milliseconds here, samples after prepareOwn, seconds in getLoopTraits.
constexpr float modRangeMs = 6.0f;
} // namespace

float ModDlEngine::freeRateHz (float x) noexcept
{
    // 96^x as e^(ln 96 x)
    return 0.05f + 19.95f * (std::exp (4.564348191467836f * x) - 1.0f) / 95.0f;
}

ModDlEngine::ModDlEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DlEngineBase (id, masterTree, md)
{
    modItem.sineTable.initialise (vo::fx::raisedSine, 0.0f, 1.0f);
    modItem.triTable.initialise (vo::fx::roundedTriangle, 0.0f, 1.0f);
    // Still in milliseconds at this point; prepareOwn replaces it with the sample count for the
    // rate.
    modItem.modRange = modRangeMs;
    loadUnitStateFromVt (unitVt);
}

void ModDlEngine::prepareOwn (const juce::dsp::ProcessSpec& ownSpec)
{
    const double fs = ownSpec.sampleRate;
    modItem.phasor.prepare (ownSpec);
    // Depth glides over 50 ms and the stereo offset over 0.1 ms; the new ramp lengths depend on
    // the rate.
    modItem.depthSm.reset (vo::fx::rampSteps (0.05, fs));
    modItem.stereoSm.reset (vo::fx::rampSteps (0.0001, fs));
    // Both glides jump to their targets, so a new rate never starts a ramp from a stale value.
    modItem.depthSm.setCurrentAndTargetValue (modItem.depthSm.getTargetValue());
    modItem.stereoSm.setCurrentAndTargetValue (modItem.stereoSm.getTargetValue());
    // At 48 kHz this gives 6 x 48000 / 1000 = 288 samples.
    modItem.modRange = modRangeMs * (float) fs / 1000.0f;

    lfoBlk.setSize (2, (int) ownSpec.maximumBlockSize, false, true, false);
    depthBlk.assign ((size_t) ownSpec.maximumBlockSize, 0.0f);
    lfoBlk.clear();
}

// lfoBlk is not cleared, because every block writes it again before reading it.
void ModDlEngine::resetOwn()
{
    modItem.phasor.reset();
    modItem.depthSm.setCurrentAndTargetValue (modItem.depthSm.getTargetValue());
    modItem.stereoSm.setCurrentAndTargetValue (modItem.stereoSm.getTargetValue());
}

void ModDlEngine::setParamVal (const juce::String& name, float value)
{
    // Shared delay controls are tried first; only names they reject reach the single-letter switch
    // below.
    if (handleDelayParam (name, value))
        return;
    switch (name[0])
    {
        case 'p': rate.handleParamVals (name, value); break;
        case 'q': depth.handleParamVals (name, value); break;
        case 'r': stereo.handleParamVals (name, value); break;
        // Clamped to the two modes, so modItem.modMode is always timeMode or ampMode.
        case 's': modMode = vo::truncToRange (value, timeMode, ampMode); break;
        case 't': lfoSync = vo::isOn (value); break;
        // Any integer is stored; shape() picks the triangle only for 1.
        case 'u': lfoWave = vo::truncToInt (value); break;
        default: break;
    }
}

void ModDlEngine::updateLfoControls (bool snap) noexcept
{
    auto& m = modItem;
    m.lfoWave = lfoWave.load();
    m.modMode = modMode.load();

    // A non-finite tempo falls back to 120 bpm.
    const float bpm = vo::clampFinite (masterData.bpm.load(), minBpm, 1000.0f, 120.0f);
    m.phasor.setTempo (bpm);

    // The rate's modulation sum is published under display key 8 before it is added to the knob
    // value.
    const float rateSum = modSum (rate);
    publishDisp (8, rateSum);
    const float x = rate.value.load() + rateSum;
    // The synced path takes x limited to 0..1. The free path keeps x strictly inside 0..1 and
    // replaces a non-finite value with the lower bound.
    const float hz = lfoSync.load() ? CalcUtils::getSyncedRateHz2 (vo::clamp01 (x), bpm)
                                    : freeRateHz (vo::clampFinite (x, 0.0000001f, 0.9999999f, 0.0000001f));
    m.phasor.setRate (std::abs (hz));

    // Display keys 9 and 10 carry the depth and stereo sums, and the limits keep both targets just
    // inside 0..1.
    m.depthSm.setTargetValue (knobValue (depth, 9, 0.000001f, 0.9999999f));
    m.stereoSm.setTargetValue (knobValue (stereo, 10, 0.000001f, 0.9999999f));

    // After a reset or a state load the LFO starts from phase 0 with every control at its
    // target, so that the block replays exactly.
    if (snap)
    {
        m.depthSm.setCurrentAndTargetValue (m.depthSm.getTargetValue());
        m.stereoSm.setCurrentAndTargetValue (m.stereoSm.getTargetValue());
    }
    // The stereo ramp moves one step per block here. A stereo value of 1 puts the right channel
    // half a cycle after the left.
    m.phasor.setRightOffset (0.5f * m.stereoSm.getNextValue());
    // The reset comes after the rate and offset are set, so the restarted phases use this block's
    // values.
    if (snap)
        m.phasor.reset();
}

void ModDlEngine::shapeLfo (int channels, int n) noexcept
{
    // The shape is chosen once per block, so a change of "u" takes effect at the next block
    // boundary.
    const auto& table = modItem.shape();
    for (int c = 0; c < channels; ++c)
    {
        table.processFiniteInPlace (lfoBlk.getWritePointer (c), n); // phases are finite
    }
}

void ModDlEngine::processDelayBlock (const juce::dsp::AudioBlock<float>& block)
{
    const int n = (int) block.getNumSamples();
    // Only the first two channels are modulated; any further channels get neither LFO nor shaping.
    const int channels = std::min (2, (int) block.getNumChannels());
    auto& m = modItem;

    // 1. LFO controls.
    updateLfoControls (needsUpdate.load());

    // 2., 3.
    preProcess (block);
    // The feedback gain and the delay-time smoothing are taken before the LFO touches the time
    // channels, so time mode adds to this block's smoothed times.
    const float g = nextFeedbackGain();
    smoothDelayTime (n);

    // 4. LFO phases: channel 0 left, channel 1 right (left plus the stereo offset).
    m.phasor.process (lfoBlk.getWritePointer (0), lfoBlk.getWritePointer (1), n);

    // Amp mode runs the loop on unmodulated times and then scales its output. With depth 1, a
    // shape of 0 silences the sample and a shape of 1 leaves it alone; with depth 0.5 and shape 0
    // the gain is 0.5.
    if (m.modMode == ampMode)
    {
        // 6. The wet level follows the shape: y (1 - d (1 - w)).
        runDelayLoop (block, g);
        shapeLfo (channels, n);
        const float* depths = depthsOfBlock (n);
        for (int c = 0; c < channels; ++c)
        {
            float* y = block.getChannelPointer ((size_t) c);
            const float* w = lfoBlk.getReadPointer (c);
            for (int i = 0; i < n; ++i)
                y[i] *= 1.0f - depths[i] * (1.0f - w[i]);
        }
    }
    else
    {
        // 5. Each delay grows by shape x 6 ms x depth.
        shapeLfo (channels, n);
        const float* depths = depthsOfBlock (n);
        for (int c = 0; c < channels; ++c)
        {
            float* t = timeChannel (c);
            const float* w = lfoBlk.getReadPointer (c);
            for (int i = 0; i < n; ++i)
                t[i] += depths[i] * m.modRange * w[i];
        }
        runDelayLoop (block, g);
    }

    // 7.
    postProcess (block);
}

// Returns a pointer into depthBlk, so n must not exceed the prepared block size and the values
// last only until the next call. The ramp moves one step per sample only while it is still
// gliding.
const float* ModDlEngine::depthsOfBlock (int n) noexcept
{
    // The depth ramp's values, one per sample (its target while it stands).
    float* d = depthBlk.data();
    if (modItem.depthSm.isSmoothing())
        for (int i = 0; i < n; ++i)
            d[i] = modItem.depthSm.getNextValue();
    else
        std::fill_n (d, n, modItem.depthSm.getTargetValue());
    return d;
}

void ModDlEngine::advanceWhileResting (int numSamples) noexcept
{
    DlEngineBase::advanceWhileResting (numSamples);

    // The LFO runs once per piece of the block (see process).
    auto& ph = modItem.phasor;
    // Skipping in pieces of the largest block matches the steps process would have taken. The
    // floor of 1 keeps a zero block size from stalling the loop.
    vo::fx::forEachPieceLength (numSamples, std::max<size_t> (1, spec.maximumBlockSize), [&] (int n) {
        ph.skip (lfoBlk.getWritePointer (0), lfoBlk.getWritePointer (1), n);
    });
}

DlEngineBase::LoopTraits ModDlEngine::getLoopTraits() const
{
    LoopTraits t;
    // 6 ms gives 0.006 s of extra delay the loop must allow for.
    t.passSeconds = modRangeMs * 0.001; // the modulation only lengthens the delay
    return t;
}
