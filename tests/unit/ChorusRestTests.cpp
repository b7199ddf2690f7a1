// The chorus at rest: skipping silence must leave it exactly where processing the same
// silence would have, at LFO rates up to a quarter of the sample rate, in blocks that are not
// multiples of four and in blocks longer than it was prepared for.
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
        EXPECT_FALSE (pair.skipping.isGliding());
        pair.run (7.0, false, true);
        EXPECT_EQ (pair.run (0.5, true), 0.0f) << "after the rest";

        // A rate change glides; once it has arrived, another rest resumes where it should.
        for (auto* chorus : { &pair.processing, &pair.skipping })
        {
            chorus->rate = 0.5f * c.rateHz;
            chorus->update();
        }
        EXPECT_TRUE (pair.skipping.isGliding());
        EXPECT_EQ (pair.run (3.0, false), 0.0f);
        pair.run (2.0, false, true);
        EXPECT_EQ (pair.run (0.5, true), 0.0f) << "after the second rest";
    }
}
