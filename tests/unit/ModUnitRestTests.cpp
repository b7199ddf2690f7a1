// The barber-pole flanger, phaser, dual comb and tremolo/auto-pan resting in silence: their
// LFOs must move on through a rest exactly as processing would have moved them, at fast
// rates, with stereo offsets, odd block lengths and long rests, so that a unit resumes where
// a twin that processed all along is.
#include "ModFx2TestSupport.h"
#include "modulation/VoStereoPhasor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using vo::test::ModUnitRig;
using vo::test::TestRandom;

using Props = std::initializer_list<std::pair<const char*, juce::var>>;

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

TEST (ModUnitRest, SkippedPhasorEndsWherePhasesWouldHaveRun)
{
    // Increment per sample, right offset, common offset.
    struct Case { float inc, right, common; };
    const Case cases[] = {
        { 20.0f / 48000.0f, 0.0f, 0.0f },    { 3.0f / 44100.0f, 0.5f, 0.0f },     { 0.24999f, 0.3f, 0.0f },
        { 0.1f / 192000.0f, 0.25f, 0.2f },  { 1.0f / 12000.0f, 0.0f, 0.9999f },  { 0.0f, 0.1f, 0.0f },
    };
    const int lengths[] = { 1, 2, 3, 4, 5, 7, 64, 255, 256, 1023 };
    std::vector<float> l (1024), r (1024), scratchL (1024), scratchR (1024);

    for (const auto& c : cases)
    {
        VoStereoPhasor run, skipped;
        for (auto* p : { &run, &skipped })
        {
            p->prepare ({ 48000.0, 1024, 2 });
            p->setIncrement (c.inc);
            p->setRightOffset (c.right);
            p->setCommonOffset (c.common);
            p->reset();
        }
        for (int round = 0; round < 3000; ++round)
        {
            // Now and then a new rate: the glide runs through skipped blocks too.
            if (round % 700 == 350)
                for (auto* p : { &run, &skipped })
                    p->setIncrement (0.5f * c.inc);
            const int n = lengths[(size_t) round % std::size (lengths)];
            run.process (l.data(), r.data(), n);
            const auto last = skipped.skip (scratchL.data(), scratchR.data(), n);
            ASSERT_TRUE (sameBits (run.getPhase(), skipped.getPhase())) << c.inc << ", round " << round;
            ASSERT_TRUE (sameBits (last[0], l[(size_t) n - 1]) && sameBits (last[1], r[(size_t) n - 1]))
                << c.inc << ", round " << round;
        }
    }
}

namespace
{
// A unit that may rest and its twin that always processes, fed the same signal in blocks.
struct RestTwins
{
    RestTwins (int type, int blockSize, Props props)
        : resting (type, 48000.0, blockSize, props), twin (type, 48000.0, blockSize, props)
    {
        twin.engine->setSilentRest (VoFxEngineBase::SilentRest::never);
    }

    void set (const char* name, juce::var value)
    {
        resting.set (name, value);
        twin.set (name, value);
    }

    void setTempo (float bpm)
    {
        resting.rig.md.bpm = bpm;
        twin.rig.md.bpm = bpm;
    }

    // The host's transport: playing from `position` (quarter notes) on at the current tempo.
    void play (double position)
    {
        playing = true;
        ppq = position;
    }

    // Noise or silence for `seconds` and `extra` samples; returns the largest difference of
    // the outputs.
    float run (double seconds, bool noise, int extra = 0)
    {
        const int block = resting.block;
        juce::AudioBuffer<float> a (2, block), b (2, block);
        float worst = 0.0f;
        for (int left = resting.samples (seconds) + extra; left > 0; left -= block)
        {
            const int n = std::min (left, block);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const float x = noise ? 0.5f * rnd.bipolar() : 0.0f;
                    a.setSample (ch, i, x);
                    b.setSample (ch, i, x);
                }
            for (auto* md : { &resting.rig.md, &twin.rig.md })
            {
                md->isPlaying = playing;
                md->ppqPos = (float) ppq;
            }
            if (playing)
                ppq += (double) n * (double) resting.rig.md.bpm.load() / (60.0 * 48000.0);
            auto ab = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) n);
            auto bb = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) n);
            resting.engine->processOrRest (juce::dsp::ProcessContextReplacing<float> (ab));
            twin.engine->process (juce::dsp::ProcessContextReplacing<float> (bb));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        }
        return worst;
    }

    ModUnitRig resting, twin;
    TestRandom rnd { 27 };
    bool playing = false;
    double ppq = 0.0;
};
} // namespace

TEST (ModUnitRest, LongRestsResumeWhereATwinThatProcessedIs)
{
    struct Case
    {
        int type, block;
        Props props;
        Props atSilence; // set as the input falls silent
        float tempo;     // > 0: the host's tempo changes during the rest
        bool playing;    // the host plays, and jumps back during the rest
    };
    const Case cases[] = {
        // flanger: fastest rate, half a cycle between the channels, strong feedback; rising, synced
        { 19, 256, { { "c0", 1.0f }, { "e0", 0.9f }, { "f0", 1.0f } }, {}, 0.0f, false },
        { 19, 99, { { "b", 1 }, { "k", 1 }, { "c0", 0.9f }, { "f0", 0.3f } }, {}, 151.0f, false },
        { 19, 256, { { "k", 1 }, { "c0", 1.0f } }, {}, 0.0f, true },
        // phaser: 20 Hz at odd blocks (its control points fall across the blocks), 12 stages;
        // the rounded triangle, synced
        { 20, 37, { { "c0", 1.0f }, { "g0", 1.0f }, { "i", 4 } }, {}, 0.0f, false },
        { 20, 256, { { "b", 1 }, { "j", 1 }, { "c0", 0.7f }, { "e0", 1.0f } }, {}, 89.0f, false },
        { 20, 37, { { "j", 1 }, { "c0", 1.0f }, { "g0", 0.6f } }, {}, 0.0f, true },
        // dual comb: cross feedback, a short tail; a delay that starts to glide as the input stops
        { 21, 64, { { "d", 1 }, { "g0", 0.0f }, { "f0", 0.0f } }, { { "e0", 1.0f } }, 0.0f, false },
        // tremolo/auto-pan: free 20 Hz, offsets, a ramp wave; synced by default
        { 22, 101, { { "b", 0 }, { "c0", 1.0f }, { "f0", 0.2f }, { "g0", 0.3f }, { "i", 3 } }, {}, 0.0f, false },
        { 22, 256, { { "c0", 0.9f }, { "g0", 0.5f } }, {}, 133.0f, false },
        { 22, 101, { { "c0", 1.0f }, { "f0", 0.4f } }, {}, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", block " + std::to_string (c.block));
        RestTwins u (c.type, c.block, c.props);
        if (c.playing)
            u.play (3.0);
        float worst = u.run (0.5, true);
        for (const auto& [name, value] : c.atSilence)
            u.set (name, value);
        worst = std::max (worst, u.run (10.0, false, 3)); // the phaser's control points move on
        if (c.playing)
            u.play (1.3); // a loop back (phases locked to the position jump with it)
        worst = std::max (worst, u.run (10.0, false, 2));
        EXPECT_TRUE (u.resting.engine->isResting()) << "still processing 20 s into the silence";

        if (c.tempo > 0.0f)
        {
            u.setTempo (c.tempo);
            worst = std::max (worst, u.run (0.01, false));
            EXPECT_FALSE (u.resting.engine->isResting()) << "a new tempo wakes it";
            worst = std::max (worst, u.run (5.0, false));
            EXPECT_TRUE (u.resting.engine->isResting()) << "rests again at the new tempo";
        }

        worst = std::max (worst, u.run (0.3, true));
        EXPECT_LE (worst, 1.0e-5f);
    }
}
