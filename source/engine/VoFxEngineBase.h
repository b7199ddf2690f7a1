#pragma once

#include "core/Intake.h"
#include "core/LockFree.h"
#include "core/MasterData.h"
#include "core/SampleGuard.h"
#include "engine/CalcUtils.h"
#include "engine/Scurve.h"
#include "engine/SharedFuncs.h"
#include "engine/SharedTable.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <bit>
#include <cstdint>

// Base of every effect unit's engine.
//
// An engine is built on the message thread from (unit id, master tree, MasterData). It
// binds itself to its own child "F" + id of the master tree and listens to it: every
// property change reaches `setParamVal` on the thread that made it, where the engine
// stores the value in an atomic; `process` reads those atomics at its next block and
// never touches a value tree. Every engine's constructor ends with
// `loadUnitStateFromVt (unitVt)`, so a new engine starts with the unit's stored settings.
//
// The lane drives a unit with: prepare -> per block process, then updateDispSig ->
// reset when the lane or the transport resets -> getNumLatency whenever it recomputes
// its latency. The base processes no audio; each engine overrides what it needs.
//
// Latency. An engine whose getNumLatency can change after it was built (a setting that
// switches oversampling or a look-ahead on or off, a length that follows the sample rate)
// calls `latencyMayHaveChanged()` right after the change, from any thread (the property
// intake, prepare or process). The lane polls the flag once per block; the engine then
// asks every lane for its latency again, so the host's report, the lanes' alignment and
// the dry delays follow from the next block on, without a rebuild of the lane. A unit
// whose latency is fixed for its life (or 0) never needs to call it.
//
// Rest in silence. The lane runs a unit through `processOrRest`. A unit of a type that may rest
// (the registry's rule, set once with setSilentRest) stops processing once its input has been
// exactly silent for longer than its reported tail (and at least minAwakeSeconds) and its
// last output block stayed below restLevel: its delay lines and filters hold nothing that
// can still be heard, and every ramp and glide it `watch`es has arrived. While it rests its
// silent input passes as its silent output, advanceWhileResting moves on whatever keeps time
// without the signal, so that it resumes where processing all along would have brought it,
// and publishDisplay goes on after every block. It processes again
// at the first block that is not exactly silent, after a setting changed (any property),
// after a tempo change and after a reset (wake). A unit whose settings need it
// (keepsRunningInSilence) does not rest. A unit whose knobs follow modulation sources rests
// only where it follows its controls through the rest (followsControlsAtRest): each resting
// block then reads its modulated knobs as a processed block would and advanceWhileResting
// moves every glide on as processing would have moved it, so that it wakes on the settings
// (and glides) of a twin that processed all along.
//
// Rebuild. An engine that cannot go on as it is (its memory, sized when it was prepared,
// no longer holds what its settings need) calls `requestRebuild()` from its process; the
// lane's message side then builds and prepares a new engine for the same unit and swaps it
// in behind the lane's fade, as for any change of the unit list.
class VoFxEngineBase : public juce::dsp::ProcessorBase,
                       public juce::ValueTree::Listener
{
public:
    // stateTree is the master tree; a missing child "F" + fxId is created empty (no undo), so
    // the engine runs with its defaults until properties arrive in it.
    VoFxEngineBase (int fxId, juce::ValueTree& stateTree, MasterData& masterData);
    ~VoFxEngineBase() override;

    VoFxEngineBase (const VoFxEngineBase&) = delete;
    VoFxEngineBase& operator= (const VoFxEngineBase&) = delete;

    //==============================================================================
    // Stores the spec, takes the current scratch blocks of MasterData and raises
    // needsUpdate. Overrides call `VoFxEngineBase::prepare` (or `prepareBase`) first.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override { prepareBase (newSpec); }
    // In place, any block length up to the prepared maximum.
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    // Engines clear their processing state, snap their smoothers and raise needsUpdate.
    void reset() override {}

    // Copies the scratch blocks again and readies slider0 (0, 512-step ramp; floor(0.064 x
    // rate) steps at 8 kHz and below) and slider1 (1, floor(rate x shortRampSec) steps).
    virtual void prepareSliders();
    // Both sliders jump to their targets.
    virtual void resetSliders();
    virtual void setModSigBlk (juce::dsp::AudioBlock<float>& blk) { modSigBlk = blk; }
    // Engines that take a separate dry input keep the descriptor.
    virtual void setDryBlk (juce::dsp::AudioBlock<float>&) {}
    // Called by the lane once per block after every unit has processed.
    virtual void updateDispSig() {}
    virtual void syncToHost (double /*ppqPos*/, bool /*isPlaying*/) {}
    virtual void loopBackToStart() {}
    // Whole samples of delay the unit adds to its signal.
    virtual int getNumLatency() { return 0; }
    // The lane's side of latencyMayHaveChanged and requestRebuild: read and clear (audio
    // thread, once per block; a plain load while nothing is raised).
    bool takeLatencyChange() noexcept { return latencyChangeRaised.load() && latencyChangeRaised.exchange (false); }
    bool takeRebuildRequest() noexcept { return rebuildRaised.load() && rebuildRaised.exchange (false); }
    // Property intake: the tree's value as text, read as a number (text without a numeric
    // prefix reads 0), narrowed to float and passed to setParamVal.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    // One property of the unit: the first character of the name picks the parameter;
    // a modulatable knob passes the whole name to its MyParam. Unknown names are ignored.
    virtual void setParamVal (const juce::String& /*name*/, float /*value*/) {}

    // Seconds after the input falls silent until the output stays below -120 dBFS (for an
    // input at most 0 dBFS) at the current settings; engines with feedback, decays or
    // sustained output override it. Infinity when the unit may sound on forever.
    virtual double getTailSeconds() { return 0.0; }

    //==============================================================================
    // Rest in silence (see the class comment).
    enum class SilentRest
    {
        never,    // output not silent for silent input, or state that silence does not settle
        afterTail // silent and settled once the tail has passed
    };
    // A unit processes at least this long (and this many blocks) of silence before it rests
    // (and longer while a ramp or glide it watches still moves).
    static constexpr double minAwakeSeconds = 0.5;
    static constexpr int minAwakeBlocks = 64;
    static constexpr float restLevel = 1.0e-7f;     // -140 dBFS

    void setSilentRest (SilentRest rule) noexcept { silentRest = rule; }
    SilentRest getSilentRest() const noexcept { return silentRest; }
    // Audio thread, in place of process.
    void processOrRest (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    // Audio thread: the next block is processed, and the silence is counted from there.
    void wake() noexcept
    {
        resting = false;
        silentSamples = 0;
        silentBlocks = 0;
    }
    bool isResting() const noexcept { return resting; }
    // Audio thread: a silent block would leave this unit resting (processOrRest would only
    // move it on). The lane asks it of every unit before a block that it rests through whole.
    bool staysRestingOnSilence() const noexcept;
    // Audio thread: what processOrRest does with a silent block while the unit stays resting.
    void restThroughSilence (int numSamples) noexcept
    {
        advanceWhileResting (numSamples);
        publishDisplay (numSamples, true);
    }

    //==============================================================================
    // Replays every property of vt through setParamVal in the tree's order, then raises
    // needsUpdate. An invalid or empty tree only raises needsUpdate.
    void loadUnitStateFromVt (const juce::ValueTree& vt);

    // After a state or preset load replaced the master tree's children: listens to the
    // current child "F" + fxId instead of the old one and replays it (message thread).
    void rebindUnitTree (juce::ValueTree& masterTree);

    int getFxId() const noexcept { return fxId; }
    int getTypeCode() const noexcept { return fxId / 1000; }
    int getDispKeyBase() const noexcept { return dispKeyBase; }
    bool getNeedsUpdate() const noexcept { return needsUpdate.load(); }
    bool getWasOff() const noexcept { return wasOff.load(); }
    const juce::ValueTree& getUnitTree() const noexcept { return unitVt; }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

    static juce::Identifier unitTreeId (int fxId) { return juce::Identifier ("F" + juce::String (fxId)); }

    // A property value as the engines receive it: numbers as they are, text read as a
    // number (leading blanks skipped, the longest numeric prefix; none reads 0).
    static float propertyToFloat (const juce::var& v);

    //==============================================================================
    // Final guard of an engine's output: NaN and infinities become 0, and so do
    // subnormals. Works on the bit pattern, so it holds under any maths flags.
    static float sanitise (float x) noexcept { return vo::sanitiseSample (x); }

    static void sanitise (const juce::dsp::AudioBlock<float>& block) noexcept;

protected:
    // A resting unit's share of time that runs without the signal (LFO phases, counters): moved
    // on by the samples of each block it skips. Units with such state override it.
    virtual void advanceWhileResting (int /*numSamples*/) noexcept {}
    // Settings under which a unit of a type that may rest must keep running in silence: by
    // default, while anything the unit `watch`es still moves.
    virtual bool keepsRunningInSilence() const noexcept { return anyWatchedMoves(); }
    // The unit can rest while its knobs follow modulation sources: its advanceWhileResting
    // reads the modulated knobs of every resting block and moves its glides on towards them
    // as processing would. Asked once per block (audio thread).
    virtual bool followsControlsAtRest() const noexcept { return false; }
    // Some knob of the unit has a modulation slot with a source.
    bool followsModulation() const noexcept { return followsSources.load(); }
    // Display values for the unit's panel, after every block of numSamples: processed (the
    // engine calls it) or rested (`resting`; processOrRest calls it), so a panel reads current
    // values whatever the unit does.
    virtual void publishDisplay (int /*numSamples*/, bool /*resting*/) {}

    // A part of the rest rule: the unit may not rest while `thing` moves. Call in the
    // constructor for every ramp, glide and processor the unit runs (anything with
    // isSmoothing(), isRamping(), isGliding(), isMoving() or isSettled()).
    template <typename Thing>
    void watch (const Thing& thing) noexcept
    {
        jassert (numWatched < (int) watched.size());
        if (numWatched < (int) watched.size())
            watched[(size_t) numWatched++] = { &thing, [] (const void* p) noexcept { return movesNow (*static_cast<const Thing*> (p)); } };
    }
    bool anyWatchedMoves() const noexcept
    {
        for (int i = 0; i < numWatched; ++i)
            if (watched[(size_t) i].moves (watched[(size_t) i].thing))
                return true;
        return false;
    }

    // The body of the base's prepare, for overrides.
    void prepareBase (const juce::dsp::ProcessSpec& newSpec);

    // Copies MasterData's scratch slots 1, 3, 4 and 5 into the four block descriptors.
    void copyScratchBlocks() noexcept;

    // Power handling at the top of an engine's process: while the power is off it raises
    // wasOff and returns false; the first block with power on again resets the engine,
    // raises needsUpdate, clears wasOff and returns true.
    bool checkPower (bool powerOn);

    // Reads and clears needsUpdate (a raise from another thread during the block is kept
    // for the next block).
    bool takeNeedsUpdate() noexcept { return needsUpdate.exchange (false); }

    // One block's reading of a modulatable knob: m is the modulation offset (the slot sum
    // limited to -1..1, 0 when unmodulated), raw the base value plus m, v raw limited to the
    // knob's range (NaN reads lo); below/above tell that raw left the range, for curves that
    // use fixed values at their ends.
    struct Knob
    {
        float m = 0.0f, raw = 0.0f, v = 0.0f;
        bool below = false, above = false;
    };

    // Evaluates knob k of this block and publishes its modulation offset m (not v) under
    // display key k. Call once per block while the power is on, knobs in letter order.
    Knob evalKnob (const MyParam<float>& p, int k, float lo = 0.00001f, float hi = 1.0f) noexcept
    {
        float m = 0.0f;
        CalcUtils::modSigHandler (m, masterData.modSigMap, p);
        publishDisp (k, m);
        const float raw = p.value.load() + m;
        return { m, raw, vo::clampFinite (raw, lo, hi, lo), raw < lo, raw > hi };
    }

    // Tells the lane that getNumLatency may answer differently now (any thread).
    void latencyMayHaveChanged() noexcept { latencyChangeRaised = true; }
    // Asks the lane for a new engine of this unit (audio thread); see the class comment.
    void requestRebuild() noexcept { rebuildRaised = true; }

    // The same reading from the base value alone (m = 0, nothing published): the settings as
    // they stand, for a display while the unit is switched off.
    Knob baseKnob (const MyParam<float>& p, float lo = 0.00001f, float hi = 1.0f) const noexcept
    {
        const float raw = p.value.load();
        return { 0.0f, raw, vo::clampFinite (raw, lo, hi, lo), raw < lo, raw > hi };
    }

    // Publishes display value k under dispKeyBase + k.
    void publishDisp (int k, float value) noexcept { masterData.fxDispSigMap.set (dispKeyBase + k, value); }

    static bool isOn (float v) noexcept { return vo::isOn (v); }

    juce::SharedResourcePointer<SharedTable> sharedTable;
    juce::SharedResourcePointer<SharedFuncs> sharedFuncs;
    juce::SharedResourcePointer<Scurve> scurve;
    const int fxId;
    const int dispKeyBase;
    juce::dsp::ProcessSpec spec {};
    juce::dsp::AudioBlock<float> modSigBlk;
    juce::dsp::AudioBlock<float> workBlk3, workBlk4, workBlk5; // shared scratch; 5 is every unit mixer's dry store
    CalcUtils calcUtils;
    float modDepthScale = 0.8f;
    vo::Relaxed<bool> needsUpdate { true };
    vo::Relaxed<bool> wasOff { false };
    juce::ValueTree unitVt;
    MasterData& masterData;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slider0 { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slider1 { 0.0f };
    double shortRampSec = 0.001;
    double gainRampSec = 0.01;

private:
    // The unit's child of the master tree, created when missing.
    juce::ValueTree boundTreeOf (juce::ValueTree& masterTree) const;
    // Any property reached the unit (message thread): wake it, and note whether a modulation
    // slot has a source.
    void settingsTouched (const juce::ValueTree& vt) noexcept;

    template <typename Thing>
    static bool movesNow (const Thing& t) noexcept
    {
        if constexpr (requires { t.isSmoothing(); })
            return t.isSmoothing();
        else if constexpr (requires { t.isRamping(); })
            return t.isRamping();
        else if constexpr (requires { t.isGliding(); })
            return t.isGliding();
        else if constexpr (requires { t.isMoving(); })
            return t.isMoving();
        else
            return ! t.isSettled();
    }

    struct Watched
    {
        const void* thing = nullptr;
        bool (*moves) (const void*) noexcept = nullptr;
    };
    std::array<Watched, 24> watched {};
    int numWatched = 0;

    vo::Relaxed<bool> latencyChangeRaised { false }, rebuildRaised { false };
    SilentRest silentRest = SilentRest::never;
    vo::Relaxed<bool> wakeRaised { false };
    vo::Relaxed<bool> followsSources { false };
    bool resting = false;
    int64_t silentSamples = 0;
    int silentBlocks = 0;
    float restTempo = 0.0f;
};
