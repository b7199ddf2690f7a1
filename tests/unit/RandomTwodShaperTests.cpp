/*
 * Checks that the random, 2-D LFO and shaper modulation sources run their audio-thread work
 * without allocations, frees, locks or waits, and put out only finite samples and bus values. The
 * fixture builds each engine with all four knob pairs driven at full depth by a bus value that
 * changes every block. It then runs a fixed run of block sizes under a ScopedRtCheck, once stopped
 * and once playing, followed by a reset, host sync, loop jump and one more block. The shaper test
 * also hands over a new point list before each checked run. The last test checks which engine
 * types the built-in registry creates.
 */
#include "ModTestSupport.h"
#include "RtCheck.h"

#include "modulation/ModEngineMain.h"
#include "modulation/ModShaperHandler.h"
#include "modulation/VoRndEngine.h"
#include "modulation/VoShaperEngine.h"
#include "modulation/VoTwodLfoEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class RealTimeSourcesTest : public ::testing::Test, protected vo::test::ModRig
{
protected:
    // Every knob of the source modulated by the bus entry 30000 at full depth, which moves
    // while the source runs.
    static constexpr int busSource = 30000;

    template <typename Engine>
    std::unique_ptr<Engine> make (int id, vo::test::Props props)
    {
        vo::test::setSourceProps (tree, id, props);
        // For each letter, "<letter>1" names the bus entry as the modulating source and
        // "<letter>2" sets the depth, so "d1" = 30000 and "d2" = 100.
        for (const char* knob : { "d", "e", "f", "g" })
        {
            vo::test::setSourceProps (tree, id, { { (juce::String (knob) + "1").toRawUTF8(), busSource } });
            vo::test::setSourceProps (tree, id, { { (juce::String (knob) + "2").toRawUTF8(), 100 } });
        }
        auto engine = std::make_unique<Engine> (id, tree, data(), tables);
        engine->loadUnitStateFromVt (engine->getUnitTree());
        engine->prepare ({ 44100.0, 512, 1 });
        return engine;
    }

    // Blocks of several sizes, a reset, host alignment and a loop jump, all armed; returns
    // what the check counted. Every rendered sample and bus value must be finite.
    void checkAudioThread (VoModEngineBase& engine, std::initializer_list<int> busIds, const std::function<void()>& between = {})
    {
        // The sizes include an empty block and the odd lengths 37 and 1; the largest is the
        // prepared 512.
        const int sizes[] = { 512, 64, 0, 37, 1, 300, 512 };
        int round = 0;
        for (bool playing : { false, true })
        {
            hub->isPlaying = playing;
            // The between callback runs before the check starts, so its own allocations are not
            // counted.
            if (between)
                between();

            vo::test::ScopedRtCheck check;
            for (int n : sizes)
            {
                // Round 1 sets sin(1) × 0.9 ≈ 0.757; the value stays within ±0.9 and differs every
                // block. The song position advances 0.37 quarter notes per block.
                hub->modSigMap.set (busSource, std::sin ((float) ++round) * 0.9f);
                hub->ppqPos = (float) round * 0.37f;
                vo::test::runBlock (engine, n);
                engine.updateDispSig();
                for (size_t ch = 0; ch < engine.getOutBlock().getNumChannels(); ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (std::isfinite (engine.getOutBlock().getSample ((int) ch, i))) << engine.getModId();
                for (int id : busIds)
                    ASSERT_TRUE (std::isfinite (hub->modSigMap.get (id)));
            }
            // Reset, host sync and the loop jump run inside the check, so they are held to the
            // same no-allocation, no-lock rule.
            engine.reset();
            engine.syncToHost (3.25f, true);
            engine.loopBackToStart();
            vo::test::runBlock (engine, 128);

            const auto counts = check.stop();
            EXPECT_EQ (counts.total(), 0) << engine.getModId() << ": " << counts.allocations << " allocations, "
                                          << counts.deallocations << " frees, " << counts.locks << " locks, "
                                          << counts.blockingCalls << " waits";
        }
    }
};
} // namespace

TEST_F (RealTimeSourcesTest, RandomSource)
{
    for (const vo::test::Props props : { vo::test::Props { { "d", 1 }, { "c", 1 } }, vo::test::Props { { "b", 1 }, { "f0", 0.6f } } })
    {
        auto engine = make<VoRndEngine> (13100, props);
        checkAudioThread (*engine, { 13100 });
    }
}

TEST_F (RealTimeSourcesTest, TwodLfo)
{
    for (int figure = 0; figure <= 7; ++figure)
    {
        // Figures 0 to 7, with "b" alternating between 0 and 1; both bus entries 11100 and 12100
        // must stay finite.
        auto engine = make<VoTwodLfoEngine> (11100, { { "c", figure }, { "b", figure % 2 } });
        checkAudioThread (*engine, { 11100, 12100 });
    }
}

// The shaper also takes a handed-over list inside the checked blocks.
TEST_F (RealTimeSourcesTest, ShaperWithHandOffs)
{
    auto unit = vo::test::setSourceProps (tree, 19100, {});
    ModShaperHandler::checkEditorTree ("edtrvt", unit);
    auto editor = unit.getChildWithName ("edtrvt");
    editor.setProperty ("S1", "0,0,1", nullptr);
    editor.setProperty ("S2", "0.3,1,-0.7", nullptr);
    editor.setProperty ("S3", "0.6,0.2,0.4", nullptr);
    editor.setProperty ("S4", "-1.,-1.,-1.", nullptr);

    auto engine = make<VoShaperEngine> (19100, { { "c", 1 }, { "b", 1 } });
    // The assertion requires three points to be read from this editor tree.
    ASSERT_EQ (engine->getNumPoints(), 3);

    juce::Random random (5);
    checkAudioThread (*engine, { 19100 }, [&] {
        // Adding at most 0.005 per step over 200 points keeps x within 1.0. The second value lies
        // in 0..1 and the third in -1..1.
        std::vector<vo::ShaperPoint> points (200);
        float x = 0.0f;
        for (auto& p : points)
            p = { x += random.nextFloat() * 0.005f, random.nextFloat(), random.nextFloat() * 2.0f - 1.0f };
        // The list is handed over outside the check, and the engine must take it during the
        // checked blocks without allocating.
        ModShaperHandler::handOver (*hub, 19100, editor, points.data(), (int) points.size());
    });
    EXPECT_EQ (engine->getNumPoints(), 200) << "the handed-over list was taken";
}

// The new sources are registered with the modulation engine; type 12 (the 2-D LFO's Y
// output) has no engine of its own.
TEST_F (RealTimeSourcesTest, RegistryBuildsTheNewSources)
{
    const auto& registry = ModSourceRegistry::builtIn();
    EXPECT_NE (dynamic_cast<VoTwodLfoEngine*> (registry.create (11100, tree, data(), tables).get()), nullptr);
    EXPECT_NE (dynamic_cast<VoRndEngine*> (registry.create (13101, tree, data(), tables).get()), nullptr);
    EXPECT_NE (dynamic_cast<VoShaperEngine*> (registry.create (19103, tree, data(), tables).get()), nullptr);
    // Type 12, the 2-D LFO's second output, is written by the 11100 engine and has no engine of
    // its own.
    EXPECT_FALSE (registry.hasEngine (12100));
}
