#pragma once

#include "core/MasterData.h"
#include "core/MyParam.h"
#include "engine/SharedTablesHandle.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>

// Base of every modulation-source engine. It gives a source its identity (the source id and
// the key base of its display values), binds it to its own child "M" + id of the master tree
// so that every property change reaches the source, replays the stored properties, owns the
// source's output block and defines the operations through which ModEngineMain drives it.
// The base computes nothing itself.
//
// Threads: a source is constructed, loaded, prepared and destroyed on the message thread
// (ModEngineMain builds it there and hands it to the audio thread ready to run), so the tree
// listener is attached and detached there too. Property changes write the source's record,
// whose fields are relaxed atomics; process, reset, syncToHost and loopBackToStart run on
// the audio thread and never allocate.
class VoModEngineBase : public juce::dsp::ProcessorBase,
                        public juce::ValueTree::Listener
{
public:
    // Published sample of an n-sample block: the last one of a block of up to 36 samples,
    // the one at index 35 of every longer block, index 0 for an empty block.
    static constexpr int maxPublishIndex = 35;
    static constexpr int publishIndex (int n) noexcept { return n - 1 < 0 ? 0 : (n - 1 > maxPublishIndex ? maxPublishIndex : n - 1); }

    // Looks up the child "M" + id of the master tree (never creates it) and listens to it.
    // Claims the source's bus entry so that the audio thread never inserts it.
    VoModEngineBase (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoModEngineBase() override;

    // Stores the spec and copies the scratch blocks again. Sources override it (calling
    // prepareSliders and, when they render, prepareBlk). Message thread.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    // Sources use only the context's sample count. Audio thread.
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    // Copies the scratch blocks again; the level ramp slider0 starts at 0 with a ramp of
    // 512 steps (floor(0.064 x fs) steps at 8000 Hz or below).
    virtual void prepareSliders();
    // The level ramp jumps to its target.
    virtual void resetSliders();
    virtual void setScBlk (juce::dsp::AudioBlock<float>&) {}
    // Display values; ModEngineMain calls it once per block after every source has run.
    virtual void updateDispSig() {}
    // Aligns a phase to the host position (ppq in quarter notes).
    virtual void syncToHost (double /*ppq*/, bool /*force*/) {}
    // The host jumped back inside its loop.
    virtual void loopBackToStart() {}

    // Reads the changed property as a number (text without a numeric prefix reads 0) and
    // hands it to setParamVal.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // One property of the source: the first character of the name picks the field.
    virtual void setParamVal (const juce::String& /*name*/, float /*value*/) {}

    // Replays every property of `vt` through setParamVal in the tree's property order.
    // An invalid tree changes nothing.
    void loadUnitStateFromVt (const juce::ValueTree& vt);

    // Allocates the output block: `numChannels` channels of `numSamples` cleared samples,
    // 16-byte aligned. Message thread (prepare).
    void prepareBlk (int numSamples, int numChannels);

    int getModId() const noexcept { return modId; }
    const juce::ValueTree& getUnitTree() const noexcept { return unitVt; }
    const juce::dsp::AudioBlock<float>& getOutBlock() const noexcept { return outBlock; }
    bool isFirstBlock() const noexcept { return firstBlock; }

protected:
    // Steps of the control ramps (level ramp and the like) at sample rate fs: 512, or
    // floor(0.064 x fs) at 8000 Hz or below (0 for a rate that is not positive or NaN).
    static int rampSteps (double fs) noexcept
    {
        if (fs > 8000.0)
            return 512;
        return fs > 0.0 ? (int) std::floor (0.064 * fs) : 0;
    }

    // The block length a source renders: the host's count limited to the output block.
    int renderLength (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept;

    // The clamped modulation sum of `param` (0 when it is not modulated), also written as the
    // offset of the source's k-th knob under dispKeyBase + k.
    float modulationOf (const MyParam<float>& param, int k) noexcept;

    // Bus value of a rendered block of n samples: the sample at publishIndex(n) of output
    // channel `channel`, written under `busId` (0 when nothing was ever allocated).
    void publishRendered (int busId, int n, int channel = 0) noexcept;

    // A switched-off source: clears n output samples and publishes 0.
    void publishOff (int n) noexcept;

    // Display key dispKeyBase + k.
    void setDisp (int k, float value) noexcept { masterData.modDispSigMap.set (dispKeyBase + k, value); }

    const SharedTablesHandle& tables;
    const int modId;
    const int dispKeyBase;
    juce::dsp::ProcessSpec spec {};
    juce::dsp::AudioBlock<float> workBlk1, workBlk2;
    bool loopRestart = false;
    bool firstBlock = true;
    juce::ValueTree unitVt;
    MasterData& masterData;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slider0;
    juce::dsp::AudioBlock<float> outBlock;
    juce::HeapBlock<char> outHeap;

private:
    void copyScratchBlocks() noexcept;

    JUCE_DECLARE_NON_COPYABLE (VoModEngineBase)
};
