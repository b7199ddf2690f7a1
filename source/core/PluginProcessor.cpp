#include "PluginProcessor.h"

#include "Intake.h"
#include "SampleGuard.h"
#include "StateIO.h"
#include "engine/BlockGain.h"
#include "../gui/shell/PluginEditor.h"

namespace
{
// The host position moved on by `offset` samples, for the second and later chunks of a
// host block that is longer than the prepared block size.
juce::Optional<juce::AudioPlayHead::PositionInfo> advancedBy (const juce::Optional<juce::AudioPlayHead::PositionInfo>& pos,
                                                             int offset, double sampleRate)
{
    if (! pos.hasValue() || offset == 0)
        return pos;

    auto p = *pos;
    const double seconds = offset / sampleRate;
    if (const auto t = p.getTimeInSamples())
        p.setTimeInSamples (*t + offset);
    if (const auto s = p.getTimeInSeconds())
        p.setTimeInSeconds (*s + seconds);
    if (const auto ppq = p.getPpqPosition())
        if (const auto bpm = p.getBpm())
            p.setPpqPosition (*ppq + seconds * *bpm / 60.0);
    return p;
}
} // namespace

AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::mono(), true)),
      VoParamBase (static_cast<juce::AudioProcessor&> (*this)),
      masterData (std::make_unique<MasterData> (&undoManager))
{
    // Every host parameter reaches the hub; the hub starts from the parameters' defaults.
    for (int i = 0; i < ZiZEDEV3_PrmProf::numParams; ++i)
    {
        const auto idx = (size_t) i;
        const auto& id = profile.IDs[idx];
        apvts.addParameterListener (id, this);
        idList.add (id);
        parameterChanged (id, profile.defaults[idx]);
    }

    masterTree = juce::ValueTree ("mastertree");
    readSettingFile();

    masterMixer.setWetMixProportion (1.0f);
    engine = std::make_unique<EngineMain> (masterTree, *masterData);

    // The wet path starts from silence: the first block ramps the gains to their targets.
    inGain.setGainLinear (0.0f);
    outGain.setGainLinear (0.0f);

    masterData->bindMasterTree (masterTree);
    latencyTimer.startTimer (100);

    startTimer (startupTimer, 1000);
    startTimer (undoButtonsTimer, 2000);
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    stopAllTimers();
    analyser.stop();
    latencyTimer.stopTimer();
    for (const auto& id : idList)
        apvts.removeParameterListener (id, this);
}

//==============================================================================
void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const double rate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
    const int maxBlock = juce::jmax (1, samplesPerBlock);
    spec = { rate, (juce::uint32) maxBlock, 2 };

    for (size_t i = 0; i < (size_t) numScratchBlocks; ++i)
    {
        scratchBlocks[i] = juce::dsp::AudioBlock<float> (scratchMemory[i], i == 0 ? 1 : 2, (size_t) maxBlock);
        scratchBlocks[i].clear();
    }
    for (size_t i = 0; i < (size_t) MasterData::numBlockSlots; ++i)
        masterData->audioBlockSlots[i] = scratchBlocks[i];
    sideChainSlotZeros = maxBlock;

    analyser.setUp (rate);

    masterMixer.prepare (spec);
    bypassDelay.prepare (2, maxBlock);

    for (auto* g : { &inGain, &outGain })
    {
        g->prepare (spec);
        g->setRampDurationSeconds (gainRampSeconds);
    }

    dryProc.prepare (spec);
    engine->prepare (spec);
    silentRunSamples = 0;
    restAfterSamples = (int64_t) std::ceil (restAfterSeconds * rate) + 3 * EngineMain::maxLatencySamples + maxBlock;
    restingOnSilence = false;
    quietRestReady = false;

    // The engine's latency may differ after its prepare: the dry delay follows it from the
    // first block on, and the host, which may read the latency right after activating the
    // plug-in, hears of it now rather than from the latency timer.
    masterData->latencyChanged = true;
    updateLatency();
    reportLatencyToHost();
}

void AudioPluginAudioProcessor::releaseResources() { analyser.stop(); }

bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    if (in != juce::AudioChannelSet::stereo() && in != juce::AudioChannelSet::mono())
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        // The block frame takes one or two side-chain channels.
        const auto sc = layouts.getChannelSet (true, 1);
        if (! sc.isDisabled() && sc != juce::AudioChannelSet::mono() && sc != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

//==============================================================================
void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    bypassedLastBlock = false;

    const int n = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();
    const int totalOut = juce::jmin (getTotalNumOutputChannels(), bufferChannels);
    for (int ch = getTotalNumInputChannels(); ch < totalOut; ++ch)
        buffer.clear (ch, 0, n);

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* head = getPlayHead())
        position = head->getPosition();

    if (n <= 0)
        return;

    auto& md = *masterData;
    const auto bus = busInfo (bufferChannels, totalOut);
    const auto breaks = md.restBreaks.load (std::memory_order_acquire);
    if (passQuietRest (buffer, n, bus, position, breaks))
    {
        readMidi (midi);
        return;
    }
    quietRestReady = false;
    quietRestBreaks = breaks;

    // A gain moves only when its value does (the same target again would change nothing).
    if (const auto db = vo::clampFinite (md.inGainDb, minGainDb, maxGainDb, 0.0f); db != inGainDbSet)
        inGain.setGainDecibels (inGainDbSet = db);
    if (const auto db = vo::clampFinite (md.outGainDb, minGainDb, maxGainDb, 0.0f); db != outGainDbSet)
        outGain.setGainDecibels (outGainDbSet = db);
    masterMixer.setWetMixProportion (md.masterPower ? vo::clamp01 (md.masterMix) : 0.0f);

    // The transport first: the first playing block after a stop resets every unit and
    // source and the MIDI state, and this block's notes and controllers must survive it.
    engine->takeTransport (position);
    readMidi (midi);

    const bool prepared = scratchBlocks.back().getNumSamples() > 0;
    if (! prepared || bufferChannels < 2 || bus.mainIns < 1)
    {
        for (int ch = 0; ch < totalOut; ++ch)
            vo::sanitiseAndClip (buffer.getWritePointer (ch), n, outputLimit);
        return;
    }

    // Nothing non-finite enters the filters and delay lines: the inputs are guarded chunk by
    // chunk, in the passes that take the side-chain block and the main input's dry copy.

    // A host block longer than prepared is processed in chunks of the prepared size.
    const int chunk = (int) spec.maximumBlockSize;
    for (int start = 0; start < n; start += chunk)
    {
        auto chunkPosition = advancedBy (position, start, spec.sampleRate);
        processChunk (buffer, start, juce::jmin (chunk, n - start), bus, chunkPosition);
    }

    updateLatency();
}

AudioPluginAudioProcessor::BusInfo AudioPluginAudioProcessor::busInfo (int bufferChannels, int totalOut) const noexcept
{
    BusInfo bus;
    bus.mainIns = juce::jlimit (0, bufferChannels, getMainBusNumInputChannels());
    bus.outs = totalOut;
    if (getBusCount (true) > 1)
    {
        bus.sideChainChannels = getChannelCountOfBus (true, 1);
        bus.sideChainStart = getChannelIndexInProcessBlockBuffer (true, 1, 0);
        if (bus.sideChainChannels <= 0 || bus.sideChainStart < 0 || bus.sideChainStart + bus.sideChainChannels > bufferChannels)
            bus.sideChainChannels = 0;
    }
    return bus;
}

bool AudioPluginAudioProcessor::passQuietRest (juce::AudioBuffer<float>& buffer, int n, const BusInfo& bus,
                                               const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                               uint32_t breaks) noexcept
{
    // Nothing written since the last whole block that the engine may have to act upon, no
    // latency to take, and no transport start (which resets every unit and source).
    auto& md = *masterData;
    if (! quietRestReady || breaks != quietRestBreaks || md.latencyChanged.load())
        return false;
    if (position.hasValue() && position->getIsPlaying() && ! md.isPlaying.load())
        return false;

    // Exact silence on every input channel (so on every output channel, the others being
    // cleared), with the side-chain slot holding zeros where a chunk reads it.
    const int chunk = (int) spec.maximumBlockSize;
    if (sideChainSlotZeros < juce::jmin (n, chunk))
        return false;
    const int ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    for (int ch = 0; ch < ins; ++ch)
        if (! vo::isSilent (buffer.getReadPointer (ch), n))
            return false;

    // What a rested block does beyond the engine and the dry path: the transport taken, the
    // analyser and the meters fed their silence (the analyser only while it would take it in:
    // resting on a silent average it leaves silence out, and the hand-over copies and scans
    // the whole block).
    engine->takeTransport (position);
    if (editorPresence.isOpen() && ! analyser.leavesSilenceOut())
        for (int start = 0; start < n; start += chunk)
            feedAnalyser (buffer, start, juce::jmin (chunk, n - start), bus);
    const std::array<float, 2> silence {};
    inLevel.trackPeaks (silence.data(), 2);
    outLevel.trackPeaks (silence.data(), 2);
    quietRestBlocks.fetch_add (1, std::memory_order_relaxed);
    return true;
}

void AudioPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // The outputs beyond the main input's channels are silent, as the framework's own bypass
    // leaves them.
    const int n = buffer.getNumSamples();
    const int totalOut = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int ins = juce::jlimit (0, juce::jmin (2, totalOut), getMainBusNumInputChannels());
    for (int ch = ins; ch < totalOut; ++ch)
        buffer.clear (ch, 0, n);
    if (n <= 0 || ins == 0 || scratchBlocks.back().getNumSamples() == 0)
        return;

    // The ring holds only input of earlier bypassed blocks: after processed blocks it starts
    // from silence rather than giving back input from the last time the host bypassed us.
    if (! bypassedLastBlock)
        bypassDelay.reset();
    bypassedLastBlock = true;
    silentRunSamples = 0;
    restingOnSilence = false;
    quietRestReady = false;

    for (int ch = 0; ch < ins; ++ch)
        vo::sanitise (buffer.getWritePointer (ch), n);
    updateLatency();
    bypassDelay.setDelay (reportedLatency.load());
    const int chunk = (int) spec.maximumBlockSize;
    for (int start = 0; start < n; start += chunk)
    {
        float* channels[2] = { buffer.getWritePointer (0) + start, buffer.getWritePointer (ins - 1) + start };
        bypassDelay.process (channels, channels, ins, juce::jmin (chunk, n - start));
    }
}

void AudioPluginAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int start, int len, const BusInfo& bus,
                                              juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    quietRestReady = false;
    takeSideChain (buffer, start, len, bus);

    // A mono input feeds both channels of the main bus (the side-chain's channel, which the
    // buffer may hold there, has been taken above).
    if (bus.mainIns == 1)
    {
        vo::sanitise (buffer.getWritePointer (0, start), len);
        buffer.copyFrom (1, start, buffer, 0, start, len);
    }

    auto main = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, 2).getSubBlock ((size_t) start, (size_t) len);
    juce::AudioBuffer<float> mainView (buffer.getArrayOfWritePointers(), 2, start, len);
    juce::dsp::ProcessContextReplacing<float> context (main);

    auto dry = scratchBlocks.back().getSubBlock (0, (size_t) len);
    const bool inGainMoving = inGain.isSmoothing();
    std::array<float, 2> peaks {};

    // Resting on silence, a block of exact zeros (main and side-chain) needs no sanitising and,
    // while the dry path keeps silence silent, no dry copy: the engine that rests through it
    // never reads one.
    const auto sideChainSilent = [&] {
        if (bus.sideChainChannels == 0 || sideChainSlotZeros >= len)
            return true;
        if (vo::peakOf (masterData->audioBlockSlots[0].getChannelPointer (0), len) != 0.0f)
            return false;
        sideChainSlotZeros = len;
        return true;
    };
    const bool quietBlock = restingOnSilence.load (std::memory_order_relaxed) && ! inGainMoving
                            && vo::isSilentBlock (main, len) && sideChainSilent() && dryProc.passSilence (len, drySettings());
    bool silentIn = quietBlock;
    if (quietBlock)
    {
        inLevel.trackPeaks (peaks.data(), 2);
    }
    else
    {
        // One pass per channel: the input sanitised, its dry copy taken before the input gain,
        // the settled gain applied and the input meter's peak found.
        const float settledInGain = inGainMoving ? 1.0f : inGain.getGainLinear();
        for (size_t ch = 0; ch < 2; ++ch)
            peaks[ch] = vo::sanitiseCopyScaleWithPeak (main.getChannelPointer (ch), dry.getChannelPointer (ch),
                                                       main.getChannelPointer (ch), len, settledInGain);
        if (inGainMoving)
        {
            inGain.process (context);
            inLevel.trackBuffer (mainView);
        }
        else
        {
            inLevel.trackPeaks (peaks.data(), 2);
        }

        // The dry copy carries the wet path's band phase.
        dryProc.processDry (dry, drySettings());

        // Exact silence in (main, dry path and side-chain) after a long enough silence in and
        // out, with no gain or mix on the move: the engine may rest through the block, which
        // then stays silent, and the dry path's delay holds silence already.
        silentIn = ! inGainMoving && peaks[0] == 0.0f && peaks[1] == 0.0f && sideChainSilent()
                   && vo::peakOf (dry.getChannelPointer (0), len) == 0.0f
                   && vo::peakOf (dry.getChannelPointer (1), len) == 0.0f;
    }
    const bool mayRest = silentIn && silentRunSamples >= restAfterSamples && ! outGain.isSmoothing() && ! masterMixer.isRamping();

    if (editorPresence.isOpen())
        feedAnalyser (buffer, start, len, bus);

    if (engine->process (context, position, mayRest))
    {
        outLevel.trackPeaks (peaks.data(), 2);
        restingOnSilence.store (true, std::memory_order_relaxed);
        quietRestReady = quietBlock && engine->restsWithNothingToMove() && dryProc.restsSettled (drySettings());
        return;
    }
    restingOnSilence.store (false, std::memory_order_relaxed);

    // The engine woke in a quiet block: the dry copy of its silence.
    if (quietBlock)
        dry.clear();

    masterMixer.pushDrySamples (dry);
    vo::applyGain (outGain, main);

    const auto countSilence = [&] (float outPeak) {
        silentRunSamples = silentIn && outPeak == 0.0f ? silentRunSamples + len : 0;
    };

    // At full wet the output meter's peaks come from the final guard's pass.
    if (bus.outs == 2 && masterMixer.isFullyWet())
    {
        for (size_t ch = 0; ch < 2; ++ch)
            peaks[ch] = vo::sanitiseAndClipWithPeak (main.getChannelPointer (ch), len, outputLimit);
        outLevel.trackPeaks (peaks.data(), 2);
        countSilence (juce::jmax (peaks[0], peaks[1]));
        return;
    }

    outLevel.trackBuffer (mainView);
    masterMixer.mixWetSamples (main);

    float outPeak = 0.0f;
    for (int ch = 0; ch < bus.outs; ++ch)
        outPeak = juce::jmax (outPeak, vo::sanitiseAndClipWithPeak (buffer.getWritePointer (ch, start), len, outputLimit));
    countSilence (outPeak);
}

void AudioPluginAudioProcessor::takeSideChain (const juce::AudioBuffer<float>& buffer, int start, int len,
                                               const BusInfo& bus) noexcept
{
    auto& slot = masterData->audioBlockSlots[0];
    auto* dst = slot.getChannelPointer (0);

    // Without a side-chain the block reads silence rather than a stale block repeated (the
    // slot is cleared once; nothing else writes it).
    const int slotSize = (int) slot.getNumSamples();
    if (bus.sideChainChannels == 0)
    {
        if (sideChainSlotZeros < slotSize)
            slot.clear();
        sideChainSlotZeros = slotSize;
        return;
    }

    // Silence where the slot holds silence already is not copied again.
    const auto* a = buffer.getReadPointer (bus.sideChainStart, start);
    const auto* b = bus.sideChainChannels == 1 ? nullptr : buffer.getReadPointer (bus.sideChainStart + 1, start);
    if (sideChainSlotZeros >= len && vo::isSilent (a, len) && (b == nullptr || vo::isSilent (b, len)))
        return;
    sideChainSlotZeros = 0;

    // Sanitised on the way in.
    if (b == nullptr)
    {
        vo::sanitiseCopy (a, dst, len);
        return;
    }

    // Two channels: their sum at -3 dB each, so a centred signal keeps about its level.
    vo::sanitiseScaledSum (a, b, dst, sideChainPairGain, len);
}

void AudioPluginAudioProcessor::feedAnalyser (const juce::AudioBuffer<float>& buffer, int start, int len,
                                              const BusInfo& bus) noexcept
{
    // The main input after the input gain (a mono input once) and the side-chain block.
    const float* channels[3] {};
    int count = 0;
    for (int ch = 0; ch < juce::jmin (bus.mainIns, 2); ++ch)
        channels[count++] = buffer.getReadPointer (ch, start);
    if (bus.sideChainChannels > 0)
        channels[count++] = masterData->audioBlockSlots[0].getChannelPointer (0);
    analyser.pushSum (channels, count, len);
}

void AudioPluginAudioProcessor::readMidi (const juce::MidiBuffer& midi) noexcept
{
    auto& md = *masterData;
    for (const auto event : midi)
    {
        if (event.numBytes < 3)
            continue;
        const auto* d = event.data;
        const int status = d[0] & 0xf0;
        if (status == 0x90 && d[2] > 0)
        {
            md.lastNote = d[1] & 0x7f;
            md.lastVelocity = (float) (d[2] & 0x7f) * (1.0f / 127.0f);
        }
        else if (status == 0xb0)
        {
            md.midiCcMap.set (d[1] & 0x7f, (float) (d[2] & 0x7f) * (1.0f / 128.0f));
        }
    }
}

DryPathSettings AudioPluginAudioProcessor::drySettings() const noexcept
{
    const auto& md = *masterData;
    DryPathSettings s;
    s.bandMode = md.bandMode;
    s.masterPower = md.masterPower;
    s.xoverLowMid = md.xoverLowMid;
    s.xoverMidHi = md.xoverMidHi;
    s.xoverLowHi = md.xoverLowHi;
    return s;
}

void AudioPluginAudioProcessor::updateLatency() noexcept
{
    // Cleared before the engine is asked, so that a change raised meanwhile (a host parameter
    // on another thread) is seen at the next block rather than lost.
    if (! masterData->latencyChanged.exchange (false))
        return;

    const int latency = juce::jmax (0, engine->getLatency());
    reportedLatency.store (latency);
    // The dry delay is sized for every latency the engine can report.
    masterMixer.setWetLatency (juce::jmin (latency, EngineMain::maxLatencySamples));
}

void AudioPluginAudioProcessor::reportLatencyToHost()
{
    const int latency = reportedLatency.load();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

//==============================================================================
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this, *masterData, masterTree, undoManager, modDisplayValue, startupValue,
                                                modOrderValue, getPresetNameValue(), inLevel, outLevel);
}

//==============================================================================
void AudioPluginAudioProcessor::saveStateToXML (juce::XmlElement& xml)
{
    const juce::ScopedLock trees (masterData->treeLock);
    xml.setTagName (rootTag);
    xml.setAttribute ("pluginVersion", vo::state::pluginVersionText());
    xml.setAttribute ("pname", getPresetNameValue().toString());

    // copyState writes pending parameter values into the parameter state's tree and copies
    // it under the parameter state's lock.
    const auto params = apvts.copyState();
    if (params.isValid())
    {
        if (auto paramsXml = params.createXml())
        {
            paramsXml->setTagName ("mainparams");
            xml.addChildElement (paramsXml.release());
        }
    }

    if (masterTree.isValid())
        if (auto masterXml = masterTree.createXml())
            xml.addChildElement (masterXml.release());
}

void AudioPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (rootTag);
    saveStateToXML (xml);
    vo::state::writeStateBlob (xml, destData);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob whose frame or text is refused changes nothing at all, timers included.
    if (auto xml = vo::state::readStateBlob (data, sizeInBytes))
        loadStateFromXML (xml.get(), {});
}

std::unique_ptr<juce::XmlElement> AudioPluginAudioProcessor::getXmlStateForSaveingPreset (const juce::String&)
{
    // The name is not written: "pname" comes from the preset-name value, which the editor
    // sets before it saves.
    auto xml = std::make_unique<juce::XmlElement> (rootTag);
    saveStateToXML (*xml);
    return xml;
}

bool AudioPluginAudioProcessor::loadStateFromXML (const juce::XmlElement* xml, const juce::String& newPresetName)
{
    const bool accepted = vo::state::isAcceptedState (xml, rootTag) && vo::state::isWithinLimits (*xml);
    if (accepted)
    {
        const juce::ScopedLock trees (masterData->treeLock);

        engine->outputFadeRequest = true;
        masterData->breakRest();

        if (xml->hasAttribute ("pname"))
            setPresetName (vo::state::presetNameFromAttribute (xml->getStringAttribute ("pname")));
        if (newPresetName.isNotEmpty())
            setPresetName (newPresetName);

        if (const auto* paramsXml = xml->getChildByName ("mainparams"))
        {
            auto params = juce::ValueTree::fromXml (*paramsXml);
            vo::state::prepareMainParams (params, profile);

            // A parameter without an element keeps its value (the parameter state would
            // otherwise give it its default when it adds the missing element).
            for (const auto& id : idList)
            {
                if (! params.getChildWithProperty ("id", id).isValid())
                {
                    juce::ValueTree kept ("PARAM");
                    kept.setProperty ("id", id, nullptr);
                    kept.setProperty ("value", apvts.getRawParameterValue (id)->load(), nullptr);
                    params.appendChild (kept, nullptr);
                }
            }

            // Swaps the tree under the parameter state's lock and clears the undo history;
            // every parameter with a "PARAM" element takes its value (and reaches the hub).
            apvts.replaceState (params);
        }

        if (const auto* masterXml = xml->getChildByName ("mastertree"))
        {
            auto loaded = juce::ValueTree::fromXml (*masterXml);
            vo::state::sanitiseMasterTree (loaded);
            // The master tree object stays the same, so every listener stays attached; each
            // property change reaches the hub through its tree listener.
            masterTree.copyPropertiesAndChildrenFrom (loaded, nullptr);
        }

        // Nothing done before the load can be undone into the loaded state. On another thread
        // the undo manager is left to the message thread, where the parameter state records
        // into it under its own lock (its replaceState above cleared it under that lock): the
        // history is cleared there at once.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            undoManager.clearUndoHistory();
            updateUndoRedoValues();
        }
        else
        {
            startTimer (loadUndoTimer, 1);
        }

        // Every engine rebuilds from the restored trees, built here before the load returns
        // (not later by the engines' polls), so the lanes fade and switch in the same number of
        // blocks after the load whatever the machine's load. A refused element restored
        // nothing, so the engines keep running as they are: no fades, no cut tails, no reset
        // sources.
        raiseReloadFlags();
        engine->buildAfterLoad();
    }

    startTimer (clearUndoTimer, 1800);
    startTimer (editorRebuildTimer, 50);
    startTimer (undoButtonsTimer, 400);
    return accepted;
}

void AudioPluginAudioProcessor::raiseReloadFlags() noexcept
{
    auto& rack = masterData->modSrcData;
    rack.modChainChanged = true;
    rack.modReload = true;
    for (auto& lane : masterData->fxData)
    {
        lane.orderChanged = true;
        lane.reloadUnits = true;
    }
    VoPollTimer::wakeRestingPolls();
}

//==============================================================================
juce::ValueTree AudioPluginAudioProcessor::getStpSqTree (int unitId)
{
    return vo::stepseq::getStpSqTree (masterTree, unitId);
}

void AudioPluginAudioProcessor::getStpSeqStpShpList (int unitId, std::array<int, vo::stepseq::numSteps>& shapes)
{
    vo::stepseq::getStpSeqStpShpList (masterTree, unitId, shapes);
}

void AudioPluginAudioProcessor::getStpSeqStpCnctList (int unitId, std::array<bool, vo::stepseq::numConnections>& connections)
{
    vo::stepseq::getStpSeqStpCnctList (masterTree, unitId, connections);
}

void AudioPluginAudioProcessor::stpSqRndRst (int unitId, int mode)
{
    vo::stepseq::stpSqRndRst (masterTree, unitId, mode, random, &undoManager);
}

//==============================================================================
namespace
{
// 1 - v, with v the value's whole number (0 for an empty or void value): 1, 0, 1, ...
void flip (juce::Value& value)
{
    value = 1 - value.toString().getIntValue();
}
} // namespace

void AudioPluginAudioProcessor::postCommandToEditor (int command)
{
    if (auto* editor = getActiveEditor())
        editor->postCommandMessage (command);
}

void AudioPluginAudioProcessor::stopAllTimers()
{
    for (const int id : { modDisplayPollTimer, startupTimer, modOrderPollTimer, startupValueTimer, editorRebuildTimer,
                          modDisplayFlipTimer, undoButtonsTimer, clearUndoTimer, reloadTimer, loadUndoTimer })
        stopTimer (id);
    sourcePolls.stopTimer();
}

void AudioPluginAudioProcessor::timerCallback (int timerID)
{
    auto& rack = masterData->modSrcData;

    switch (timerID)
    {
        case modDisplayPollTimer:
            if (rack.modDisplayRefresh)
            {
                startTimer (modDisplayFlipTimer, 100);
                rack.modDisplayRefresh = false;
            }
            break;

        case startupTimer:
            stopTimer (startupTimer);
            flip (modDisplayValue);
            sourcePolls.startTimer (pollIntervalMs); // timers 0 and 2
            startTimer (startupValueTimer, pollIntervalMs);
            break;

        case modOrderPollTimer:
            if (rack.modOrderChanged)
            {
                rack.modOrderChanged = false;
                flip (modOrderValue);
            }
            break;

        case startupValueTimer:
        {
            stopTimer (startupValueTimer);
            const float x = 1.0f - (float) startupValue.getValue();
            startupValue = x > 0.1f ? (double) x : 0.1;
            break;
        }

        case editorRebuildTimer:
            stopTimer (editorRebuildTimer);
            postCommandToEditor (editorRebuildCommand);
            break;

        case modDisplayFlipTimer:
            stopTimer (modDisplayFlipTimer);
            flip (modDisplayValue);
            break;

        case undoButtonsTimer:
            stopTimer (undoButtonsTimer);
            postCommandToEditor (undoButtonsCommand);
            break;

        case clearUndoTimer:
        case loadUndoTimer:
        {
            stopTimer (timerID);
            const juce::ScopedLock trees (masterData->treeLock);
            undoManager.clearUndoHistory();
            updateUndoRedoValues();
            break;
        }

        case reloadTimer:
            stopTimer (reloadTimer);
            raiseReloadFlags();
            break;

        default:
            break;
    }
}

void AudioPluginAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    masterData->setParamVal (parameterID, newValue);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioPluginAudioProcessor();
}
