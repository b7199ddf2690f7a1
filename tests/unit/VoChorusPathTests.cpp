// The chorus's own paths: skipping silence at rest must leave it exactly where processing the
// same silence would have (at LFO rates up to a quarter of the sample rate, in blocks that are
// not multiples of four and in blocks longer than it was prepared for), and a block whose two
// channels hold the same input must give what the plain process gives.
#include "FxTestRig.h"
#include "effects/modpitch/VoChorus.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct RestCase
{
    float rateHz;
    int block;
    int channels;
    float stereoOffset;
    int shape;
    float feedback;
};

class Pair
{
public:
    explicit Pair (const RestCase& c) : setup (c), buffers { juce::AudioBuffer<float> (2, c.block), juce::AudioBuffer<float> (2, c.block) }
    {
        for (auto* chorus : { &processing, &skipping })
        {
            chorus->prepare ({ rate, (juce::uint32) maxBlock, (juce::uint32) c.channels });
            chorus->rate = c.rateHz;
            chorus->shape = c.shape;
            chorus->feedback = c.feedback;
            chorus->depth = 0.8f;
            chorus->mix = 0.6f;
            chorus->delay = 4.0f;
            chorus->setStereoOffset (c.stereoOffset);
            chorus->update();
        }
    }

    // Seconds of noise or silence through both (the skipping one skips silence when asked);
    // returns the largest difference of their outputs.
    float run (double seconds, bool noise, bool skip = false)
    {
        float worst = 0.0f;
        for (int b = (int) (seconds * rate / setup.block); --b >= 0;)
        {
            for (int ch = 0; ch < setup.channels; ++ch)
                for (int i = 0; i < setup.block; ++i)
                {
                    const float x = noise ? 0.5f * rnd.bipolar() : 0.0f;
                    buffers[0].setSample (ch, i, x);
                    buffers[1].setSample (ch, i, x);
                }
            juce::dsp::AudioBlock<float> a (buffers[0].getArrayOfWritePointers(), (size_t) setup.channels, (size_t) setup.block);
            juce::dsp::AudioBlock<float> s (buffers[1].getArrayOfWritePointers(), (size_t) setup.channels, (size_t) setup.block);
            processing.process (juce::dsp::ProcessContextReplacing<float> (a));
            if (skip)
                skipping.skipSilence (setup.block);
            else
                skipping.process (juce::dsp::ProcessContextReplacing<float> (s));
            for (int ch = 0; ch < setup.channels; ++ch)
                for (int i = 0; i < setup.block; ++i)
                    worst = std::max (worst, std::abs (buffers[0].getSample (ch, i) - buffers[1].getSample (ch, i)));
        }
        return worst;
    }

    static constexpr double rate = 48000.0;
    static constexpr int maxBlock = 512;
    const RestCase setup;
    VoChorus processing, skipping;
    std::array<juce::AudioBuffer<float>, 2> buffers;
    vo::test::TestRandom rnd { 3 };
};
} // namespace

TEST (ChorusRest, SkippedSilenceLeavesItExactlyWhereProcessingWould)
{
    const RestCase cases[] = {
        { 3.0f, 256, 2, 0.5f, 0, 0.0f },     // the modulated reverb's setting
        { 4000.0f, 100, 2, 0.25f, 1, 0.5f },  // fast LFO, blocks not a multiple of four
        { 0.05f, 37, 1, 0.0f, 0, 0.8f },     // mono
        { 700.0f, 1030, 2, 0.5f, 1, 0.9f },  // blocks run in pieces of the prepared size
    };
    for (const auto& c : cases)
    {
        Pair pair (c);
        SCOPED_TRACE (testing::Message() << c.rateHz << " Hz, blocks of " << c.block);
        EXPECT_EQ (pair.run (0.3, true), 0.0f);
        // Long enough for every state of the processing one to have decayed to exact zeros.
        EXPECT_EQ (pair.run (3.0, false), 0.0f);
        EXPECT_TRUE (pair.skipping.isSettled());
        pair.run (7.0, false, true);
        EXPECT_EQ (pair.run (0.5, true), 0.0f) << "after the rest";

        // A rate change glides; once it has arrived, another rest resumes where it should.
        for (auto* chorus : { &pair.processing, &pair.skipping })
        {
            chorus->rate = 0.5f * c.rateHz;
            chorus->update();
        }
        EXPECT_FALSE (pair.skipping.isSettled());
        EXPECT_EQ (pair.run (3.0, false), 0.0f);
        pair.run (2.0, false, true);
        EXPECT_EQ (pair.run (0.5, true), 0.0f) << "after the second rest";
    }
}

TEST (ChorusSameInput, GivesWhatProcessGivesThroughGlidesAndOddBlocks)
{
    VoChorus plain, same;
    for (auto* c : { &plain, &same })
    {
        c->prepare ({ 44100.0, 256, 2 });
        c->rate = 2.0f;
        c->depth = 0.7f;
        c->feedback = 0.4f;
        c->setStereoOffset (0.5f);
        c->update();
    }
    vo::test::TestRandom rnd (9);
    juce::AudioBuffer<float> a (2, 300), b (2, 300);
    const int blocks[] = { 256, 3, 300, 101, 64 };
    for (int round = 0; round < 60; ++round)
    {
        if (round == 20 || round == 40)
            for (auto* c : { &plain, &same })
            {
                c->delay = round == 20 ? 30.0f : 2.0f; // glides over 50 ms
                c->feedback = round == 20 ? -0.8f : 0.0f;
                c->mix = round == 20 ? 0.9f : 0.3f;
                c->update();
            }
        const int n = blocks[round % 5];
        for (int i = 0; i < n; ++i)
        {
            const float x = 0.5f * rnd.bipolar();
            for (auto* buf : { &a, &b })
                for (int ch = 0; ch < 2; ++ch)
                    buf->setSample (ch, i, x);
        }
        juce::dsp::AudioBlock<float> ba (a.getArrayOfWritePointers(), 2, (size_t) n), bb (b.getArrayOfWritePointers(), 2, (size_t) n);
        plain.process (juce::dsp::ProcessContextReplacing<float> (ba));
        same.processSameInput (juce::dsp::ProcessContextReplacing<float> (bb));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "round " << round << ", channel " << ch << ", sample " << i;
    }
}
