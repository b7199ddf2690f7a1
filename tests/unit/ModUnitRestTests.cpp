// The barber-pole flanger, phaser, dual comb and tremolo/auto-pan resting in silence: their
// LFOs must move on through a rest exactly as processing would have moved them, at fast
// rates, with stereo offsets, odd block lengths and long rests, so that a unit resumes where
// a twin that processed all along is.
#include "RestTwinsSupport.h"
#include "modulation/VoStereoPhasor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using vo::test::UnitTwins;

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
        UnitTwins u (c.type, c.props, { 48000.0, { c.block }, 27 });
        if (c.playing)
            u.play (3.0);
        float worst = u.runSamples (u.samples (0.5), true);
        for (const auto& [name, value] : c.atSilence)
            u.tree.setProperty (name, value, nullptr);
        worst = std::max (worst, u.runSamples (u.samples (10.0) + 3, false)); // the phaser's control points move on
        if (c.playing)
            u.play (1.3); // a loop back (phases locked to the position jump with it)
        worst = std::max (worst, u.runSamples (u.samples (10.0) + 2, false));
        EXPECT_TRUE (u.resting->isResting()) << "still processing 20 s into the silence";

        if (c.tempo > 0.0f)
        {
            u.setTempo (c.tempo);
            worst = std::max (worst, u.runSamples (u.samples (0.01), false));
            EXPECT_FALSE (u.resting->isResting()) << "a new tempo wakes it";
            worst = std::max (worst, u.runSamples (u.samples (5.0), false));
            EXPECT_TRUE (u.resting->isResting()) << "rests again at the new tempo";
        }

        worst = std::max (worst, u.runSamples (u.samples (0.3), true));
        EXPECT_LE (worst, 1.0e-5f);
    }
}
