#include "ModTestSupport.h"
#include "RtCheck.h"

#include "engine/CalcUtils.h"
#include "modulation/ModEngineMain.h"
#include "modulation/VoLfoEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// What the probe sources saw; reset by every test.
struct ProbeLog
{
    std::atomic<int> constructed { 0 }, destroyed { 0 }, onAudioThread { 0 };
    std::atomic<std::thread::id> audioThread {};
    std::array<std::atomic<int>, 64> runOrder {};
    std::atomic<int> runCount { 0 };

    void clearRuns() { runCount = 0; }
    std::vector<int> runs() const
    {
        std::vector<int> ids;
        for (int i = 0; i < std::min (runCount.load(), 64); ++i)
            ids.push_back (runOrder[(size_t) i].load());
        return ids;
    }
};

ProbeLog probeLog;

// A test source of type 90. Block k renders out[i] = 1000 k + i + 1; "a" is its power,
// "c" the id of a bus entry it reads while it runs (kept in `seen`), "b" a value it keeps.
class ProbeSource : public VoModEngineBase
{
public:
    static constexpr int typeCode = 90;

    ProbeSource (int id, juce::ValueTree& tree, MasterData& md, const SharedTablesHandle& t)
        : VoModEngineBase (id, tree, md, t)
    {
        ++probeLog.constructed;
        noteThread();
    }

    ~ProbeSource() override
    {
        ++probeLog.destroyed;
        noteThread();
    }

    void setParamVal (const juce::String& name, float value) override
    {
        if (name == "a")
            power = vo::isOn (value);
        else if (name == "b")
            stored = value;
        else if (name == "c")
            watched = (int) value;
    }

    void prepare (const juce::dsp::ProcessSpec& s) override
    {
        VoModEngineBase::prepare (s);
        prepareSliders();
        prepareBlk ((int) s.maximumBlockSize, 1);
        ++prepareCount;
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        const int at = probeLog.runCount++;
        if (at < 64)
            probeLog.runOrder[(size_t) at] = modId;

        seen = masterData.modSigMap.get (watched);
        const int n = renderLength (context);
        if (! power)
        {
            publishOff (n);
            return;
        }
        for (int i = 0; i < n; ++i)
            outBlock.setSample (0, i, (float) (1000 * blocks + i + 1));
        ++blocks;
        publishRendered (modId, n);
    }

    void reset() override { ++resetCount; }

    bool power = true;
    float stored = 0.0f, seen = 0.0f;
    int watched = 0, blocks = 0, prepareCount = 0, resetCount = 0;

private:
    static void noteThread()
    {
        if (std::this_thread::get_id() == probeLog.audioThread.load())
            ++probeLog.onAudioThread;
    }
};

ModSourceRegistry registryWithProbe()
{
    auto registry = ModSourceRegistry::builtIn();
    registry.add (ProbeSource::typeCode, &ModSourceRegistry::make<ProbeSource>);
    return registry;
}

constexpr int probe1 = 90100, probe2 = 90101, probe3 = 90102, lfo1 = 10100;

class ModEngineTest : public ::testing::Test, protected vo::test::ModRig
{
protected:
    void SetUp() override
    {
        probeLog.constructed = probeLog.destroyed = probeLog.onAudioThread = 0;
        probeLog.audioThread = std::thread::id {};
        probeLog.clearRuns();
        engine = std::make_unique<ModEngineMain> (tree, data(), tables, registry);
        engine->prepare ({ 48000.0, 512, 2 });
    }

    // Publishes a rack order and lets the message side build the package, as the rack's
    // flag and the engine's timer do.
    void setOrder (std::vector<int> ids, bool reload = false)
    {
        data().modSrcData.modOrder.write (ids.data(), (int) ids.size());
        data().modSrcData.modChainChanged = true;
        if (reload)
            data().modSrcData.modReload = true;
        engine->updateModChain();
    }

    std::vector<int> liveIds() const
    {
        std::vector<int> ids;
        for (const auto& s : engine->getSources())
            if (s != nullptr)
                ids.push_back (s->getModId());
        return ids;
    }

    ProbeSource* probe (int id) const
    {
        for (const auto& s : engine->getSources())
            if (s != nullptr && s->getModId() == id)
                return dynamic_cast<ProbeSource*> (s.get());
        return nullptr;
    }

    float bus (int id) const { return hub->modSigMap.get (id); }

    ModSourceRegistry registry = registryWithProbe();
    std::unique_ptr<ModEngineMain> engine;
};
} // namespace

// The bus carries the sample at index min(max(n - 1, 0), 35) of an n-sample block; a block
// of 0 samples publishes index 0, left from the block before.
TEST_F (ModEngineTest, PublishesTheSampleAtIndexMinOfLastAnd35)
{
    setOrder ({ probe1 });

    struct Case { int n; float expected; };
    // Block k renders 1000 k + i + 1.
    const Case cases[] = { { 1, 1.0f }, { 2, 1002.0f }, { 17, 2017.0f }, { 36, 3036.0f },
                           { 37, 4036.0f }, { 64, 5036.0f }, { 512, 6036.0f }, { 0, 6001.0f } };
    for (const auto& c : cases)
    {
        engine->process (c.n);
        EXPECT_EQ (bus (probe1), c.expected) << "block of " << c.n;
        EXPECT_EQ (hub->blockLen.load(), c.n);
    }
}

TEST_F (ModEngineTest, SwitchedOffSourcePublishesZeroAndASilentBlock)
{
    vo::test::setSourceProps (tree, probe1, { { "a", 1 } });
    setOrder ({ probe1 });
    engine->process (64);
    ASSERT_GT (bus (probe1), 0.0f);

    tree.getChildWithName ("M" + juce::String (probe1)).setProperty ("a", 0, nullptr);
    engine->process (64);
    EXPECT_EQ (bus (probe1), 0.0f);
    const auto& out = probe (probe1)->getOutBlock();
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f);
}

TEST_F (ModEngineTest, MacrosArePublishedEveryBlockWithoutSources)
{
    for (int block = 0; block < 3; ++block)
    {
        for (int m = 0; m < MasterData::numMacros; ++m)
            hub->macroVals[(size_t) m] = 0.1f * (float) m + 0.05f * (float) block;
        engine->process (block == 1 ? 0 : 128);
        for (int m = 0; m < MasterData::numMacros; ++m)
            EXPECT_FLOAT_EQ (bus (20100 + m), 0.1f * (float) m + 0.05f * (float) block);
    }
    EXPECT_TRUE (engine->getSources().empty());
    EXPECT_FALSE (hub->modPolarityMap.contains (20100)) << "macros have no polarity entry";
}

// New sources run after all older ones; removing or moving a source in the rack leaves the
// others' run order alone.
TEST_F (ModEngineTest, RunOrderIsCreationOrder)
{
    auto runOrder = [this] {
        probeLog.clearRuns();
        engine->process (32);
        return probeLog.runs();
    };

    setOrder ({ probe1, probe2 });
    EXPECT_EQ (runOrder(), (std::vector<int> { probe1, probe2 }));

    setOrder ({ probe3, probe1, probe2 });
    EXPECT_EQ (runOrder(), (std::vector<int> { probe1, probe2, probe3 })) << "a new source runs last";

    setOrder ({ probe2, probe3, probe1 });
    EXPECT_EQ (runOrder(), (std::vector<int> { probe1, probe2, probe3 })) << "moving changes only the rack";

    setOrder ({ probe3, probe2 });
    EXPECT_EQ (runOrder(), (std::vector<int> { probe2, probe3 }));

    setOrder ({ probe1, probe3, probe2 });
    EXPECT_EQ (runOrder(), (std::vector<int> { probe2, probe3, probe1 })) << "a re-added id is a new source";
}

// A source reading a source that runs later gets that source's value from the block before;
// one that runs earlier is current.
TEST_F (ModEngineTest, ReadingALaterSourceLagsOneBlock)
{
    vo::test::setSourceProps (tree, probe1, { { "c", probe2 } });
    vo::test::setSourceProps (tree, probe2, { { "c", probe1 } });
    setOrder ({ probe1 });
    engine->process (8);
    setOrder ({ probe2, probe1 }); // probe2's place in the rack does not make it run first
    engine->process (8);
    ASSERT_EQ (liveIds(), (std::vector<int> { probe1, probe2 }));

    engine->process (8);
    EXPECT_EQ (probe (probe2)->seen, 2008.0f) << "probe1 ran before it in the same block";
    EXPECT_EQ (probe (probe1)->seen, 8.0f) << "probe2's value from the block before";
}

// Ids without an engine create nothing; an id listed twice creates one source; an id that
// is already live is not rebuilt.
TEST_F (ModEngineTest, RegistrySkipsTypesWithoutEngineAndRepeats)
{
    setOrder ({ 12100, 20100, 25100, 0, -5, 99100, lfo1, lfo1, probe1 });
    EXPECT_EQ (liveIds(), std::vector<int> {}) << "nothing changes before the audio block";
    engine->process (16);
    EXPECT_EQ (liveIds(), (std::vector<int> { lfo1, probe1 }));
    EXPECT_NE (dynamic_cast<VoLfoEngine*> (engine->getSources()[0].get()), nullptr);

    const int built = probeLog.constructed;
    setOrder ({ probe1, lfo1 });
    engine->process (16);
    EXPECT_EQ (probeLog.constructed.load(), built);
    EXPECT_EQ (liveIds(), (std::vector<int> { lfo1, probe1 }));
}

// A new source arrives loaded from its tree and prepared with the engine's spec; later
// property changes reach it through the tree.
TEST_F (ModEngineTest, NewSourcesArriveLoadedAndPrepared)
{
    vo::test::setSourceProps (tree, probe1, { { "b", 0.25f }, { "zz", "view state" } });
    setOrder ({ probe1, probe2 });
    engine->process (512);

    auto* p = probe (probe1);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->stored, 0.25f);
    EXPECT_EQ (p->prepareCount, 1);
    EXPECT_EQ (p->getOutBlock().getNumSamples(), 512u);
    EXPECT_EQ (bus (probe2), 36.0f) << "a source without a tree runs with its defaults";
    // ... in a tree of its own, made empty for it: what an editor writes there later reaches it.
    auto made = tree.getChildWithName ("M" + juce::String (probe2));
    ASSERT_TRUE (made.isValid());
    EXPECT_EQ (made.getNumProperties(), 0);
    made.setProperty ("b", 0.5f, nullptr);
    EXPECT_EQ (probe (probe2)->stored, 0.5f);

    tree.getChildWithName ("M90100").setProperty ("b", "0.75abc", nullptr);
    EXPECT_EQ (p->stored, 0.75f);
    tree.getChildWithName ("M90100").setProperty ("b", "text", nullptr);
    EXPECT_EQ (p->stored, 0.0f);
}

// After a state load every source is rebuilt from its tree, even when no id changed; the
// replaced sources are destroyed on the message thread once the audio thread gave them back.
TEST_F (ModEngineTest, ReloadRebuildsEverySourceFromItsTree)
{
    setOrder ({ probe2, probe1 });
    engine->process (16);
    const auto* before = probe (probe1);

    vo::test::setSourceProps (tree, probe1, { { "b", 0.5f } });
    data().modSrcData.modReload = true;
    engine->updateModChain();
    EXPECT_FALSE (data().modSrcData.modReload.load());
    EXPECT_EQ (probeLog.destroyed.load(), 0);

    engine->process (16);
    EXPECT_EQ (liveIds(), (std::vector<int> { probe2, probe1 })) << "rebuilt in the rack's order";
    EXPECT_NE (probe (probe1), before);
    EXPECT_EQ (probe (probe1)->stored, 0.5f);
    EXPECT_EQ (probeLog.constructed.load(), 4);

    engine->updateModChain();
    EXPECT_EQ (probeLog.destroyed.load(), 2);
}

// prepare re-prepares every source, also one still on its way to the audio thread, and
// leaves the block length at 0 until the next block; reset resets every source.
TEST_F (ModEngineTest, PrepareAndResetReachEverySource)
{
    setOrder ({ probe1 });
    engine->process (64);
    setOrder ({ probe1, probe2 }); // probe2 waits in the queue

    engine->prepare ({ 44100.0, 256, 2 });
    EXPECT_EQ (hub->blockLen.load(), 0);
    engine->process (256);
    EXPECT_EQ (probe (probe1)->prepareCount, 2);
    EXPECT_EQ (probe (probe2)->prepareCount, 2);
    EXPECT_EQ (probe (probe2)->getOutBlock().getNumSamples(), 256u);

    engine->reset();
    EXPECT_EQ (hub->blockLen.load(), 0);
    EXPECT_EQ (probe (probe1)->resetCount, 2);
    EXPECT_EQ (probe (probe2)->resetCount, 2);
}

// Nothing is built or destroyed on the audio thread while the rack changes under a running
// audio thread; the live set ends as the last order.
TEST_F (ModEngineTest, SourcesAreBuiltAndDestroyedOffTheAudioThread)
{
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<long> violations { 0 };
    std::thread audio ([&] {
        probeLog.audioThread = std::this_thread::get_id();
        while (running.load())
        {
            vo::test::ScopedRtCheck check;
            engine->process (64);
            violations += check.stop().total();
            ++blocks;
        }
    });
    while (probeLog.audioThread.load() == std::thread::id {})
        std::this_thread::yield();

    const std::vector<std::vector<int>> orders = {
        { probe1 }, { probe1, probe2 }, { probe3 }, { probe2, probe1, lfo1 }, {}, { probe3, probe1 },
    };
    for (int round = 0; round < 42; ++round)
    {
        setOrder (orders[(size_t) round % orders.size()], round % 7 == 3);
        const int target = blocks.load() + 2;
        while (blocks.load() < target)
            std::this_thread::yield();
        engine->updateModChain();
    }
    running = false;
    audio.join();
    probeLog.audioThread = std::thread::id {};

    for (int settle = 0; settle < 2; ++settle)
    {
        engine->process (64);
        engine->updateModChain();
    }
    EXPECT_EQ (probeLog.onAudioThread.load(), 0);
    EXPECT_EQ (violations.load(), 0) << "allocations, locks or waits in the audio block";
    EXPECT_GT (probeLog.constructed.load(), 10);
    EXPECT_EQ (liveIds(), (std::vector<int> { probe3, probe1 }));
    EXPECT_EQ (probeLog.constructed - probeLog.destroyed, 2) << "only the live sources exist";
}

// The blocks that swap packages in and out, ordinary blocks, empty blocks and reset
// neither allocate, free, lock nor wait.
TEST_F (ModEngineTest, AudioThreadCallsAreRealTimeSafe)
{
    vo::test::setSourceProps (tree, lfo1, { { "b", 1 }, { "f1", probe1 }, { "f2", 30 } });
    hub->isPlaying = true;

    auto checkedBlocks = [this] (std::initializer_list<int> sizes) {
        vo::test::ScopedRtCheck check;
        for (int n : sizes)
            engine->process (n);
        engine->reset();
        engine->syncToHost (1.5f, true);
        engine->loopBackToStart();
        return check.stop();
    };

    setOrder ({ lfo1, probe1, probe2 });
    auto counts = checkedBlocks ({ 512, 64, 0, 37, 1 });
    EXPECT_EQ (counts.total(), 0) << counts.allocations << " allocations, " << counts.deallocations
                                  << " frees, " << counts.locks << " locks";

    setOrder ({ probe2 }, true); // removes the LFO and probe1, rebuilds probe2
    counts = checkedBlocks ({ 128, 128 });
    EXPECT_EQ (counts.total(), 0);
    engine->updateModChain();
    EXPECT_EQ (probeLog.destroyed.load(), 2) << "both old probes, on the message thread";
}

// Without audio blocks at most four packages wait; the flag stays raised and the latest
// order is built once the audio thread has taken them.
TEST_F (ModEngineTest, PackagesWaitForTheAudioThread)
{
    for (int i = 0; i < 6; ++i)
        setOrder ({ i < 5 ? probe1 + i % 2 : probe3 });
    EXPECT_TRUE (data().modSrcData.modChainChanged.load());

    engine->process (32);
    engine->updateModChain();
    EXPECT_FALSE (data().modSrcData.modChainChanged.load());
    engine->process (32);
    EXPECT_EQ (liveIds(), (std::vector<int> { probe3 }));
}

// A load's package (every source rebuilt) goes out however many packages wait, and replaces
// those the audio thread has not taken: the next block runs the last load's sources, and the
// sources built for the loads before it are destroyed on the message side.
TEST_F (ModEngineTest, ALoadReplacesThePackagesNotTakenYet)
{
    for (int i = 0; i < 4; ++i)
        setOrder ({ i % 2 == 0 ? probe1 : probe2 });
    for (int i = 0; i < 5; ++i)
        setOrder ({ i % 2 == 0 ? probe1 : probe2, probe3 }, true);
    EXPECT_FALSE (data().modSrcData.modReload.load());
    EXPECT_FALSE (data().modSrcData.modChainChanged.load());
    EXPECT_EQ (probeLog.constructed.load(), 4 + 5 * 2);
    EXPECT_EQ (probeLog.destroyed.load(), 4 + 4 * 2);

    engine->process (32);
    EXPECT_EQ (liveIds(), (std::vector<int> { probe1, probe3 }));
    engine->updateModChain();
    EXPECT_EQ (probeLog.constructed.load() - probeLog.destroyed.load(), 2);
}

// The whole path: the rack order "Z_b" in the master tree, the rack's delayed flag and the
// engine's own timer.
TEST_F (ModEngineTest, RackOrderPropertyReachesTheAudioThread)
{
    tree.setProperty ("Z_b", "MOD:10100 90100", nullptr);
    vo::test::pumpMessages (300);
    engine->process (64);
    EXPECT_EQ (liveIds(), (std::vector<int> { lfo1, probe1 }));
}

//==============================================================================
namespace
{
// The smallest modulatable unit: one value with three slots; it writes the modulation
// offset of its knob k = 0 under unit id x 100, as the unit base does.
struct SlotUnit
{
    static constexpr int unitId = 1103;
    MyParam<float> amount { 0.2f };

    float modulatedValue (MasterData& md) const
    {
        float sum = 0.0f;
        CalcUtils::modSigHandler (sum, md.modSigMap, amount);
        md.fxDispSigMap.set (unitId * 100 + 0, sum);
        return vo::clamp01 (amount.value.load() + sum);
    }
};
} // namespace

// An LFO's bus value reaches a unit parameter through its slot, block by block.
TEST_F (ModEngineTest, LfoModulatesAUnitParameterThroughItsSlot)
{
    vo::test::setSourceProps (tree, lfo1, { { "d", 13 }, { "e", 13 }, { "f0", 1.0f } }); // 20 Hz ramp
    setOrder ({ lfo1 });

    SlotUnit unit;
    unit.amount.handleParamVals ("x1", (float) lfo1);
    unit.amount.handleParamVals ("x2", 50.0f);

    engine->process (64);
    engine->reset(); // the level is at full from here on
    std::vector<float> values;
    for (int block = 0; block < 40; ++block)
    {
        engine->process (64);
        const auto* lfo = dynamic_cast<const VoLfoEngine*> (engine->getSources()[0].get());
        const float lfoValue = lfo->getOutBlock().getSample (0, 35);
        ASSERT_EQ (bus (lfo1), lfoValue);

        const float value = unit.modulatedValue (*hub);
        EXPECT_NEAR (value, juce::jlimit (0.0f, 1.0f, 0.2f + 0.5f * lfoValue), 1.0e-6f);
        EXPECT_NEAR (hub->fxDispSigMap.get (SlotUnit::unitId * 100), 0.5f * lfoValue, 1.0e-6f);
        values.push_back (value);
    }

    // 20 Hz over 40 blocks of 64 samples at 48 kHz: more than one cycle, so the value moves
    // through the whole modulated range.
    const auto [lo, hi] = std::minmax_element (values.begin(), values.end());
    EXPECT_LT (*lo, 0.25f);
    EXPECT_GT (*hi, 0.65f);
}
