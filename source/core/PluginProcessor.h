#pragma once

#include "EditorPresence.h"
#include "LevTracker.h"
#include "MasterData.h"
#include "PluginSettingState.h"
#include "PollClock.h"
#include "StepSeqOps.h"
#include "VoParamBase.h"
#include "engine/Analyser.h"
#include "engine/DryProc.h"
#include "engine/EngineMain.h"
#include "engine/MasterMixer.h"
#include "engine/SharedTablesHandle.h"
#include "engine/WholeSampleDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

// The object the host talks to. Its block frame wraps the engine: it reads the master
// controls from MasterData, routes MIDI and the side-chain into MasterData, keeps a
// latency-matched dry copy of the input for the master mix, applies the input and output
// gains (wet path only) and the meters, feeds the spectrum analyser while an editor is open,
// runs the engine, mixes, clips and reports the engine's latency to the host.
class AudioPluginAudioProcessor : public juce::AudioProcessor,
                                  public VoParamBase,
                                  public PluginSettingState
{
public:
    static constexpr int numScratchBlocks = 11;      // slots 0..9 of MasterData, then the dry block
    static constexpr float outputLimit = 20.0f;      // every output sample stays within +-20
    static constexpr float gainRampSeconds = 0.02f;
    static constexpr float minGainDb = -60.0f, maxGainDb = 6.0f;
    static constexpr float sideChainPairGain = 0.70710677f;
    // Silence in, on the dry path and out for this long, plus every delay line of the dry
    // and wet paths in a row (the lanes' alignment and dry delays and the master's dry
    // delay), before the engine may rest through silent blocks.
    static constexpr double restAfterSeconds = 1.0;

    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;
    // The host's bypass: the input delayed by the latency reported to the host, as Master
    // Power off gives it, so that the host's latency compensation keeps the track in time.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlockBypassed;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "VO-ZORVE3"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program needs a name: hosts and validators refuse an unnamed program.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // Saved state. The whole configuration is one element: the host parameters ("mainparams")
    // and the master tree ("mastertree"). Saving reads and never changes the live state;
    // loading refuses anything that is not a state element of an accepted version, and always
    // starts the load timers. A refused element leaves the engines alone (only an accepted one
    // makes them rebuild from the trees). Any thread but the audio thread: hosts load and save
    // from their own threads, so both hold the hub's tree lock throughout (see
    // MasterData::treeLock), and a load is complete when it returns, however many loads came
    // before it with no audio block between them.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void saveStateToXML (juce::XmlElement& xml);
    std::unique_ptr<juce::XmlElement> getXmlStateForSaveingPreset (const juce::String& presetName);
    // True when the element was accepted and restored.
    bool loadStateFromXML (const juce::XmlElement* xml, const juce::String& newPresetName);

    // Step-sequencer steps in the unit tree "M" + unit id (message thread).
    juce::ValueTree getStpSqTree (int unitId);
    void getStpSeqStpShpList (int unitId, std::array<int, vo::stepseq::numSteps>& shapes);
    void getStpSeqStpCnctList (int unitId, std::array<bool, vo::stepseq::numConnections>& connections);
    void stpSqRndRst (int unitId, int mode);

    // Housekeeping timers of the message thread. The two repeating polls (0 and 2) tick from
    // the process's poll clock (VoPollTimer) together, the one-shots on the multi-timer.
    enum TimerId
    {
        modDisplayPollTimer = 0, // repeating: a source display changed -> flip modDisplayValue soon
        startupTimer = 1,        // once, 1 s after construction
        modOrderPollTimer = 2,   // repeating: the rack order changed -> flip modOrderValue
        startupValueTimer = 3,
        editorRebuildTimer = 4,  // after a load: the editor rebuilds its racks (command 1000)
        modDisplayFlipTimer = 5,
        undoButtonsTimer = 7,    // the editor restarts its undo and redo buttons (command 1004)
        clearUndoTimer = 11,     // after a load: the undo history is cleared
        reloadTimer = 12,        // raises the reload flags of every lane and of the rack
        loadUndoTimer = 13       // at once after a load on a host's thread: the undo history is cleared
    };
    static constexpr int pollIntervalMs = 150;
    static constexpr int editorRebuildCommand = 1000, undoButtonsCommand = 1004;

    void timerCallback (int timerID) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Hands the latency that the block frame found to the host: at the end of prepareToPlay,
    // and from the message thread for changes that a poll found while playing (so the audio
    // thread never posts a message).
    void reportLatencyToHost();

    MasterData& getMasterData() noexcept { return *masterData; }
    EngineMain& getEngine() noexcept { return *engine; }
    Analyser<float>& getAnalyser() noexcept { return analyser; }
    // The last block was exact silence through an engine at rest, which only moved on in time.
    bool isRestingOnSilence() const noexcept { return restingOnSilence.load (std::memory_order_relaxed); }
    // Blocks that passed as silence without waking the dry path or the engine (see
    // quietRestReady), counted for tests.
    int64_t getQuietRestBlocks() const noexcept { return quietRestBlocks.load (std::memory_order_relaxed); }
    EditorPresence& getEditorPresence() noexcept { return editorPresence; }
    const LevTracker& getInLevel() const noexcept { return inLevel; }
    const LevTracker& getOutLevel() const noexcept { return outLevel; }
    int getReportedLatency() const noexcept { return reportedLatency.load(); }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }
    const SharedTablesHandle& getSharedTables() const noexcept { return sharedTables; }

    juce::Value modDisplayValue, modOrderValue, startupValue { juce::var (0.0) };

private:
    struct BusInfo
    {
        int mainIns = 0, sideChainStart = 0, sideChainChannels = 0, outs = 0;
    };

    BusInfo busInfo (int bufferChannels, int totalOut) const noexcept;
    bool passQuietRest (juce::AudioBuffer<float>& buffer, int n, const BusInfo& bus,
                        const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, uint32_t breaks) noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int len, const BusInfo& bus,
                       juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void takeSideChain (const juce::AudioBuffer<float>& buffer, int start, int len, const BusInfo& bus) noexcept;
    void feedAnalyser (const juce::AudioBuffer<float>& buffer, int start, int len, const BusInfo& bus) noexcept;
    void readMidi (const juce::MidiBuffer& midi) noexcept;
    void updateLatency() noexcept;
    DryPathSettings drySettings() const noexcept;

    void raiseReloadFlags() noexcept;
    void postCommandToEditor (int command);
    void stopAllTimers();

    // The latency poll finds a change that the host has not heard of; the host hears of it from
    // the message loop, after the poll clock's round. A host may answer the restart that it
    // asks for by waiting for a thread of its own, which may be in a load or a save that waits
    // to wake the polls (and so for the round to end): nothing of ours is held while the host
    // is called.
    struct LatencyTimer : VoPollTimer,
                          juce::AsyncUpdater
    {
        explicit LatencyTimer (AudioPluginAudioProcessor& p) : owner (p) {}
        ~LatencyTimer() override
        {
            stopTimer();
            cancelPendingUpdate();
        }
        void timerCallback() override
        {
            if (owner.reportedLatency.load() != owner.getLatencySamples())
                triggerAsyncUpdate();
        }
        void handleAsyncUpdate() override { owner.reportLatencyToHost(); }
        AudioPluginAudioProcessor& owner;
    };

    // The shared curve, wave and S-curve tables, built before anything that uses them and
    // held for the processor's lifetime, so that no table is ever built on the audio thread.
    SharedTablesHandle sharedTables;

    juce::dsp::ProcessSpec spec { 1000.0, 10, 2 };
    std::atomic<int> reportedLatency { 0 };
    Analyser<float> analyser;
    // Declared before the engine, so that the engine (its lanes, units and sources all hold
    // references into the hub) is destroyed first.
    std::unique_ptr<MasterData> masterData; // large: on the heap
    std::unique_ptr<EngineMain> engine;
    MasterMixer masterMixer { EngineMain::maxLatencySamples };
    WholeSampleDelay bypassDelay { EngineMain::maxLatencySamples };
    bool bypassedLastBlock = false; // audio thread only
    // How many samples from its start the side-chain slot holds zeros (audio thread only): a
    // silent side-chain block within them is not copied in again.
    int sideChainSlotZeros = 0;
    // The gains in dB last given to the input and output gains (audio thread only).
    float inGainDbSet = std::numeric_limits<float>::quiet_NaN(), outGainDbSet = std::numeric_limits<float>::quiet_NaN();
    // Rest on silence (audio thread): samples of exact silence in, on the dry path and out,
    // in a row; from restAfterSamples on the engine may rest through a silent block.
    int64_t silentRunSamples = 0, restAfterSamples = 0;
    std::atomic<bool> restingOnSilence { false };
    // A rest with nothing to move on (audio thread): after a quiet block that the engine rested
    // through holding no unit or source, with every glide and fade arrived, further silent
    // blocks pass as silence without the dry path or the engine while no rest break comes
    // (MasterData::restBreaks): quietRestBreaks is the count the last whole block saw.
    bool quietRestReady = false;
    uint32_t quietRestBreaks = 0;
    std::atomic<int64_t> quietRestBlocks { 0 };
    DryProc dryProc;

    std::array<juce::HeapBlock<char>, numScratchBlocks> scratchMemory;
    std::array<juce::dsp::AudioBlock<float>, numScratchBlocks> scratchBlocks {};

    juce::dsp::Gain<float> inGain, outGain;
    LevTracker inLevel, outLevel;
    EditorPresence editorPresence;
    LatencyTimer latencyTimer { *this };
    VoPollTick sourcePolls { [this] {
        timerCallback (modDisplayPollTimer);
        timerCallback (modOrderPollTimer);
    } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};
