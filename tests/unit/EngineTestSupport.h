#pragma once

// Around the lanes and the engine in a test: a probe unit whose latency, gain and
// counters the tests control, the factory that builds it, and a rig with the hub, the
// master tree and the scratch slots.
#include "DataModelTestSupport.h"
#include "FxTestRig.h"
#include "engine/FxEngineMain.h"
#include "modulation/ModSourceRegistry.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace vo::test
{
// Unit of the tests: delays its block by "L" samples (its reported latency, announced to the
// lane when it changes) and scales it by "g" (default 1). Counts constructions, destructions, resets and loop restarts.
class ProbeUnit : public VoFxEngineBase
{
public:
    static constexpr int maxLatency = 8192;

    static inline std::atomic<int> constructed { 0 }, destroyed { 0 }, resets { 0 };

    ProbeUnit (int unitId, juce::ValueTree& masterTree, MasterData& md) : VoFxEngineBase (unitId, masterTree, md)
    {
        ++constructed;
        loadUnitStateFromVt (unitVt);
    }

    ~ProbeUnit() override { ++destroyed; }

    void prepare (const juce::dsp::ProcessSpec& s) override
    {
        prepareBase (s);
        ring.assign ((size_t) (maxLatency + 1) * 2, 0.0f);
        pos = 0;
    }

    void reset() override
    {
        ++resets;
        std::fill (ring.begin(), ring.end(), 0.0f);
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        auto& block = context.getOutputBlock();
        const int d = latency.load();
        const float g = gain.load();
        const int len = maxLatency + 1;
        int p = pos;
        for (size_t ch = 0; ch < juce::jmin<size_t> (2, block.getNumChannels()); ++ch)
        {
            auto* x = block.getChannelPointer (ch);
            auto* r = ring.data() + ch * (size_t) len;
            p = pos;
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                r[p] = x[i];
                x[i] = g * r[(p - d + len) % len];
                p = (p + 1) % len;
            }
        }
        pos = p;

        // As a delay whose line has grown too short: the request comes from the audio thread.
        if (askForNewEngine.exchange (false))
            requestRebuild();
    }

    int getNumLatency() override { return latency.load(); }

    void setParamVal (const juce::String& name, float value) override
    {
        if (name == "L")
        {
            latency = juce::jlimit (0, maxLatency, (int) value);
            latencyMayHaveChanged();
        }
        else if (name == "g")
            gain = value;
        else if (name == "R")
            askForNewEngine = value > 0.5f; // the next block asks its lane for a new engine
    }

    static void resetCounters()
    {
        constructed = 0;
        destroyed = 0;
        resets = 0;
    }

    // The factory: every effect type code (10..51) gives a probe, anything else nothing.
    static std::unique_ptr<VoFxEngineBase> create (int fxId, juce::ValueTree& tree, MasterData& md)
    {
        if (! FxUnitRegistry::isValidType (FxUnitRegistry::typeOf (fxId)))
            return {};
        return std::make_unique<ProbeUnit> (fxId, tree, md);
    }

private:
    std::atomic<int> latency { 0 };
    std::atomic<float> gain { 1.0f };
    std::atomic<bool> askForNewEngine { false };
    std::vector<float> ring;
    int pos = 0;
};

// Modulation source of the tests (type 91): counts resets and loop restarts.
class LoopProbeSource : public VoModEngineBase
{
public:
    static constexpr int typeCode = 91;
    static inline std::atomic<int> resets { 0 }, loopRestarts { 0 };

    using VoModEngineBase::VoModEngineBase;

    void reset() override { ++resets; }
    void loopBackToStart() override { ++loopRestarts; }

    static ModSourceRegistry registry()
    {
        auto r = ModSourceRegistry::builtIn();
        r.add (typeCode, &ModSourceRegistry::make<LoopProbeSource>);
        return r;
    }
};

// Hub bound to its master tree, with scratch slots, as the processor sets them up.
struct EngineRig : FxTestRig
{
    explicit EngineRig (int maxBlock = 512)
    {
        md.bindMasterTree (masterTree);
        prepareScratch (maxBlock);
        // The processor's initial pass sets the lanes to their parameter defaults.
        for (auto& lane : md.fxData)
            lane.gain = 0.5f;
        ProbeUnit::resetCounters();
    }

    // A unit tree with the given probe settings.
    void probe (int fxId, int latency, float gain = 1.0f)
    {
        auto t = unitTree (fxId);
        t.setProperty ("L", latency, nullptr);
        t.setProperty ("g", gain, nullptr);
    }

    // Writes a lane's order text as the rack does.
    void setOrder (int lane, const juce::String& ids) { masterTree.setProperty ("Z_c" + juce::String (lane), "FX:" + ids, nullptr); }
};

inline float dbOf (float gain) { return 20.0f * std::log10 (std::abs (gain)); }
} // namespace vo::test
