#pragma once

#include "DriveCommon.h"
#include "core/MyParam.h"
#include "engine/BlockGain.h"
#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"

#include <array>

// The frame of the drive engines (lo-fi, clipper, overdrive, wavefolder): power, a wet path
// that ends in the gliding high-pass/low-pass pair (for units built with tone curves), an
// output gain stage for the units that have one, and a square-root (3 dB) unit mixer whose
// dry store is the shared scratch block. The dry signal is delayed by the unit's latency, so
// a mix below 1 does not comb and switching the power does not shift the timing. (The 2x
// stage delays the wet signal by 2.34 samples, reported as 2, while its impulse response
// peaks at 3: the oversampled units register no impulse-peak latency probe, and their own
// tests check the dry alignment instead.)
//
// These units never reset on power: while off, only the wet share goes to 0 (the mixer fades
// to dry over 0.05 s) and the wet path keeps running, so switching on again fades the wet
// signal back in with every state current.
//
// Per block: input limited to finite, bounded values; while powered, updateUnit() reads the
// knobs (once per block); then, in pieces the dry store holds: dry in, processWet, tone,
// mix; the output is sanitised.
class DriveUnitBase : public VoFxEngineBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) override;
    // The high-pass (20 Hz at the lowest) lets a step decay by -140 dB within 0.13 s; the
    // shaper's and the mixer's own memories are far shorter.
    double getTailSeconds() override { return 0.15; }

    const vo::drive::GlidingTone& getTone() const noexcept { return tone; }

protected:
    // The tone curves are SharedTable curves; noTone leaves the tone filters out.
    static constexpr int noTone = -1;
    DriveUnitBase (int fxId, juce::ValueTree& masterTree, MasterData& md, int highPassCurve, int lowPassCurve);

    // Prepares the unit's own processors (stereo spec at the host rate).
    virtual void prepareUnit (const juce::dsp::ProcessSpec& stereo) = 0;
    // Resets the unit's own processors.
    virtual void resetUnit() = 0;
    // Once per powered block: knobs, modes, tone boxes (through stepTone) and mix. snap is set
    // in the first powered block after a reset: ramps then start at their new targets instead
    // of gliding from values left by the settings before the reset.
    virtual void updateUnit (bool snap) = 0;
    // The wet path up to the tone filters, in place.
    virtual void processWet (juce::dsp::AudioBlock<float> block) = 0;
    // After every block, powered or not.
    virtual void afterBlock() {}

    void stepTone (bool snap) noexcept
    {
        if (hasTone)
            tone.step (*sharedTable, highPassBox.load(), lowPassBox.load(), snap);
    }
    // The output gain knob k: 24 v - 12 dB over a 0.01 s ramp (units that have one).
    void updateOutputGain (const MyParam<float>& param, int k, bool snap) noexcept;
    // The mix knob k: wet share = v^1.5, v limited to 0..1.
    void updateMix (const MyParam<float>& param, int k) noexcept;

    vo::Relaxed<bool> power { true };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 1.0f };
    juce::dsp::Gain<float> outputGain;

private:
    void processPiece (const juce::dsp::AudioBlock<float>& piece);
    // The dry signal of a piece, delayed by the unit's latency (the piece itself when 0). The
    // history it keeps is updated with every piece, the mixer passed by or not; with
    // historyOnly set only the history is (the returned block is then not to be read).
    juce::dsp::AudioBlock<float> delayedDry (const juce::dsp::AudioBlock<float>& piece, bool historyOnly) noexcept;

    const bool hasTone;
    vo::drive::GlidingTone tone;
    VoDryWetMixer<float> mixer { 0 }; // whole-sample dry delay of our own below
    static constexpr int maxDryDelay = 8;
    int dryDelay = 0;
    std::array<std::array<float, maxDryDelay>, 2> dryHistory {}; // the last dryDelay inputs, oldest first
    juce::AudioBuffer<float> dryDelayed;
    size_t chunkLen = 0; // longest piece the dry store takes (0 until prepared)
    bool snapNext = true;
};
