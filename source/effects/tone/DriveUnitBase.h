#pragma once

#include "DriveCommon.h"
#include "core/MyParam.h"
#include "effects/FxUnitFrame.h"
#include "engine/BlockGain.h"

// What the drive engines (lo-fi, clipper, overdrive, wavefolder) add to the unit frame: a wet
// path that ends in the gliding high-pass/low-pass pair (for units built with tone curves),
// an output gain stage for the units that have one, and the square-root (3 dB) mix. The
// units whose shaping runs at twice the host rate take a dry path that follows the 2x stage
// (vo::fx::StageDryPath), so a mix below 1 does not comb and switching the power does not
// shift the timing.
//
// These units never reset on power: while off, only the wet share goes to 0 (the mixer fades
// to dry over 0.05 s) and the wet path keeps running, so switching on again fades the wet
// signal back in with every state current.
class DriveUnitBase : public FxUnitFrame
{
public:
    // The high-pass (20 Hz at the lowest) lets a step decay by -140 dB within 0.13 s; the
    // shaper's and the mixer's own memories are far shorter.
    double getTailSeconds() override { return 0.15; }

    const vo::drive::GlidingTone& getTone() const noexcept { return tone; }

protected:
    // The tone curves are SharedTable curves; noTone leaves the tone filters out.
    static constexpr int noTone = -1;
    DriveUnitBase (int fxId, juce::ValueTree& masterTree, MasterData& md, int highPassCurve, int lowPassCurve, bool oversampled);

    // Prepares the unit's own processors (stereo spec at the host rate).
    virtual void prepareDrive (const juce::dsp::ProcessSpec& stereo) = 0;
    // Resets the unit's own processors.
    virtual void resetDrive() = 0;
    // Once per powered block: knobs, modes, tone boxes (through stepTone) and mix. snap is set
    // in the first powered block after a start: ramps then start at their new targets instead
    // of gliding from values left by the settings before.
    virtual void updateUnit (bool snap) = 0;
    // The wet path up to the tone filters, in place.
    virtual void processWet (juce::dsp::AudioBlock<float> block) = 0;

    void stepTone (bool snap) noexcept
    {
        if (hasTone)
            tone.step (*sharedTable, highPassBox.load(), lowPassBox.load(), snap);
    }
    // The output gain knob k: 24 v - 12 dB over a 0.01 s ramp (units that have one).
    void updateOutputGain (const MyParam<float>& param, int k, bool snap) noexcept;
    // The mix knob k: wet share = v^1.5, v limited to 0..1.
    void updateMix (const MyParam<float>& param, int k) noexcept;

    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 1.0f };
    juce::dsp::Gain<float> outputGain;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) final;
    void resetUnit() final;
    float readControls() final;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) final;

    const bool hasTone;
    vo::drive::GlidingTone tone;
    float wetShare = 1.0f;
};
