#include "FxEngineMain.h"

#include "BlockGain.h"
#include "core/Intake.h"

#include <algorithm>
#include <cmath>
#include <utility>

FxEngineMain::FxEngineMain (int index, juce::ValueTree& tree, MasterData& md)
    : laneIndex (vo::clampInt (index, 0, MasterData::numLanes - 1)),
      masterTree (tree),
      masterData (md),
      data (md.fxData[(size_t) laneIndex])
{
    mixer.setMixingRule (VoDryWetMixer<float>::linear);
    mixer.setWetMixProportion (1.0f);
    laneGain.setGainLinear (1.0f);
    planned.reserve ((size_t) maxUnits);
}

FxEngineMain::~FxEngineMain()
{
    // Audio has stopped: what arrived and was never applied goes with the lane.
    vo::Handover<RebuildPackage>::destroy (std::exchange (pending, nullptr));
}

//==============================================================================
void FxEngineMain::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const juce::ScopedLock sl (messageLock);

    spec = newSpec;

    // Audio is stopped: whatever was on its way is applied now, without a fade.
    takeArrivals();
    applyPending();
    rebuildPending = false;

    alignDelay.prepare ((int) juce::jmax (1u, spec.numChannels), (int) juce::jmax (1u, spec.maximumBlockSize));
    alignDelay.setDelay ((int) alignDelaySamples);

    for (int i = 0; i < numUnits; ++i)
        units[(size_t) i]->prepare (spec);

    mixer.prepare (spec);
    mixer.setDryBlock (masterData.audioBlockSlots[6]);
    updateDryDelay();

    laneGain.prepare (spec);
    laneGain.setRampDurationSeconds ((double) gainRampSeconds);

    fadeSteps = vo::rampSteps (fadeSeconds, spec.sampleRate);
    muteRamp.reset (fadeSteps);
    fadeRamp.reset (fadeSteps);

    reset();
}

void FxEngineMain::reset()
{
    for (int i = 0; i < numUnits; ++i)
    {
        units[(size_t) i]->reset();
        units[(size_t) i]->wake();
    }

    muteRamp.setCurrentAndTargetValue (1.0f);
    // A rebuild that is under way must not be stranded at full level: the lane then stays
    // silent until the rebuild has run at the next block, and fades in after it.
    fadeRamp.setCurrentAndTargetValue (rebuildPending ? 0.0f : 1.0f);
    alignDelay.reset();
}

//==============================================================================
void FxEngineMain::setAlignDelay (float samples) noexcept
{
    const float d = vo::clampFinite (samples, 0.0f, (float) maxAlignDelay, 0.0f);
    if (d > 0.0f && alignDelaySamples <= 0.0f)
        alignDelay.reset(); // it was bypassed while at 0: start from silence, not stale samples
    alignDelaySamples = d;
    alignDelay.setDelay ((int) d);
    updateDryDelay();
}

int FxEngineMain::getUnitLatency() noexcept
{
    int sum = 0;
    for (int i = 0; i < numUnits; ++i)
        sum += juce::jmax (0, units[(size_t) i]->getNumLatency());
    return sum;
}

void FxEngineMain::updateDryDelay() noexcept
{
    mixer.setWetLatency ((float) juce::jmin (maxDryDelay, (int) alignDelaySamples + getUnitLatency()));
}

VoFxEngineBase* FxEngineMain::getUnit (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numUnits) ? units[(size_t) index].get() : nullptr;
}

//==============================================================================
void FxEngineMain::computeMute() noexcept
{
    const auto& lanes = masterData.fxData;
    const int other1 = (laneIndex + 1) % 3, other2 = (laneIndex + 2) % 3;
    const bool ownSolo = data.solo.load();
    const bool otherSolo = lanes[(size_t) other1].solo.load() || lanes[(size_t) other2].solo.load();
    muted = data.mute.load() || (otherSolo && ! ownSolo);

    // A muted lane in a serial position passes its input on instead of breaking the chain.
    bool passDry = false;
    if (muted)
    {
        const int bandMode = vo::clampInt (masterData.bandMode.load(), 0, 2);
        const int routing = vo::clampInt (masterData.routing1Band.load(), 0, 3);
        const bool allMuted = lanes[0].mute.load() && lanes[1].mute.load() && lanes[2].mute.load();

        if ((bandMode == 0 && routing != 0) || (bandMode == 1 && laneIndex == 1))
            passDry = ! allMuted;
        else if (bandMode == 1)
            passDry = lanes[1].solo.load() && ! lanes[(size_t) (2 - laneIndex)].solo.load();
    }

    if (passDry)
    {
        muted = false;
        wetProportion = 0.0f;
    }
    else
    {
        wetProportion = data.bypass.load() ? 0.0f : vo::clamp01 (data.mix.load());
    }
}

bool FxEngineMain::takeArrivals() noexcept
{
    auto* arrived = handover.receive();
    if (arrived == nullptr)
        return false;
    vo::Handover<RebuildPackage>::append (pending, arrived);

    // Packages before the last one that replaces all are never applied: back they go.
    RebuildPackage* lastReplacing = nullptr;
    for (auto* p = pending; p != nullptr; p = p->handoverNext)
        if (p->replacesAll)
            lastReplacing = p;
    if (lastReplacing != nullptr && lastReplacing != pending)
    {
        auto* replaced = pending;
        auto* before = pending;
        while (before->handoverNext != lastReplacing)
            before = before->handoverNext;
        before->handoverNext = nullptr;
        pending = lastReplacing;
        handover.giveBack (replaced);
    }

    // A fresh 30 ms fall from the current level (also when a fall is already under way).
    rebuildPending = true;
    fadeRamp.setTargetValue (1.0f);
    fadeRamp.setTargetValue (0.0f);
    return true;
}

void FxEngineMain::applyPackage (RebuildPackage& package) noexcept
{
    std::array<std::unique_ptr<VoFxEngineBase>, maxUnits> next;
    int numNext = 0;

    for (int i = 0; i < package.numIds; ++i)
    {
        if (package.fresh[(size_t) i] != nullptr)
        {
            next[(size_t) numNext++] = std::move (package.fresh[(size_t) i]);
            continue;
        }

        const int id = package.ids[(size_t) i];
        for (int u = 0; u < numUnits; ++u)
        {
            auto& unit = units[(size_t) u];
            if (unit != nullptr && unit->getFxId() == id)
            {
                next[(size_t) numNext++] = std::move (unit);
                break;
            }
        }
    }

    package.numRetired = 0;
    for (int u = 0; u < numUnits; ++u)
        if (units[(size_t) u] != nullptr)
            package.retired[(size_t) package.numRetired++] = std::move (units[(size_t) u]);

    for (int i = 0; i < numNext; ++i)
        units[(size_t) i] = std::move (next[(size_t) i]);
    numUnits = numNext;
}

void FxEngineMain::applyPending() noexcept
{
    if (pending == nullptr)
        return;

    for (auto* p = pending; p != nullptr; p = p->handoverNext)
        applyPackage (*p);
    handover.giveBack (std::exchange (pending, nullptr)); // destroyed on the message side

    updateDryDelay();
    masterData.latencyChanged = true;
}

void FxEngineMain::updateControls() noexcept
{
    // 1..3: mute, pass-dry and mix.
    computeMute();
    mixer.setWetMixProportion (wetProportion);

    // 4: gain, 0..1 -> -12..+12 dB; given only when it moves (a resting lane runs this every
    // block, and the same target again changes nothing).
    if (const float db = 24.0f * vo::clamp01 (data.gain.load()) - 12.0f; db != gainDbSet)
        laneGain.setGainDecibels (gainDbSet = db);

    // 5.
    muteRamp.setTargetValue (muted ? 0.0f : 1.0f);
}

void FxEngineMain::takeUnitRequests() noexcept
{
    // A unit whose latency changed: the engine recomputes the latency, the alignments and
    // the dry delays after this block. A unit that asked for a new engine of itself: its id
    // goes to the message side (a full queue drops it; the message side is never that far
    // behind).
    bool latencyMoved = false;
    for (int u = 0; u < numUnits; ++u)
    {
        auto& unit = *units[(size_t) u];
        latencyMoved = unit.takeLatencyChange() || latencyMoved;
        if (unit.takeRebuildRequest())
        {
            int id = unit.getFxId();
            const bool queued = renewRequests.push (std::move (id));
            juce::ignoreUnused (queued);
        }
    }
    if (latencyMoved)
    {
        updateDryDelay();
        masterData.latencyChanged = true;
    }
}

bool FxEngineMain::restsThroughSilence() noexcept
{
    // The controls as process would set them: a change starts a ramp, and the lane processes.
    updateControls();
    if (pending != nullptr || rebuildPending || handover.hasIncoming())
        return false;
    if (fadeRamp.isSmoothing() || muteRamp.isSmoothing() || laneGain.isSmoothing() || mixer.isRamping())
        return false;
    for (int u = 0; u < numUnits; ++u)
        if (! units[(size_t) u]->staysRestingOnSilence())
            return false;
    return true;
}

void FxEngineMain::restThroughSilence (int numSamples) noexcept
{
    takeUnitRequests();
    for (int u = 0; u < numUnits; ++u)
        units[(size_t) u]->restThroughSilence (numSamples);
    for (int u = 0; u < numUnits; ++u)
        units[(size_t) u]->updateDispSig();
}

void FxEngineMain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    const auto numCh = block.getNumChannels();

    // 1..5.
    updateControls();

    // 6: structure. A package that arrives restarts the fall; the rebuild runs in the first
    // later block that starts below the silent level.
    if (! takeArrivals() && rebuildPending && fadeRamp.getCurrentValue() < silentLevel)
    {
        applyPending();
        rebuildPending = false;
        fadeRamp.setTargetValue (1.0f);
    }

    takeUnitRequests();

    // 7..10. At full wet with no dry delay and no ramp the mix changes nothing: skipped.
    const bool mixerIdle = wetProportion >= 1.0f && ! mixer.isRamping() && mixer.getWetLatency() <= 0.0f;
    if (! mixerIdle)
        mixer.pushDrySamples (block);

    if (alignDelaySamples > 0.0f)
    {
        float* chans[2] {};
        for (size_t ch = 0; ch < numCh && ch < 2; ++ch)
            chans[ch] = block.getChannelPointer (ch);
        alignDelay.process (chans, chans, (int) juce::jmin (numCh, (size_t) 2), (int) n);
    }

    // A unit that rests in silence costs a test of its block (VoFxEngineBase::processOrRest).
    for (int u = 0; u < numUnits; ++u)
        units[(size_t) u]->processOrRest (context);

    if (! mixerIdle)
        mixer.mixWetSamples (block);

    // 11..13.
    vo::applyGain (laneGain, block);

    if (muted || muteRamp.isSmoothing())
        for (size_t i = 0; i < n; ++i)
        {
            const float g = muteRamp.getNextValue();
            for (size_t ch = 0; ch < numCh; ++ch)
                block.getChannelPointer (ch)[i] *= g;
        }

    if (rebuildPending || fadeRamp.isSmoothing())
        for (size_t i = 0; i < n; ++i)
        {
            const float g = fadeRamp.getNextValue();
            for (size_t ch = 0; ch < numCh; ++ch)
                block.getChannelPointer (ch)[i] *= g;
        }

    // 14.
    for (int u = 0; u < numUnits; ++u)
        units[(size_t) u]->updateDispSig();
}

//==============================================================================
void FxEngineMain::handleMessageThreadWork()
{
    const juce::ScopedLock sl (messageLock);

    collectSpent();

    for (int id = 0; renewRequests.pop (id);)
        if (std::find (renewIds.begin(), renewIds.end(), id) == renewIds.end())
            renewIds.push_back (id);

    const bool orderChange = data.orderChanged.load();
    if (! orderChange && renewIds.empty())
        return;

    // A load's package goes out whatever is on its way: it replaces every package the audio
    // thread has not taken yet, which come back here and are destroyed. Other packages wait
    // while the most are out; their flag stays raised, so no request is lost.
    const bool loadDue = orderChange && data.reloadUnits.load();
    if (loadDue)
        packagesInFlight -= handover.dropUntaken();
    else if (packagesInFlight >= maxPackagesInFlight)
        return;

    PackagePtr package;
    bool reload = false;
    if (orderChange)
    {
        data.orderChanged = false;
        reload = data.reloadUnits.exchange (false);
        std::array<int, vo::OrderList::maxItems()> order {};
        const int count = data.fxOrder.read (order.data());
        package = buildPackage (order.data(), count, reload);
    }
    else
    {
        // Only renewals: the lane keeps its order (buildPackage only reads the plan).
        package = buildPackage (planned.data(), (int) planned.size(), false);
    }
    renewIds.clear();

    // An order text written again as it was (an editor storing the empty order of a new
    // project, a rack saving an unchanged order) changes nothing the lane plays: no package,
    // so no fade through the lane. A load always sends one (the lane starts over with it).
    const auto ids = package->ids.begin(), end = ids + package->numIds;
    const bool nothingNew = std::none_of (package->fresh.begin(), package->fresh.end(), [] (const auto& e) { return e != nullptr; });
    if (! reload && nothingNew && std::equal (ids, end, planned.begin(), planned.end()))
        return;
    planned.assign (ids, end);

    package->replacesAll = reload;
    handover.send (std::move (package));
    ++packagesInFlight;
    masterData.breakRest();
}

bool FxEngineMain::messageSideAtRest()
{
    const juce::ScopedLock sl (messageLock);
    return packagesInFlight == 0 && renewIds.empty() && ! data.orderChanged.load();
}

void FxEngineMain::collectSpent()
{
    // Destroys the units that left the lane and the engines of packages never applied.
    packagesInFlight -= handover.collect();
}

FxEngineMain::PackagePtr FxEngineMain::buildPackage (const int* order, int count, bool reload)
{
    auto package = std::make_unique<RebuildPackage>();

    for (int i = 0; i < count && package->numIds < maxUnits; ++i)
    {
        const int id = order[i];
        const auto listed = package->ids.begin() + package->numIds;
        if (std::find (package->ids.begin(), listed, id) != listed)
            continue; // listed twice: one unit

        const bool inLane = std::find (planned.begin(), planned.end(), id) != planned.end();
        const bool renew = std::find (renewIds.begin(), renewIds.end(), id) != renewIds.end();
        if (inLane && ! reload && ! renew)
        {
            package->ids[(size_t) package->numIds++] = id;
            continue;
        }

        auto engine = unitFactory (id, masterTree, masterData);
        if (engine == nullptr)
            continue; // not an effect type: no unit

        if (spec.sampleRate > 0.0)
        {
            engine->prepare (spec);
            engine->reset();
        }
        package->fresh[(size_t) package->numIds] = std::move (engine);
        package->ids[(size_t) package->numIds++] = id;
    }

    return package;
}

std::vector<int> FxEngineMain::getPlannedIds() const
{
    const juce::ScopedLock sl (messageLock);
    return planned;
}
