#pragma once

#include "FxCommon.h"
#include "FxEngineFrame.h"
#include "FxOversampler.h"
#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <optional>

// The block frame of every effect unit of the modulation, pitch, filter, drive, dynamics and
// utility families. A unit says what it does (its controls, its wet path, its display) and
// the frame runs the rules they all share, each once:
//
//   input      the first two channels limited to finite values of at most +-1e6 (NaN 0);
//   power      "a" switches the unit; while it is off its controls are not read, the wet
//              share goes to 0 and the wet path keeps running, so the output fades to the
//              dry path over the mixer's 0.05 s. Coming back on it fades in again over the
//              same 0.05 s; units that the engine pattern resets when they come back on
//              (Setup::resetsOnPowerOn) clear their state first. A unit built switched off
//              plays its dry path from its first sample;
//   starts     after a reset (transport start, reload, prepare) and after being switched on
//              again, the first powered block reads the controls and then lands every glide
//              on what they ask for (`startingAs` tells the unit which start it is; a new
//              unit's first block is `created`): the same settings and input always give
//              the same output after a reset, modulated knobs included. The mixer lands on
//              its share too, except when the unit comes back on, where it fades in;
//   host lock  `lockToHost` runs after that landing, so a tempo-synced LFO is locked to the
//              song position from the first block of a start on;
//   pieces     with a mixer of the frame's (Setup::mixRule) a block runs in pieces no longer
//              than the prepared block and the mixer's dry store: dry in, the wet path,
//              the mix. While the mixer sits settled at full wet it is passed by. The dry
//              path is the input, delayed by a whole-sample latency (Setup::maxDryDelay) or
//              following a 2x stage (Setup::stageDryPath). Units whose processor mixes for
//              itself get the whole block;
//   output     sanitised (NaN, infinities and subnormals to 0);
//   rest       a unit may rest in silence only once nothing it runs still moves: the
//              frame's mixer and every ramp, glide and processor the unit `watch`es
//              (VoFxEngineBase); while it rests `skipSilence` moves on what keeps time
//              (after `lockToHost` when powered). A unit whose knobs follow modulation
//              sources rests only where its skipSilence also moves its glides on
//              (`glidesSkipAtRest`): each resting block then reads its controls as a
//              processed block would (the mixer takes its share and skips its ramp), so it
//              wakes on the glides and the mix of a twin that processed all along;
//   display    `publishDisplay` runs after every block, processed (on or off) or rested
//              (VoFxEngineBase), so a panel reads current values whatever the unit does; a
//              unit asked to publish again (key 60 set to 0) answers within that block.
class FxUnitFrame : public VoFxEngineBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& newSpec) final;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) final;
    void reset() final;
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) final;

    bool isPowered() const noexcept { return power.load(); }

protected:
    // No mixer of the frame's: the unit's processor mixes (and fades) for itself.
    static constexpr int processorMixes = -1;

    struct Setup
    {
        int mixRule = processorMixes;   // a VoDryWetMixer rule for the frame's mixer
        int maxDryDelay = 0;            // longest whole-sample dry delay the unit sets
        bool resetsOnPowerOn = true;    // switching on again clears the unit's state first
        bool stageDryPath = false;      // the dry path follows the 2x stage (see StageDryPath)
    };

    FxUnitFrame (int fxId, juce::ValueTree& masterTree, MasterData& md, Setup setup);

    // The first powered block after a start: a new unit, a reset, or being switched on again.
    enum class Start
    {
        created,
        reset,
        poweredOn
    };

    //==============================================================================
    // The unit's part.

    // Sizes the unit's processors for the stereo spec (allocates; message thread).
    virtual void prepareUnit (const juce::dsp::ProcessSpec& stereo) = 0;
    // Clears the unit's processing state (audio thread).
    virtual void resetUnit() = 0;
    // A powered block's controls: knobs in letter order through evalKnob (which publishes
    // their offsets), modes and boxes; glides take their new targets. While `startingAs`
    // answers, glides land on them at once (the unit's own, after setting the targets).
    // Returns the wet share for the frame's mixer (ignored when the processor mixes).
    virtual float readControls() = 0;
    // After readControls (and the start's landing) in every powered block, and before
    // skipSilence while a powered unit rests: the host lock of a tempo-synced LFO.
    virtual void lockToHost (bool /*afterStart*/) {}
    // The power is off: a processor that mixes for itself takes a wet share of 0.
    virtual void powerOff() {}
    // Before the block's audio, powered or not.
    virtual void beginAudio() {}
    // The wet path of a piece (or of the whole block when the processor mixes), in place.
    virtual void processPiece (const juce::dsp::AudioBlock<float>& piece) = 0;
    // Resting in silence: moves on by numSamples what keeps time without the signal (LFO
    // phases, counters) and leaves filters and lines silent.
    virtual void skipSilence (int /*numSamples*/) noexcept {}
    // Reasons other than a moving ramp to keep running in silence.
    virtual bool holdsAwake() const noexcept { return false; }
    // skipSilence moves every glide of the unit on towards the targets its last readControls
    // set, as processing the silence would (one step per chunk, per control point or per
    // sample, as the unit's glides step), and nothing that it cannot skip moves now: the unit
    // may then rest while its knobs follow modulation sources.
    virtual bool glidesSkipAtRest() const noexcept { return false; }

    //==============================================================================
    // What the frame gives the unit.

    // The start that this powered block lands on (read it in readControls), if any.
    std::optional<Start> startingAs() const noexcept { return starting; }
    bool settling() const noexcept { return starting.has_value(); }

    // "a": the power switch; true when the name was "a".
    bool takePower (const juce::String& name, float value) noexcept;

    // The frame's mixer: the dry delay in whole samples (at most Setup::maxDryDelay).
    void setDryDelay (int samples) noexcept;
    const VoDryWetMixer<float>& getMixer() const noexcept { return mixer; }
    bool isMixerRamping() const noexcept { return mixer.isRamping(); }

    // The tuning of the 2x stage's dry path (Setup::stageDryPath).
    void setStageDryTuning (const vo::fx::StageDryPath::Tuning& t) noexcept { stageDry.setTuning (t); }

    // The longest piece processPiece gets.
    size_t pieceLimit() const noexcept { return pieceLength; }

    // Display key 60 read 0: the panel asks for the display data again.
    bool republishAsked() const noexcept { return masterData.fxDispSigMap.get (dispKeyBase + 60) == 0.0f; }
    // New display data published: keys 50 and 60 become 1.
    void markPublished() noexcept
    {
        publishDisp (50, 1.0f);
        publishDisp (60, 1.0f);
    }

    vo::Relaxed<bool> power { true };

private:
    void advanceWhileResting (int numSamples) noexcept final;
    bool keepsRunningInSilence() const noexcept final;
    bool followsControlsAtRest() const noexcept final { return isPowered() && glidesSkipAtRest(); }

    void startPoweredBlock() noexcept;
    void runPieces (const juce::dsp::AudioBlock<float>& block) noexcept;
    // The dry path of a piece into the mixer (see Setup::stageDryPath).
    void pushDry (const juce::dsp::AudioBlock<float>& piece) noexcept;

    const Setup setup;
    VoDryWetMixer<float> mixer;
    vo::fx::StageDryPath stageDry;
    juce::AudioBuffer<float> dryScratch;   // the stage dry path's output of a piece
    bool mixerActive = true;               // this piece pushes and mixes
    size_t pieceLength = 0;                // 0 until prepared
    bool created = true;                   // no powered block has run yet
    bool startPending = true;              // a reset (or the creation) waits for a powered block
    std::optional<Start> starting;
};
