// The engine: routing per band mode, latency and alignment, the output fade after a load
// request, and the host transport.
#include "EngineTestSupport.h"
#include "RtCheck.h"
#include "SignalTestUtils.h"

#include "engine/EngineMain.h"

#include <gtest/gtest.h>

#include <limits>

using vo::test::EngineRig;
using vo::test::LoopProbeSource;
using vo::test::ProbeUnit;

namespace
{
using Position = juce::Optional<juce::AudioPlayHead::PositionInfo>;

Position playing (double ppq, double bpm = 120.0, bool looping = false, double loopStart = 0.0, double loopEnd = 0.0)
{
    juce::AudioPlayHead::PositionInfo p;
    p.setIsPlaying (true);
    p.setPpqPosition (ppq);
    p.setBpm (bpm);
    p.setIsLooping (looping);
    if (looping)
        p.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopEnd });
    return p;
}

class EngineTest : public ::testing::Test
{
protected:
    EngineTest() { engine.setUnitFactory (&ProbeUnit::create); }

    void TearDown() override { EXPECT_EQ (violations.total(), 0) << "the audio thread allocated, locked or waited"; }

    void prepare (double rate = 44100.0, int block = 256)
    {
        sampleRate = rate;
        blockSize = block;
        rig.prepareScratch (block);
        engine.prepare ({ rate, (juce::uint32) block, 2 });
    }

    // Puts probe units into the lanes (latency and gain per lane; an empty lane for gain < 0)
    // and installs them at once (as after a prepare).
    void setLanes (std::array<int, 3> latency, std::array<float, 3> gain = { 1.0f, 1.0f, 1.0f })
    {
        for (int k = 0; k < 3; ++k)
        {
            const int id = 15100 + k;
            rig.probe (id, latency[(size_t) k], gain[(size_t) k]);
            rig.setOrder (k, gain[(size_t) k] < 0.0f ? juce::String() : juce::String (id));
        }
        engine.handleMessageThreadWork();
        prepare (sampleRate, blockSize);
    }

    // Runs a mono signal through the engine (both channels) in blocks; returns channel 0.
    std::vector<float> run (const std::vector<float>& x, Position position = {})
    {
        std::vector<float> out (x.size());
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
        {
            const int len = (int) std::min ((size_t) blockSize, x.size() - pos);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, x.data() + pos, len);
            auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) len);
            {
                vo::test::ScopedRtCheck rt;
                engine.process (juce::dsp::ProcessContextReplacing<float> (block), position);
                const auto v = rt.stop();
                violations.allocations += v.allocations;
                violations.locks += v.locks;
                violations.blockingCalls += v.blockingCalls;
            }
            std::copy_n (buffer.getReadPointer (0), len, out.begin() + (long) pos);
        }
        return out;
    }

    std::vector<float> settleAndMeasureImpulse (int length)
    {
        run (std::vector<float> (8192, 0.0f));
        std::vector<float> x ((size_t) length, 0.0f);
        x[0] = 1.0f;
        return run (x);
    }

    // Puts `count` probe sources into the modulation rack (installed by the next block).
    void setSources (int count)
    {
        LoopProbeSource::resets = 0;
        LoopProbeSource::loopRestarts = 0;
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back (LoopProbeSource::typeCode * 1000 + 100 + i);
        auto& rack = rig.md.modSrcData;
        rack.modOrder.write (ids.data(), (int) ids.size());
        rack.modChainChanged = true;
        engine.getModEngine().updateModChain();
        run (std::vector<float> (256, 0.0f));
        ASSERT_EQ ((int) engine.getModEngine().getSources().size(), count);
    }

    void setRouting (int bandMode, int routing)
    {
        rig.md.bandMode = bandMode;
        rig.md.routing1Band = routing;
        rig.md.routing2Band = routing;
    }

    EngineRig rig { 1024 };
    EngineMain engine { rig.masterTree, rig.md, LoopProbeSource::registry() };
    double sampleRate = 44100.0;
    int blockSize = 256;
    vo::test::RtViolations violations;
};

//==============================================================================
// Empty lanes at their defaults: every routing's magnitude response is flat at its gain.
TEST_F (EngineTest, EmptyLanesGiveEachRoutingsFlatGain)
{
    const struct { int bandMode, routing; double gain; bool identity; } cases[] = {
        { 0, 0, 3.0 * 0.34641016, false }, // about 1.0392
        { 0, 1, 1.0, true },
        { 0, 2, 1.0, true },
        { 0, 3, 1.0, true },
        { 1, 0, 0.96, false },
        { 1, 1, 0.96, false },
        { 2, 0, 0.96, false },
        { 9, -4, 0.96, false }, // out of range: clamped to three bands
    };
    prepare();
    for (const auto& c : cases)
    {
        setRouting (c.bandMode, c.routing);
        const auto ir = settleAndMeasureImpulse (8192);
        EXPECT_LT (votest::maxDeviationDb (votest::magnitudeSpectrum (ir, 13), votest::toDb (c.gain)), 0.01)
            << c.bandMode << " / " << c.routing;
        if (c.identity)
            EXPECT_FLOAT_EQ (ir[0], 1.0f);
    }
}

// Lane gains through the probes tell which lanes run in parallel and which in series.
TEST_F (EngineTest, RoutingsCombineTheLanesInParallelOrInSeries)
{
    prepare();
    setLanes ({ 0, 0, 0 }, { 2.0f, 3.0f, 5.0f });
    const struct { int bandMode, routing; float gain; } cases[] = {
        { 0, 0, 10.0f * 0.34641016f }, { 0, 1, 30.0f }, { 0, 2, 0.5f * 3.0f * (2.0f + 5.0f) }, { 0, 3, 0.5f * (2.0f + 5.0f) * 3.0f },
    };
    for (const auto& c : cases)
    {
        setRouting (c.bandMode, c.routing);
        const auto out = run (std::vector<float> (8192, 0.01f));
        EXPECT_NEAR (out.back(), 0.01f * c.gain, 1.0e-5f) << c.routing;
    }
}

// Bands: lane 0 takes the high band, lane 2 the low band (and lane 1 the mid band of three).
TEST_F (EngineTest, EachLaneReceivesItsBand)
{
    prepare (48000.0);
    const struct { int bandMode, routing; std::array<float, 3> gains; double freq, expectedDb, tolDb; } cases[] = {
        // Linkwitz-Riley bands: |low| = 1 / (1 + r^2), |high| = r^2 / (1 + r^2) with r the
        // (bilinear-warped) ratio of frequency to crossover; the re-sum scales by 0.96.
        { 1, 0, { 1.0f, 1.0f, 0.0f }, 15000.0, -0.36, 0.05 }, // the high band through lane 0
        { 1, 0, { 1.0f, 1.0f, 0.0f }, 40.0, -48.35, 0.5 },    // the low band is gone with lane 2
        { 1, 0, { 0.0f, 1.0f, 1.0f }, 40.0, -0.36, 0.05 },    // and passes through lane 2
        { 1, 1, { 1.0f, 2.0f, 1.0f }, 1000.0, 6.02 - 0.35, 0.05 }, // lane 1 after the sum
        { 2, 0, { 0.0f, 1.0f, 0.0f }, 630.0, -2.01, 0.1 },    // the mid band through lane 1
        { 2, 0, { 0.0f, 1.0f, 0.0f }, 40.0, -28.6, 0.5 },
        { 2, 0, { 0.0f, 1.0f, 0.0f }, 15000.0, -42.7, 1.0 },
    };
    for (const auto& c : cases)
    {
        setLanes ({ 0, 0, 0 }, c.gains);
        setRouting (c.bandMode, c.routing);
        const auto out = run (votest::sine (c.freq, 48000.0, 48000, 0.5f));
        const double db = votest::toDb (votest::sineGain (out, c.freq, 48000.0, 24000) / 0.5);
        EXPECT_NEAR (db, c.expectedDb, c.tolDb) << c.bandMode << " " << c.freq << " Hz";
    }
}

//==============================================================================
struct LatencyCase
{
    int bandMode, routing;
    std::array<int, 3> lanes;
    int total;
    std::array<float, 3> align;
};

TEST_F (EngineTest, LatencyAndAlignmentFollowTheRouting)
{
    prepare();
    const LatencyCase cases[] = {
        { 0, 0, { 88, 0, 0 }, 88, { 0, 88, 88 } },
        { 1, 0, { 10, 5, 3 }, 15, { 0, 0, 7 } },
        { 1, 1, { 10, 5, 3 }, 15, { 0, 0, 7 } },
        { 0, 1, { 10, 5, 3 }, 18, { 0, 0, 0 } },
        { 0, 2, { 3, 5, 10 }, 15, { 7, 0, 0 } },
        { 0, 3, { 10, 5, 3 }, 15, { 0, 0, 7 } },
        { 2, 0, { 10, 5, 3 }, 10, { 0, 5, 7 } },
        { 0, 0, { 600, 0, 0 }, 600, { 0, 600, 600 } },
        { 0, 2, { 0, 5, 8187 }, 8192, { 8187, 0, 0 } }, // the alignment covers every reported latency
    };
    for (const auto& c : cases)
    {
        setLanes (c.lanes);
        setRouting (c.bandMode, c.routing);
        EXPECT_EQ (engine.getLatency(), c.total);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ (engine.getLane (k).getAlignDelay(), c.align[(size_t) k]) << "lane " << k;
    }
}

// With the alignment set, every path through the engine has the reported latency: the
// impulse response of three parallel lanes is one impulse.
TEST_F (EngineTest, AlignedParallelLanesAddUpToOneImpulse)
{
    prepare();
    setLanes ({ 88, 0, 30 });
    setRouting (0, 0);
    const int latency = engine.getLatency();
    ASSERT_EQ (latency, 88);

    const auto ir = settleAndMeasureImpulse (512);
    EXPECT_NEAR (ir[88], 3.0f * 0.34641016f, 1.0e-5f);
    double energy = 0.0;
    for (const float x : ir)
        energy += (double) x * x;
    EXPECT_NEAR (energy, (double) ir[88] * ir[88], 1.0e-8);
}

// Parallel lanes far apart in latency stay sample-aligned at the output: one impulse at the
// reported latency, nothing before or after it (a look-ahead limiter alone is 384 samples at
// 192 kHz).
TEST_F (EngineTest, ParallelLanesFarApartInLatencyStayAligned)
{
    struct Case { int bandMode, routing; std::array<int, 3> lanes; int total; float gain; };
    const Case cases[] = {
        { 0, 0, { 600, 0, 0 }, 600, 3.0f * 0.34641016f },
        { 0, 0, { 0, 384, 0 }, 384, 3.0f * 0.34641016f },
        { 0, 2, { 0, 0, 384 }, 384, 1.0f },
        { 0, 3, { 600, 0, 0 }, 600, 1.0f },
        { 2, 0, { 0, 600, 0 }, 600, 0.96f }, // three bands: the sum of the bands is an all-pass, not an impulse
    };
    for (const auto& c : cases)
    {
        prepare (192000.0, 256);
        setLanes (c.lanes);
        setRouting (c.bandMode, c.routing);
        ASSERT_EQ (engine.getLatency(), c.total);
        const auto ir = settleAndMeasureImpulse (4096);

        // Energy before the reported latency is a path that arrives early; with the lanes
        // apart by hundreds of samples, a misaligned path would stand out as a second echo.
        double early = 0.0, total = 0.0;
        for (size_t i = 0; i < ir.size(); ++i)
        {
            total += (double) ir[i] * ir[i];
            if ((int) i < c.total)
                early += (double) ir[i] * ir[i];
        }
        EXPECT_LT (early, 1.0e-12 * total) << c.bandMode << " / " << c.routing;
        if (c.bandMode == 0)
        {
            EXPECT_NEAR (ir[(size_t) c.total], c.gain, 1.0e-5f) << c.routing;
            EXPECT_NEAR (total, (double) c.gain * c.gain, 1.0e-6) << "one impulse, routing " << c.routing;
        }
        else
        {
            // All-pass: the whole energy of the input comes out, scaled by the band sum's gain.
            EXPECT_NEAR (total, (double) c.gain * c.gain, 2.0e-3) << "three bands";
        }
    }
}

// A unit's latency that changes with a setting reaches the engine's latency, the lanes'
// alignment and their dry delays at the next block, without a rebuild of the lane.
TEST_F (EngineTest, AUnitsLatencyChangeReachesTheAlignmentWithoutARebuild)
{
    prepare();
    setLanes ({ 100, 0, 0 });
    setRouting (0, 0);
    engine.getLatency();
    run (std::vector<float> (256, 0.0f));
    rig.md.latencyChanged = false;

    rig.unitTree (15100).setProperty ("L", 600, nullptr);
    run (std::vector<float> (256, 0.0f));
    EXPECT_TRUE (rig.md.latencyChanged.load());
    EXPECT_FALSE (engine.getLane (0).isRebuildPending());
    EXPECT_EQ (engine.getLatency(), 600);
    EXPECT_FLOAT_EQ (engine.getLane (1).getAlignDelay(), 600.0f);
    EXPECT_FLOAT_EQ (engine.getLane (2).getDryDelay(), 600.0f);

    rig.md.latencyChanged = false;
    run (std::vector<float> (256, 0.0f));
    EXPECT_FALSE (rig.md.latencyChanged.load()) << "raised once per change";
}

//==============================================================================
// The first block fades the output in over 0.04 s; after a load request the output falls
// to 0 over 0.04 s, stays silent to the end of that block and rises over 0.04 s.
TEST_F (EngineTest, OutputFadesInAtStartAndDipsAfterALoadRequest)
{
    prepare (44100.0, 256);
    setRouting (0, 1); // identity
    const auto first = run (std::vector<float> (4096, 1.0f));
    EXPECT_NEAR (first[0], 1.0f / 1763.0f, 1.0e-6f);
    EXPECT_NEAR (first[881], 882.0f / 1763.0f, 1.0e-4f);
    EXPECT_EQ (first[1762], 1.0f);

    for (const double rate : { 44100.0, 48000.0 })
    {
        const int steps = vo::rampSteps (EngineMain::outputFadeSeconds, rate);
        EXPECT_EQ (steps, rate == 44100.0 ? 1763 : 1919);
        prepare (rate, 256);
        run (std::vector<float> (1024, 1.0f));

        engine.outputFadeRequest = true;
        const auto out = run (std::vector<float> (8192, 1.0f));
        EXPECT_FALSE (engine.outputFadeRequest.load());
        EXPECT_NEAR (out[0], 1.0f - 1.0f / (float) steps, 1.0e-6f);
        EXPECT_NEAR (out[(size_t) steps / 2], 1.0f - (float) (steps / 2 + 1) / (float) steps, 1.0e-4f);
        EXPECT_EQ (out[(size_t) steps - 1], 0.0f);
        const int blockEnd = (steps / 256 + 1) * 256;
        for (int i = steps - 1; i < blockEnd; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << i;
        EXPECT_NEAR (out[(size_t) blockEnd], 1.0f / (float) steps, 1.0e-6f);
        EXPECT_EQ (out[(size_t) (blockEnd + steps - 1)], 1.0f);
        EXPECT_EQ (out.back(), 1.0f);
    }
}

//==============================================================================
TEST_F (EngineTest, TransportTakesPositionAndOnlyUsableTempos)
{
    prepare();
    auto& md = rig.md;
    const std::vector<float> block (256, 0.0f);

    EXPECT_FLOAT_EQ (md.bpm.load(), 120.0f); // until a host has played
    run (block, playing (3.5, 140.0));
    EXPECT_TRUE (md.isPlaying.load());
    EXPECT_FLOAT_EQ (md.ppqPos.load(), 3.5f);
    EXPECT_FLOAT_EQ (md.bpm.load(), 140.0f);
    EXPECT_FLOAT_EQ (md.bpmRecip.load(), 1.0f / 140.0f);

    const struct { double hostBpm; float taken; } tempos[] = {
        { std::numeric_limits<double>::quiet_NaN(), 140.0f }, { std::numeric_limits<double>::infinity(), 140.0f },
        { 0.0, 140.0f }, { -90.0, 140.0f }, { 5000.0, 999.0f }, { 2.0, 10.0f }, { 97.5, 97.5f },
    };
    for (const auto& t : tempos)
    {
        run (block, playing (4.0, t.hostBpm));
        EXPECT_FLOAT_EQ (md.bpm.load(), t.taken) << t.hostBpm;
        EXPECT_TRUE (std::isfinite (md.bpmRecip.load()));
    }

    // Stopped or without a play head: the transport flag drops, position and tempo stay.
    run (block);
    EXPECT_FALSE (md.isPlaying.load());
    EXPECT_FLOAT_EQ (md.ppqPos.load(), 4.0f);
    EXPECT_FLOAT_EQ (md.bpm.load(), 97.5f);
}

TEST_F (EngineTest, AFirstHostTempoAtTheSlowestLimitReachesTheHub)
{
    prepare();
    auto& md = rig.md;
    const std::vector<float> block (256, 0.0f);

    run (block, playing (0.0, 4.0)); // taken as 10 BPM, the slowest tempo
    EXPECT_FLOAT_EQ (md.bpm.load(), 10.0f);
    EXPECT_FLOAT_EQ (md.bpmRecip.load(), 0.1f);
}

TEST_F (EngineTest, TheFirstPlayingBlockResetsUnitsSourcesAndMidiState)
{
    prepare();
    setSources (2);
    setLanes ({ 0, 0, 0 });
    auto& md = rig.md;
    const std::vector<float> block (256, 0.0f);

    // prepare ends with a reset: a host already playing is not reset again.
    int resets = ProbeUnit::resets.load();
    run (block, playing (0.0));
    EXPECT_EQ (ProbeUnit::resets.load(), resets);

    run (block); // stopped
    md.lastNote = 64;
    md.lastVelocity = 0.5f;
    md.midiCcMap.set (7, 0.75f);
    resets = ProbeUnit::resets.load();
    const int sourceResets = LoopProbeSource::resets.load();
    run (block, playing (1.0));
    EXPECT_EQ (ProbeUnit::resets.load(), resets + 3);
    EXPECT_EQ (LoopProbeSource::resets.load(), sourceResets + 2);
    EXPECT_EQ (md.lastNote.load(), 0);
    EXPECT_FLOAT_EQ (md.lastVelocity.load(), 0.0f);
    EXPECT_TRUE (md.midiCcMap.received[7].load());
    EXPECT_FLOAT_EQ (md.midiCcMap.get (7), 0.0f);

    run (block, playing (1.1));
    EXPECT_EQ (ProbeUnit::resets.load(), resets + 3);
}

TEST_F (EngineTest, ABackwardsJumpInsideAHostLoopRestartsTheSources)
{
    prepare();
    setSources (3);
    const std::vector<float> block (256, 0.0f);
    for (double ppq : { 4.0, 6.0, 7.9 })
        run (block, playing (ppq, 120.0, true, 4.0, 8.0));
    EXPECT_EQ (engine.getNumLoopRestarts(), 0);
    EXPECT_EQ (LoopProbeSource::loopRestarts.load(), 0);

    run (block, playing (4.05, 120.0, true, 4.0, 8.0));
    EXPECT_EQ (engine.getNumLoopRestarts(), 1);
    EXPECT_EQ (LoopProbeSource::loopRestarts.load(), 3) << "every source restarts";
    run (block, playing (4.1, 120.0, true, 4.0, 8.0));
    EXPECT_EQ (engine.getNumLoopRestarts(), 1);

    // A jump backwards without a loop, or to a position outside the loop, does not restart.
    run (block, playing (2.0));
    run (block, playing (1.0));
    run (block, playing (1.5, 120.0, true, 4.0, 8.0));
    EXPECT_EQ (engine.getNumLoopRestarts(), 1);
    EXPECT_EQ (LoopProbeSource::loopRestarts.load(), 3);
}

//==============================================================================
// An order change through the engine: built on the message thread, swapped in behind the
// lane's fade, latencyChanged raised, nothing built or destroyed on the audio thread (the
// real-time check of every block).
TEST_F (EngineTest, AnOrderChangeReachesTheLaneThroughTheMessageThread)
{
    prepare();
    setRouting (0, 1);
    rig.probe (20100, 40, 0.5f);
    rig.setOrder (1, "20100");
    run (std::vector<float> (4096, 1.0f));
    EXPECT_EQ (engine.getLane (1).getNumUnits(), 0) << "nothing happens before the message thread's work";

    rig.md.latencyChanged = false;
    engine.handleMessageThreadWork();
    EXPECT_EQ (engine.getLane (1).getPlannedIds(), std::vector<int> { 20100 });
    run (std::vector<float> (8192, 1.0f));
    ASSERT_EQ (engine.getLane (1).getNumUnits(), 1);
    EXPECT_TRUE (rig.md.latencyChanged.load());
    EXPECT_EQ (engine.getLatency(), 40);
}
} // namespace
