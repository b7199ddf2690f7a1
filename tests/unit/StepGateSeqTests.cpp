#include "ModTestSupport.h"
#include "RtCheck.h"

#include "modulation/ModSourceRegistry.h"
#include "modulation/VoGateSeqEngine.h"
#include "modulation/VoStepSeqEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int stepId = 17100, gateId = 18100;
constexpr double fs = 48000.0;
constexpr int maxBlock = 512;

// Normalised rate control of tempo division `index` (one step per division).
float division (int index) { return ((float) index + 0.5f) / 25.5f; }

// Step curves over the shape phase p, written out from their formulas.
float curve (int shape, float p)
{
    const double up = std::pow (2.0, 5.3), down = std::pow (2.0, -5.3);
    switch (shape)
    {
        case 1: return 1.0f - p;
        case 2: return (float) (1.0 - (std::pow (2.0, -5.3 * p) - 1.0) / (down - 1.0));
        case 3: return (float) (1.0 - (std::pow (2.0, 5.3 * p) - 1.0) / (up - 1.0));
        case 4: return p;
        case 5: return (float) ((std::pow (2.0, 5.3 * p) - 1.0) / (up - 1.0));
        case 6: return (float) ((std::pow (2.0, -5.3 * p) - 1.0) / (down - 1.0));
        default: return 1.0f;
    }
}

juce::String stepProp (char letter, int step) { return juce::String::charToString (letter) + juce::String (10 + step); }

class SeqTest : public ::testing::Test, protected vo::test::ModRig
{
protected:
    void SetUp() override
    {
        hub->bpm = 120.0f;
        hub->isPlaying = false;
        hub->ppqPos = 0.0f;
    }

    // Builds a source as the modulation engine does: tree first, then replay, then prepare.
    template <typename Engine>
    std::unique_ptr<Engine> make (int id, vo::test::Props props)
    {
        vo::test::setSourceProps (tree, id, props);
        auto engine = std::make_unique<Engine> (id, tree, data(), tables);
        engine->loadUnitStateFromVt (engine->getUnitTree());
        engine->prepare ({ fs, (juce::uint32) maxBlock, 1 });
        return engine;
    }

    void set (int id, const juce::String& name, juce::var value)
    {
        tree.getChildWithName ("M" + juce::String (id)).setProperty (name, value, nullptr);
    }

    // One block of n samples at the host position `ppq`; a playing host moves on by n samples.
    void run (VoModEngineBase& engine, int n)
    {
        hub->ppqPos = (float) ppq;
        vo::test::runBlock (engine, n);
        engine.updateDispSig();
        if (hub->isPlaying.load())
            ppq += (double) n * hub->bpm.load() / (60.0 * fs);
    }

    // Runs `total` samples in blocks of `block`, appending the rendered samples to `out`.
    void render (VoModEngineBase& engine, int total, std::vector<float>& out, int block = 200)
    {
        for (int done = 0; done < total; done += block)
        {
            const int n = std::min (block, total - done);
            run (engine, n);
            for (int i = 0; i < n; ++i)
                out.push_back (engine.getOutBlock().getSample (0, i));
        }
    }

    float bus (int id) const { return hub->modSigMap.get (id); }
    float disp (int id, int k) const { return hub->modDispSigMap.get (id * 100 + k); }

    // Flat steps of distinct values (s + 1) / 17: the step is readable from the output.
    void setFlatValues (int id)
    {
        for (int s = 0; s < 16; ++s)
            set (id, stepProp ('h', s), (float) (s + 1) / 17.0f);
    }

    // The cells a free-running gate sequencer plays over `steps` step changes (blocks of 50
    // samples), with the output level at each change.
    std::vector<int> playedCells (VoGateSeqEngine& gate, int steps, std::vector<float>* levels = nullptr)
    {
        std::vector<int> cells;
        int clockStep = gate.getClock().currentStep();
        for (int b = 0; b < steps * 1000 && (int) cells.size() < steps; ++b)
        {
            run (gate, 50);
            if (gate.getClock().currentStep() != clockStep)
            {
                clockStep = gate.getClock().currentStep();
                cells.push_back (gate.getPlayedPosition());
                if (levels != nullptr)
                    levels->push_back (gate.getOutBlock().getSample (0, 49));
            }
        }
        return cells;
    }

    // Runs blocks of assorted sizes with the host playing and checks that every sample is
    // finite and within lo..hi and that the clock's step stays on the grid.
    template <typename Engine>
    void expectSane (Engine& engine, float lo, float hi, const std::string& what)
    {
        hub->isPlaying = true;
        for (int n : { 1, 512, 37, 0, 300, 512, 512, 511, 64, 2, 512 })
        {
            run (engine, n);
            for (int i = 0; i < n; ++i)
            {
                const float v = engine.getOutBlock().getSample (0, i);
                ASSERT_TRUE (std::isfinite (v) && v >= lo && v <= hi) << what << ": " << v;
            }
            const int step = engine.getClock().currentStep();
            ASSERT_TRUE (step >= -1 && step < 16) << what;
        }
    }

    double ppq = 0.0;
};

const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), -1.0f, 16.0f, 1.0e9f, -1.0e9f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 17.5f, 25.0f };
} // namespace

// The source types 17 and 18 are built by the registry.
TEST_F (SeqTest, RegistryBuildsBothSequencers)
{
    const auto& registry = ModSourceRegistry::builtIn();
    auto step = registry.create (17101, tree, data(), tables);
    auto gate = registry.create (18103, tree, data(), tables);
    EXPECT_NE (dynamic_cast<VoStepSeqEngine*> (step.get()), nullptr);
    EXPECT_NE (dynamic_cast<VoGateSeqEngine*> (gate.get()), nullptr);
}

// One step per tempo division at 120 BPM (a bar lasts 2 s = 96000 samples), and 64 steps
// per second at the fastest free rate. Both sequencers share the clock: step s covers the
// samples whose count (t + 1) lies in [s x S, (s + 1) x S).
TEST_F (SeqTest, StepTimingFollowsTheTempoDivision)
{
    struct Case { bool synced; float rate; int samplesPerStep; };
    const Case cases[] = {
        { true, division (10), 96000 }, // 1 bar
        { true, division (16), 24000 }, // 1/4 bar
        { true, division (19), 12000 }, // 1/8 bar
        { true, division (21), 6000 },  // 1/16 bar
        { true, division (23), 3000 },  // 1/32 bar
        { false, 1.0f, 750 },           // 64 steps per second
    };

    for (const auto& c : cases)
    {
        hub->isPlaying = true;
        ppq = 0.0;
        auto step = make<VoStepSeqEngine> (stepId, { { "b", c.synced }, { "d0", c.rate } });
        auto gate = make<VoGateSeqEngine> (gateId, { { "b", c.synced }, { "e0", c.rate } });
        setFlatValues (stepId);

        const int S = c.samplesPerStep;
        const int block = 36; // the bus carries the last sample
        long t = -1;
        int checkedValues = 0;
        for (long done = 0; done < 17L * S; done += block)
        {
            const double blockPpq = ppq;
            run (*step, block);
            ppq = blockPpq;
            run (*gate, block);
            t += block;

            const long into = (t + 1) % S;
            if (into <= 1 || into >= S - 1)
                continue; // float rounding may move a boundary by a sample
            const int expected = (int) (((t + 1) / S) % 16);
            ASSERT_EQ (step->getClock().currentStep(), expected) << "S " << S << " at sample " << t;
            ASSERT_EQ (gate->getClock().currentStep(), expected) << "S " << S << " at sample " << t;
            if (into > 400 && t > 600)
            {
                ASSERT_NEAR (bus (stepId), (float) (expected + 1) / 17.0f, 1.0e-3f) << "S " << S << " at sample " << t;
                ++checkedValues;
            }
        }
        EXPECT_GT (checkedValues, 0);
    }
}

// A known pattern of shapes and one chain, with the gate open and nearly closed, unipolar
// and bipolar, at two levels. 1/4-bar steps (24000 samples) at 120 BPM.
TEST_F (SeqTest, PatternPlaysItsShapesAndChains)
{
    struct Step { int shape; float value; bool connectedToNext; };
    const Step pattern[8] = {
        { 0, 0.8f, false }, { 4, 1.0f, false }, { 1, 0.5f, false }, { 5, 1.0f, true },
        { 1, 1.0f, false }, // played as the second half of step 3's chain
        { 2, 1.0f, false }, { 6, 0.9f, false }, { 3, 0.2f, false },
    };
    struct Case { float gateKnob, factor; bool bipolar; float levelKnob, level; };
    const Case cases[] = {
        { 1.0f, 1.0f, false, 1.0f, 1.0f },
        { 0.0f, 0.5f, false, 1.0f, 1.0f },
        { 1.0f, 1.0f, true, 1.0f, 1.0f },
        { 0.5f, 0.75f, true, 0.5f, 0.5f },
    };
    constexpr int S = 24000;

    for (const auto& c : cases)
    {
        hub->isPlaying = true;
        ppq = 0.0;
        auto seq = make<VoStepSeqEngine> (stepId, { { "b", 1 }, { "d0", division (16) }, { "l", 7 }, { "f0", c.gateKnob },
                                                    { "c", c.bipolar }, { "g0", c.levelKnob } });
        for (int s = 0; s < 8; ++s)
        {
            set (stepId, stepProp ('i', s), pattern[s].shape);
            set (stepId, stepProp ('h', s), pattern[s].value);
            set (stepId, stepProp ('j', s), pattern[s].connectedToNext ? 1 : 0);
        }

        // Two passes of the eight-step loop range, 16 steps.
        std::vector<float> out;
        std::vector<float> chainShown;
        for (int s = 0; s < 16; ++s)
        {
            render (*seq, S / 2, out);
            chainShown.push_back (disp (stepId, 50));
            render (*seq, S / 2, out);
        }

        for (int s = 0; s < 16; ++s)
        {
            const int k = s % 8;
            const bool second = k == 4;
            const int first = second ? 3 : k;
            const int chainLength = (k == 3 || k == 4) ? 2 : 1;
            const auto& played = pattern[first];
            EXPECT_EQ (chainShown[(size_t) s], (float) first) << "step " << s;

            for (float q : { 0.1f, 0.3f, 0.6f, 0.9f })
            {
                const float p = ((second ? 1.0f : 0.0f) + q) / ((float) chainLength * c.factor);
                float expected = 0.0f;
                if (p < 0.999f)
                {
                    const float f = curve (played.shape, p);
                    expected = played.shape == 0 ? (c.bipolar ? played.value - 0.5f : played.value)
                                                 : f * (c.bipolar ? (2.0f * played.value - 1.0f) * 0.5f : played.value);
                }
                else if (p < 1.01f)
                {
                    continue; // the shape closes within the smoother's reach
                }
                const int at = s * S + (int) (q * S);
                EXPECT_NEAR (out[(size_t) at], expected * c.level, 5.0e-3f)
                    << "step " << s << " at " << q << ", gate " << c.gateKnob << (c.bipolar ? " bipolar" : "");
            }
        }
    }
}

// A fully open gate plays every shape up to the next one: even with one-bar steps no sample
// drops between two flat steps of value 1.
TEST_F (SeqTest, OpenGateLeavesNoGapBetweenSteps)
{
    hub->isPlaying = true;
    auto seq = make<VoStepSeqEngine> (stepId, { { "b", 1 }, { "d0", division (10) } });
    for (int s = 0; s < 16; ++s)
        set (stepId, stepProp ('h', s), 1.0f);

    std::vector<float> out;
    render (*seq, 3 * 96000 + 1000, out, 512);
    const float lowest = *std::min_element (out.begin() + 2000, out.end());
    EXPECT_GT (lowest, 0.999f);

    // A gate just below open does close before the step ends.
    set (stepId, "f0", 0.98f);
    out.clear();
    render (*seq, 2 * 96000, out, 512);
    EXPECT_LT (*std::min_element (out.begin(), out.end()), 0.01f);
}

// A loop range whose length does not divide 16 keeps walking across the clock's cycle; a
// range of one step repeats that step with a new shape at every step change.
TEST_F (SeqTest, LoopRangeWalksOnAcrossCycles)
{
    auto seq = make<VoStepSeqEngine> (stepId, { { "b", 0 }, { "d0", 1.0f }, { "k", 2 }, { "l", 4 } });
    std::vector<int> played;
    int lastClockStep = -1;
    for (int b = 0; b < 40 * 750 / 50; ++b)
    {
        run (*seq, 50);
        if (seq->getClock().currentStep() != lastClockStep)
        {
            lastClockStep = seq->getClock().currentStep();
            played.push_back (seq->getPlayedStep());
        }
    }
    ASSERT_GE (played.size(), 39u);
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ (played[i], 2 + (int) i % 3) << "step change " << i;

    // One step: step 9, an up ramp that starts again at every step.
    auto single = make<VoStepSeqEngine> (17101, { { "b", 0 }, { "d0", 1.0f }, { "k", 9 }, { "l", 9 }, { "i19", 4 }, { "h19", 1.0f } });
    std::vector<float> out;
    render (*single, 8 * 750, out, 50);
    EXPECT_EQ (single->getPlayedStep(), 9);
    for (int s = 2; s < 8; ++s)
    {
        const auto at = [&] (int offset) { return out[(size_t) (s * 750 + offset)]; };
        EXPECT_NEAR (at (600) - at (300), 0.4f, 0.01f) << "step " << s << " rises as one ramp";
        EXPECT_LT (at (150), at (-10) - 0.6f) << "step " << s << " starts its ramp again";
    }
    EXPECT_EQ (disp (17101, 50), 9.0f);
}

// A backwards jump inside a host loop restarts the step sequencer: a chain that was running
// when the host jumped does not carry on into the loop's first step, and every pass plays
// the same values.
TEST_F (SeqTest, HostLoopJumpRestartsTheStepSequencer)
{
    // 1/16-bar steps (a quarter beat); the host loops from beat 1 (step 4) to beat 2 (step 8).
    auto seq = make<VoStepSeqEngine> (stepId, { { "b", 1 }, { "d0", division (21) } });
    for (int s = 0; s < 16; ++s)
        set (stepId, stepProp ('h', s), 0.9f);
    set (stepId, "h14", 0.3f); // step 4, reached from step 3 through a connection
    set (stepId, "j13", 1);
    for (int s = 5; s < 9; ++s) // steps 5..9 form one chain that is still running at the jump
        set (stepId, stepProp ('j', s), 1);

    hub->isPlaying = true;
    ppq = 1.0;
    seq->reset();
    constexpr int block = 100; // 60 blocks per pass of 6000 x 4 samples
    std::vector<std::vector<float>> passes;
    for (int pass = 0; pass < 3; ++pass)
    {
        std::vector<float> values;
        for (int b = 0; b < 240; ++b)
        {
            run (*seq, block);
            values.push_back (bus (stepId));
            if (b == 0)
            {
                EXPECT_EQ (seq->getPlayedStep(), 4) << "pass " << pass;
                EXPECT_EQ (seq->getChainStart(), 3) << "pass " << pass << ": the chain into step 4 starts anew";
            }
        }
        EXPECT_EQ (seq->getPlayedStep(), 7);
        EXPECT_EQ (seq->getChainStart(), 5);
        passes.push_back (values);

        ppq -= 1.0; // the host wraps back to beat 1
        seq->loopBackToStart();
    }

    for (int pass = 1; pass < 3; ++pass)
        for (size_t b = 20; b < passes[0].size(); ++b)
            ASSERT_NEAR (passes[(size_t) pass][b], passes[0][b], 1.0e-4f) << "pass " << pass << " block " << b;
    EXPECT_NEAR (passes[1][50], 0.3f, 1.0e-3f) << "step 4's value, not the running chain's";
}

// Free running, the restart sends both sequencers back to their first step.
TEST_F (SeqTest, LoopBackToStartRestartsFreeRunningSequencers)
{
    auto seq = make<VoStepSeqEngine> (stepId, { { "b", 0 }, { "d0", 1.0f } });
    auto gate = make<VoGateSeqEngine> (gateId, { { "b", 0 }, { "e0", 1.0f }, { "d", 8 } });

    for (int b = 0; b < 13 * 750 / 100; ++b) // six and a half steps
    {
        run (*seq, 50);
        run (*gate, 50);
    }
    ASSERT_EQ (seq->getPlayedStep(), 6);
    ASSERT_EQ (gate->getPlayedPosition(), GateSeqDirShapeHelper::cellAt (8, 6));

    seq->loopBackToStart();
    gate->loopBackToStart();
    EXPECT_EQ (gate->getPlayedPosition(), -1);
    run (*seq, 50);
    run (*gate, 50);
    EXPECT_EQ (seq->getPlayedStep(), 0);
    EXPECT_EQ (disp (stepId, 50), 0.0f);
    EXPECT_EQ (gate->getPlayedPosition(), 3) << "order 8 starts at the top right";
    EXPECT_EQ (disp (gateId, 50), 3.0f);

    for (int b = 0; b < 750 / 50; ++b)
        run (*gate, 50);
    EXPECT_EQ (gate->getPlayedPosition(), 2);
}

// With the transport stopped the clock runs on from where the first block placed it; once
// the host plays it follows the host position at every block.
TEST_F (SeqTest, TransportStoppedAndStarted)
{
    constexpr int S = 6000; // 1/16 bar at 120 BPM: a quarter beat per step
    hub->isPlaying = false;
    ppq = 3.0; // parked at step 12
    auto seq = make<VoStepSeqEngine> (stepId, { { "b", 1 }, { "d0", division (21) } });
    auto gate = make<VoGateSeqEngine> (gateId, { { "b", 1 }, { "e0", division (21) } });

    auto both = [&] (int n)
    {
        const double at = ppq;
        run (*seq, n);
        ppq = at;
        run (*gate, n);
    };

    both (100);
    EXPECT_EQ (seq->getClock().currentStep(), 12);
    EXPECT_EQ (gate->getClock().currentStep(), 12);
    for (int b = 0; b < S / 100; ++b)
        both (100);
    EXPECT_EQ (seq->getClock().currentStep(), 13) << "stopped, the clock runs free";
    EXPECT_EQ (gate->getClock().currentStep(), 13);

    // The host starts at beat 0.5 (step 2); the engine resets its sources on that block.
    hub->isPlaying = true;
    ppq = 0.5 + 10.0 / 24000.0;
    seq->reset();
    gate->reset();
    for (int b = 0; b < 300; ++b)
    {
        const double at = ppq;
        both (100);
        const long t = std::lround (at * 24000.0) + 99;
        if ((t + 1) % S < 2 || (t + 1) % S > S - 2)
            continue;
        ASSERT_EQ (seq->getClock().currentStep(), (int) (((t + 1) / S) % 16)) << "block " << b;
        ASSERT_EQ (gate->getClock().currentStep(), (int) (((t + 1) / S) % 16)) << "block " << b;
    }

    // Stopped again: the position stays, the steps go on from where they were.
    hub->isPlaying = false;
    const int before = seq->getClock().currentStep();
    for (int b = 0; b < 2 * S / 100; ++b)
        both (100);
    EXPECT_EQ (seq->getClock().currentStep(), (before + 2) % 16);

    // Free running, only the first block takes the host position: 0.3 beats at 64 steps
    // per second is 9.6 steps.
    ppq = 0.3;
    auto freeSeq = make<VoStepSeqEngine> (17101, { { "b", 0 }, { "d0", 1.0f } });
    run (*freeSeq, 1);
    EXPECT_EQ (freeSeq->getClock().currentStep(), 9);
    ppq = 2.9;
    run (*freeSeq, 1);
    EXPECT_EQ (freeSeq->getClock().currentStep(), 9);

    ppq = -4.0;
    auto early = make<VoStepSeqEngine> (17102, { { "b", 0 }, { "d0", 1.0f } });
    run (*early, 1);
    EXPECT_EQ (early->getClock().currentStep(), 0) << "a negative position starts at phase 0";
}

// Bipolar flat value 0.5 is 0; Level scales through its ramp; power off is silent.
TEST_F (SeqTest, PolarityLevelAndPower)
{
    auto bipolar = make<VoStepSeqEngine> (stepId, { { "b", 0 }, { "d0", 0.0f }, { "h10", 0.5f }, { "c", 1 } });
    std::vector<float> out;
    render (*bipolar, 4000, out);
    EXPECT_NEAR (bus (stepId), 0.0f, 1.0e-6f);
    EXPECT_EQ (hub->modPolarityMap.get (stepId), 1);

    auto seq = make<VoStepSeqEngine> (17101, { { "b", 0 }, { "d0", 0.0f }, { "h10", 0.9f } });
    render (*seq, 4000, out);
    EXPECT_NEAR (bus (17101), 0.9f, 1.0e-4f);
    EXPECT_EQ (hub->modPolarityMap.get (17101), 0);

    set (17101, "g0", 0.25f);
    run (*seq, 256);
    EXPECT_NEAR (seq->getOutBlock().getSample (0, 255), 0.9f * 0.625f, 1.0e-3f) << "half way through the 512-step ramp";
    render (*seq, 1024, out);
    EXPECT_NEAR (bus (17101), 0.225f, 1.0e-4f);

    set (17101, "a", 0);
    run (*seq, 64);
    EXPECT_EQ (bus (17101), 0.0f);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (seq->getOutBlock().getSample (0, i), 0.0f);
}

//==============================================================================
// Gate sequencer

TEST (GateSeqOrders, EveryOrderIsAWalkOverAllCells)
{
    const std::vector<std::vector<int>> expected = {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
        { 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12 },
        { 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 },
        { 3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12 },
        { 0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12 },
        { 3, 2, 1, 0, 4, 5, 6, 7, 11, 10, 9, 8, 12, 13, 14, 15 },
        { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 },
        { 3, 2, 1, 0, 4, 8, 12, 13, 14, 15, 11, 7, 6, 5, 9, 10 },
        { 0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1, 5, 9, 10, 6 },
        { 3, 7, 11, 15, 14, 13, 12, 8, 4, 0, 1, 2, 6, 10, 9, 5 },
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }, // above 10: rows
    };
    for (int order = 0; order < (int) expected.size(); ++order)
    {
        std::set<int> cells;
        for (int p = 0; p < 16; ++p)
        {
            EXPECT_EQ (GateSeqDirShapeHelper::cellAt (order, p), expected[(size_t) order][(size_t) p]) << "order " << order << " position " << p;
            cells.insert (GateSeqDirShapeHelper::cellAt (order, p));
        }
        EXPECT_EQ (cells.size(), 16u) << "order " << order;
    }
    for (int order : { -1, 0, 5, 7, 10, 1000 })
        for (int p : { -5, 16, 17, 1 << 30 })
        {
            const int cell = GateSeqDirShapeHelper::cellAt (order, p);
            EXPECT_TRUE (cell >= 0 && cell < 16) << order << " " << p;
        }
}

// "h" = 3 with order 0 plays the first row again and again; the spiral of order 7 visits the
// grid clockwise from the top left; without an "h" in the tree all sixteen cells play.
TEST_F (SeqTest, GateWalksItsOrderOverTheLastPosition)
{
    auto row = make<VoGateSeqEngine> (gateId, { { "b", 0 }, { "e0", 1.0f }, { "h0", 3 } });
    const auto cells = playedCells (*row, 12);
    EXPECT_EQ (cells, (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3 }));

    auto spiral = make<VoGateSeqEngine> (18101, { { "b", 0 }, { "e0", 1.0f }, { "d", 7 } });
    EXPECT_EQ (spiral->getRecord().lastPos.load(), 16) << "the construction default";
    const auto walked = playedCells (*spiral, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (walked[(size_t) i], GateSeqDirShapeHelper::spirals[0][(size_t) (i % 16)]) << "step " << i;
    EXPECT_EQ (disp (18101, 50), (float) walked.back());
}

// Prob 1 opens every set gate, Prob 0 none; in between about that share of the steps open.
TEST_F (SeqTest, GateFollowsItsGatesAndProbability)
{
    vo::test::Props props = { { "b", 0 }, { "e0", 1.0f } };
    auto gate = make<VoGateSeqEngine> (gateId, props);
    for (int c = 0; c < 16; ++c)
        set (gateId, stepProp ('g', c), c % 3 == 0 ? 1 : 0);

    std::vector<float> levels;
    auto cells = playedCells (*gate, 48, &levels);
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ (levels[i], cells[i] % 3 == 0 ? 1.0f : 0.0f) << "cell " << cells[i];

    for (int c = 0; c < 16; ++c)
        set (gateId, stepProp ('g', c), 1);
    struct Case { float prob, lowShare, highShare; };
    for (const auto c : { Case { 1.0f, 1.0f, 1.0f }, Case { 0.0f, 0.0f, 0.0f }, Case { 0.5f, 0.35f, 0.65f } })
    {
        set (gateId, "f0", c.prob);
        levels.clear();
        playedCells (*gate, 200, &levels);
        double open = 0.0;
        for (float v : levels)
            open += v;
        const double share = open / (double) levels.size();
        EXPECT_GE (share, c.lowShare) << "prob " << c.prob;
        EXPECT_LE (share, c.highShare) << "prob " << c.prob;
    }

    // Every sample of a block without a step change holds the gate.
    set (gateId, "f0", 1.0f);
    playedCells (*gate, 2);
    vo::test::runBlock (*gate, 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (gate->getOutBlock().getSample (0, i), 1.0f);

    set (gateId, "a", 0);
    vo::test::runBlock (*gate, 64);
    gate->updateDispSig();
    EXPECT_EQ (bus (gateId), 0.0f);
    EXPECT_EQ (disp (gateId, 50), -1.0f);
}

//==============================================================================
// Outside input and real-time safety

TEST_F (SeqTest, MalformedStepPropertiesStayInBounds)
{
    const char* names[] = { "h10", "h25", "i10", "i25", "i13", "j10", "j24", "k", "l", "d0", "e0", "f0", "g0",
                            "d1", "d2", "f1", "f2", "h", "i", "j", "h1000000", "i99999", "j-5", "h9", "i26", "c", "b" };
    for (float bad : badValues)
        for (const char* name : names)
        {
            auto seq = make<VoStepSeqEngine> (stepId, { { "b", 1 }, { "d0", 1.0f }, { "e0", 0.5f }, { "i13", 5 } });
            for (int s = 0; s < 16; ++s)
                seq->setParamVal (stepProp ('j', s), s % 2 == 0 ? 1.0f : 0.0f);
            seq->setParamVal (name, bad);
            const std::string what = std::string (name) + " = " + std::to_string (bad);

            const bool bipolar = seq->getRecord().bipolar.load();
            expectSane (*seq, bipolar ? -0.5f : 0.0f, bipolar ? 0.5f : 1.0f, what);
            ASSERT_TRUE (seq->getPlayedStep() >= 0 && seq->getPlayedStep() < 16) << what;
            ASSERT_TRUE (seq->getChainStart() >= 0 && seq->getChainStart() < 16) << what;
            ASSERT_TRUE (seq->getShapes().getShape() >= 0 && seq->getShapes().getShape() < 7) << what;
            ASSERT_TRUE (std::isfinite (bus (stepId)) && std::isfinite (disp (stepId, 50))) << what;
        }

    // A loop range written in any order is played within 0..15.
    auto seq = make<VoStepSeqEngine> (stepId, { { "b", 0 }, { "d0", 1.0f } });
    for (auto [k, l] : { std::pair { 1.0e9f, -1.0f }, std::pair { -1.0f, 16.0f }, std::pair { 16.0f, 16.0f } })
    {
        seq->setParamVal ("k", k);
        seq->setParamVal ("l", l);
        expectSane (*seq, 0.0f, 1.0f, "loop range");
        ASSERT_TRUE (seq->getPlayedStep() >= 0 && seq->getPlayedStep() < 16);
    }

    // A shape number outside the seven shapes plays flat: the step value for the whole step.
    for (float shape : { 7.0f, 16.0f, 1.0e9f, -1.0f })
    {
        auto flat = make<VoStepSeqEngine> (17101, { { "b", 0 }, { "d0", 0.0f }, { "h10", 0.6f }, { "i10", shape } });
        std::vector<float> out;
        render (*flat, 3000, out);
        EXPECT_NEAR (out.back(), 0.6f, 1.0e-4f) << "shape " << shape;
    }

    // Modulation from a source whose bus value is not finite.
    hub->modSigMap.set (99100, std::numeric_limits<float>::infinity());
    hub->modSigMap.set (99101, std::numeric_limits<float>::quiet_NaN());
    auto modulated = make<VoStepSeqEngine> (stepId, { { "d1", 99100 }, { "d2", 100 }, { "e1", 99101 }, { "e2", 100 },
                                                      { "f1", 99100 }, { "f2", -100 }, { "g1", 99101 }, { "g2", 50 } });
    expectSane (*modulated, 0.0f, 1.0f, "modulated");
}

TEST_F (SeqTest, MalformedGatePropertiesStayInBounds)
{
    const char* names[] = { "h", "h0", "d", "e0", "f0", "e1", "e2", "f1", "f2", "g10", "g25", "g99", "g", "c", "b" };
    for (float bad : badValues)
        for (const char* name : names)
        {
            for (int order : { 0, 7, 10 })
            {
                auto gate = make<VoGateSeqEngine> (gateId, { { "b", 1 }, { "e0", 1.0f }, { "d", order } });
                for (int c = 0; c < 16; ++c)
                    gate->setParamVal (stepProp ('g', c), 1.0f);
                gate->setParamVal (name, bad);
                const std::string what = std::string (name) + " = " + std::to_string (bad);

                expectSane (*gate, 0.0f, 1.0f, what);
                ASSERT_TRUE (gate->getPlayedPosition() >= -1 && gate->getPlayedPosition() < 16) << what;
                for (int i = 0; i < 512; ++i)
                {
                    const float v = gate->getOutBlock().getSample (0, i);
                    ASSERT_TRUE (v == 0.0f || v == 1.0f) << what;
                }
            }
        }

    // "h" of -1 plays two positions (no division by zero), 16 plays all sixteen.
    struct Case { float h; int positions; };
    for (const auto c : { Case { -1.0f, 2 }, Case { 0.0f, 2 }, Case { 16.0f, 16 }, Case { 1.0e9f, 16 } })
    {
        ppq = 0.0;
        auto gate = make<VoGateSeqEngine> (gateId, { { "b", 0 }, { "e0", 1.0f }, { "d", 9 } });
        gate->setParamVal ("h0", c.h);
        const auto cells = playedCells (*gate, 2 * c.positions);
        for (int i = 0; i < 2 * c.positions; ++i)
            EXPECT_EQ (cells[(size_t) i], GateSeqDirShapeHelper::cellAt (9, i % c.positions)) << "h " << c.h << " step " << i;
    }
}

// process, reset, the host sync and the loop restart neither allocate, free, lock nor wait,
// and the output stays finite, through every branch: step changes, chains, jitter, modulated
// rates, probability draws and empty blocks.
TEST_F (SeqTest, AudioThreadCallsAreRealTimeSafe)
{
    hub->isPlaying = true;
    hub->modSigMap.set (99100, 0.25f);
    auto seq = make<VoStepSeqEngine> (stepId, { { "b", 1 }, { "d0", 1.0f }, { "e0", 0.8f }, { "f0", 0.3f }, { "j10", 1 }, { "j11", 1 },
                                                { "i10", 5 }, { "h10", 0.7f }, { "k", 0 }, { "l", 4 } });
    auto free = make<VoStepSeqEngine> (17101, { { "b", 0 }, { "d0", 0.9f }, { "d1", 99100 }, { "d2", 40 }, { "c", 1 } });
    auto gate = make<VoGateSeqEngine> (gateId, { { "b", 1 }, { "e0", 1.0f }, { "f0", 0.5f }, { "d", 7 }, { "g10", 1 }, { "g13", 1 } });
    std::vector<VoModEngineBase*> sources { seq.get(), free.get(), gate.get() };

    vo::test::ScopedRtCheck check;
    bool finite = true;
    float position = 0.0f;
    for (int round = 0; round < 40; ++round)
    {
        for (int n : { 512, 64, 0, 37, 1, 512 })
        {
            hub->ppqPos = position;
            position += (float) n / 24000.0f;
            for (auto* source : sources)
            {
                vo::test::runBlock (*source, n);
                source->updateDispSig();
                for (int i = 0; i < n; ++i)
                    finite = finite && std::isfinite (source->getOutBlock().getSample (0, i));
            }
        }
        for (auto* source : sources)
        {
            if (round % 5 == 1)
                source->loopBackToStart();
            if (round % 7 == 3)
                source->reset();
            if (round % 11 == 5)
                source->syncToHost (1.5f, true);
        }
    }
    const auto counts = check.stop();
    EXPECT_EQ (counts.total(), 0) << counts.allocations << " allocations, " << counts.deallocations << " frees, "
                                  << counts.locks << " locks, " << counts.blockingCalls << " waits";
    EXPECT_TRUE (finite);
}
