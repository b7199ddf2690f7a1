// The engine under concurrent change: audio runs on its own thread while the message
// thread (this test's main thread, pumping its message loop so that the engine's timer
// builds and collects units) rewrites lane orders, unit properties and routings and
// replays state loads. The audio thread is under the real-time check the whole time.
#include "EngineTestSupport.h"
#include "RtCheck.h"

#include "engine/EngineMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using vo::test::EngineRig;
using vo::test::ProbeUnit;

namespace
{
constexpr int blockSize = 128;
constexpr int numIds = 12;

int idAt (int i) { return (15 + i % 3) * 1000 + 100 + i; }

TEST (EngineStress, ConcurrentEditsNeverAllocateOnTheAudioThreadOrBreakTheOutput)
{
    EngineRig rig { blockSize };
    auto engine = std::make_unique<EngineMain> (rig.masterTree, rig.md);
    engine->setUnitFactory (&ProbeUnit::create);
    for (int i = 0; i < numIds; ++i)
        rig.probe (idAt (i), i * 7, 0.9f);
    engine->prepare ({ 48000.0, (juce::uint32) blockSize, 2 });

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, nonFinite { 0 }, latencyQueries { 0 };
    vo::test::RtViolations audioViolations;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        vo::test::TestRandom rnd (11);
        double ppq = 0.0;
        while (! stop.load())
        {
            const int n = 1 + rnd.below (blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, 0.5f * rnd.bipolar());

            juce::AudioPlayHead::PositionInfo info;
            info.setIsPlaying (rnd.below (50) != 0);
            ppq = ppq > 8.0 ? 4.0 : ppq + 0.05;
            info.setPpqPosition (ppq);
            info.setBpm (rnd.below (10) == 0 ? std::numeric_limits<double>::quiet_NaN() : 60.0 + rnd.below (200));
            info.setIsLooping (true);
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 8.0 });
            juce::Optional<juce::AudioPlayHead::PositionInfo> position (info);

            auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n);
            vo::test::ScopedRtCheck rt;
            engine->process (juce::dsp::ProcessContextReplacing<float> (block), position);
            // As the processor's block frame does after the engine.
            if (rig.md.latencyChanged.exchange (false))
            {
                engine->getLatency();
                ++latencyQueries;
            }
            const auto v = rt.stop();
            audioViolations.allocations += v.allocations;
            audioViolations.deallocations += v.deallocations;
            audioViolations.locks += v.locks;
            audioViolations.blockingCalls += v.blockingCalls;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        ++nonFinite;
            ++blocks;
        }
    });

    // The message thread.
    vo::test::TestRandom rnd (5);
    const auto end = juce::Time::getMillisecondCounterHiRes() + 3000.0;
    int edits = 0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        switch (rnd.below (7))
        {
            case 0:
            case 1:
            {
                juce::String ids;
                for (int i = 0, count = rnd.below (8); i < count; ++i)
                    ids << (rnd.below (12) == 0 ? 99100 : idAt (rnd.below (numIds))) << " ";
                rig.setOrder (rnd.below (3), ids);
                break;
            }
            case 2:
                rig.unitTree (idAt (rnd.below (numIds))).setProperty (rnd.below (2) == 0 ? "L" : "g",
                                                                    rnd.below (2) == 0 ? (float) rnd.below (300) : rnd.uniform(),
                                                                    nullptr);
                break;
            case 3:
            {
                // A state load: new unit trees, then the reload flags (as the processor's timer).
                const int id = idAt (rnd.below (numIds));
                rig.masterTree.removeChild (rig.masterTree.getChildWithName (VoFxEngineBase::unitTreeId (id)), nullptr);
                rig.probe (id, rnd.below (200), 0.8f);
                for (auto& lane : rig.md.fxData)
                {
                    lane.orderChanged = true;
                    lane.reloadUnits = true;
                }
                engine->outputFadeRequest = true;
                break;
            }
            case 4:
                rig.md.setParamVal (rnd.below (2) == 0 ? "Z_a" : "Z_h", (float) rnd.below (5));
                break;
            case 5:
            {
                // The modulation rack: LFOs come and go (built by the modulation engine's timer).
                juce::String ids;
                for (int i = 0, count = rnd.below (4); i < count; ++i)
                    ids << (10100 + rnd.below (4)) << " ";
                rig.masterTree.setProperty ("Z_b", "MOD:" + ids, nullptr);
                break;
            }
            default:
                rig.md.setParamVal (juce::String ("C_") + (char) ('a' + rnd.below (15)), rnd.uniform());
                break;
        }
        ++edits;
        vo::test::pumpMessages (1 + rnd.below (8));
    }

    stop = true;
    audio.join();

    // Settle: the last requests are built, reach the lanes behind their fades, and what the
    // lanes handed back is destroyed.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Optional<juce::AudioPlayHead::PositionInfo> none;
    const auto processSilence = [&] {
        buffer.clear();
        juce::dsp::AudioBlock<float> block (buffer);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block), none);
    };
    for (int i = 0; i < 100; ++i)
    {
        engine->handleMessageThreadWork();
        processSilence();
    }
    for (int i = 0; i < 100; ++i)
        processSilence();
    engine->handleMessageThreadWork();

    EXPECT_GT (blocks.load(), 1000);
    EXPECT_GT (edits, 100);
    EXPECT_GT (latencyQueries.load(), 10);
    EXPECT_GT (ProbeUnit::constructed.load(), 50) << "units were built and replaced";
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_EQ (audioViolations.allocations, 0);
    EXPECT_EQ (audioViolations.deallocations, 0);
    EXPECT_EQ (audioViolations.locks, 0);
    EXPECT_EQ (audioViolations.blockingCalls, 0);

    // Every engine that left a lane was destroyed; the lanes hold what their plans say.
    int live = 0;
    for (int k = 0; k < 3; ++k)
    {
        auto& lane = engine->getLane (k);
        std::vector<int> ids;
        for (int i = 0; i < lane.getNumUnits(); ++i)
            ids.push_back (lane.getUnit (i)->getFxId());
        EXPECT_EQ (ids, lane.getPlannedIds()) << "lane " << k;
        live += lane.getNumUnits();
    }
    EXPECT_EQ (ProbeUnit::constructed.load() - ProbeUnit::destroyed.load(), live);

    engine.reset();
    EXPECT_EQ (ProbeUnit::constructed.load(), ProbeUnit::destroyed.load());
}
} // namespace
