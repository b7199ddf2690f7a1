/*
 * Tests a stereo dry/wet mixer through MixerRig, which lends it a stereo buffer as dry storage. In
 * each block the rig pushes a dry block, then mixes a wet block in place and reads the wet buffer
 * back as the output. The tests cover each mixing rule's gains, clamping of the mix, the linear
 * ramp on mix changes, and the fractional dry delay matching the wet latency. They also cover
 * wrap-around in the storage, two mixers sharing one storage, overlong blocks and missing storage,
 * and that push and mix neither allocate nor lock. Every test pushes dry before it mixes wet
 * within a block.
 */
#include "engine/VoDryWetMixer.h"

#include "RtCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Mixer = VoDryWetMixer<float>;

// A mixer prepared for stereo with its own dry storage standing in for the shared scratch block.
struct MixerRig
{
    // All three buffers hold maxBlock samples per channel, so run must never be given an n above
    // maxBlock; maxLatency is the most dry delay the mixer will accept.
    explicit MixerRig (int maxLatency = Mixer::defaultMaxWetLatency, double rate = 48000.0, int maxBlock = 512)
        : mixer (maxLatency), storage (2, maxBlock), wet (2, maxBlock), dry (2, maxBlock)
    {
        mixer.prepare ({ rate, (juce::uint32) maxBlock, 2 });
        // The mixer keeps its dry samples in this buffer, so its length of maxBlock also caps how
        // many dry samples one push can hold, as the overlong-block test shows with 32 kept out of
        // 48.
        mixer.setDryBlock (juce::dsp::AudioBlock<float> (storage));
    }

    // One block of n samples: dry and wet constant per block (or per-sample through the callbacks).
    template <typename DryFn, typename WetFn>
    std::vector<float> run (int n, DryFn dryAt, WetFn wetAt)
    {
        // Both channels get the same values so that the per-sample check below can demand
        // identical outputs on channel 0 and channel 1.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                dry.setSample (ch, i, dryAt (i));
                wet.setSample (ch, i, wetAt (i));
            }

        // Sub-blocks of the first n samples let a rig built for maxBlock run shorter blocks, such
        // as the blocks of 17 in the ring test.
        auto dryBlk = juce::dsp::AudioBlock<float> (dry).getSubBlock (0, (size_t) n);
        auto wetBlk = juce::dsp::AudioBlock<float> (wet).getSubBlock (0, (size_t) n);
        // The mix is written into the wet buffer in place, which is why the output is read from
        // wet afterwards.
        mixer.pushDrySamples (dryBlk);
        mixer.mixWetSamples (wetBlk);

        std::vector<float> out ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            out[(size_t) i] = wet.getSample (0, i);
            EXPECT_EQ (wet.getSample (0, i), wet.getSample (1, i)) << "channels must match at " << i;
        }
        return out;
    }

    // Gains measured through the signal: dry ones against wet zeros and the other way round.
    Mixer::Gains measure (int n = 16)
    {
        // With dry at 1 and wet at 0 the output is the dry gain alone; the second pass swaps them
        // to read the wet gain. The last sample of each pass is used.
        const auto d = run (n, [] (int) { return 1.0f; }, [] (int) { return 0.0f; });
        const auto w = run (n, [] (int) { return 0.0f; }, [] (int) { return 1.0f; });
        // The first value is the dry gain and the second the wet gain, read back as g.dry and
        // g.wet by the rule test.
        return { d.back(), w.back() };
    }

    Mixer mixer;
    juce::AudioBuffer<float> storage, wet, dry;
};

// One expected pair of dry and wet gains for a rule id at a given mix, checked to within 1e-6.
struct RuleCase
{
    int rule;
    float mix, dry, wet;
};

// Ratios: sin(pi/4) = sqrt(0.5) = 0.70710678; its power 1.5 is 0.59460356.
const RuleCase ruleCases[] = {
    { 0, 0.0f, 1.0f, 0.0f },         { 0, 0.5f, 0.5f, 0.5f },         { 0, 1.0f, 0.0f, 1.0f },
    { 1, 0.0f, 1.0f, 0.0f },         { 1, 0.5f, 1.0f, 1.0f },         { 1, 1.0f, 0.0f, 1.0f },
    { 1, 0.25f, 1.0f, 0.5f },
    { 2, 0.0f, 1.0f, 0.0f },         { 2, 0.5f, 0.70710678f, 0.70710678f }, { 2, 1.0f, 0.0f, 1.0f },
    { 3, 0.0f, 1.0f, 0.0f },         { 3, 0.5f, 0.59460356f, 0.59460356f }, { 3, 1.0f, 0.0f, 1.0f },
    { 4, 0.0f, 1.0f, 0.0f },         { 4, 0.5f, 0.5f, 0.5f },         { 4, 1.0f, 0.0f, 1.0f },
    { 5, 0.0f, 1.0f, 0.0f },         { 5, 0.5f, 0.70710678f, 0.70710678f }, { 5, 1.0f, 0.0f, 1.0f },
    { 6, 0.0f, 1.0f, 0.0f },         { 6, 0.5f, 0.59460356f, 0.59460356f }, { 6, 1.0f, 0.0f, 1.0f },
    { 7, 0.0f, 0.5f, 0.0f },         { 7, 0.5f, 0.5f, 0.5f },         { -1, 1.0f, 0.0f, 0.5f },
};
} // namespace

// Each case gets a fresh rig, so no ramp or stored dry sample carries over from the previous case.
// For example, rule 2 at mix 0.5 must give 0.70710678 on both paths, which is sin(pi/4).
TEST (VoDryWetMixer, EveryRuleGivesItsGainsAtZeroHalfAndFull)
{
    for (const auto& c : ruleCases)
    {
        MixerRig rig;
        rig.mixer.setMixingRule (c.rule);
        rig.mixer.setWetMixProportion (c.mix);
        rig.mixer.reset(); // jump to the targets

        const auto g = rig.measure();
        EXPECT_NEAR (g.dry, c.dry, 1e-6f) << "rule " << c.rule << " mix " << c.mix;
        EXPECT_NEAR (g.wet, c.wet, 1e-6f) << "rule " << c.rule << " mix " << c.mix;
    }
}

// Exact equality rather than a tolerance means the default wet gain must be exactly 1 and the
// default dry gain exactly 0.
TEST (VoDryWetMixer, DefaultIsFullyWetAndLeavesTheWetSignalUnchanged)
{
    MixerRig rig;
    const auto out = rig.run (64, [] (int i) { return std::sin (0.3f * (float) i); },
                              [] (int i) { return 0.25f * std::cos (0.1f * (float) i); });
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (out[(size_t) i], 0.25f * std::cos (0.1f * (float) i));
}

// The mixer is never prepared here, so setting and reading the mix must work before prepare. NaN
// ends up at 0, the same as a negative value.
TEST (VoDryWetMixer, MixIsClampedOnIntake)
{
    Mixer m;
    m.setWetMixProportion (1.3f);
    EXPECT_EQ (m.getMix(), 1.0f);
    m.setWetMixProportion (-0.2f);
    EXPECT_EQ (m.getMix(), 0.0f);
    m.setWetMixProportion (std::nanf (""));
    EXPECT_EQ (m.getMix(), 0.0f);
}

// The ramp length is 0.05 s times the rate: 44100 × 0.05 = 2205, 48000 × 0.05 = 2400 and 96000 ×
// 0.05 = 4800 steps.
TEST (VoDryWetMixer, MixChangesRampLinearlyOverFiftyMilliseconds)
{
    for (const auto& [rate, steps] : { std::pair { 44100.0, 2205 }, { 48000.0, 2400 }, { 96000.0, 4800 } })
    {
        MixerRig rig (Mixer::defaultMaxWetLatency, rate, 64);
        EXPECT_EQ (rig.mixer.rampSteps(), steps);
        rig.mixer.setWetMixProportion (0.0f);
        // Reset at mix 0 makes the ramp to 1 start from a wet gain of exactly 0.
        rig.mixer.reset();
        rig.mixer.setWetMixProportion (1.0f);

        // Wet ones, dry zeros: the output is the wet gain sample by sample.
        std::vector<float> gain;
        // Blocks of 64 collect steps + 200 samples, so the ramp crosses many block boundaries and
        // is then watched while it holds.
        while ((int) gain.size() < steps + 200)
        {
            const auto out = rig.run (64, [] (int) { return 0.0f; }, [] (int) { return 1.0f; });
            gain.insert (gain.end(), out.begin(), out.end());
        }

        for (int i = 0; i < steps; i += 97)
            ASSERT_NEAR (gain[(size_t) i], (float) (i + 1) / (float) steps, 1e-4f) << rate << " Hz, sample " << i;
        // The gain is still below 1 at sample steps − 2 and exactly 1 from steps − 1 on, so the
        // ramp ends on its last step without overshoot.
        EXPECT_LT (gain[(size_t) steps - 2], 1.0f);
        for (int i = steps - 1; i < steps + 200; ++i)
            ASSERT_EQ (gain[(size_t) i], 1.0f) << rate << " Hz, sample " << i;
    }
}

TEST (VoDryWetMixer, DryDelayAlignsTheDrySignalWithTheWetLatency)
{
    struct Case
    {
        int maxLatency;
        float requested, expected;
    };
    // The cases show the delay clamped to the range from 0 to maxLatency: 600 with a maximum of
    // 512 gives 512, −3 gives 0, and a maximum of 0 allows no delay at all.
    const Case cases[] = {
        { 512, 0.0f, 0.0f }, { 512, 10.0f, 10.0f }, { 512, 10.5f, 10.5f }, { 512, 600.0f, 512.0f },
        { 128, 200.0f, 128.0f }, { 128, 77.25f, 77.25f }, { 0, 10.0f, 0.0f }, { 512, -3.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        MixerRig rig (c.maxLatency, 48000.0, 64);
        // With mix at 0 the output is the delayed dry path alone.
        rig.mixer.setWetMixProportion (0.0f);
        rig.mixer.setWetLatency (c.requested);
        rig.mixer.reset();

        std::vector<float> h;
        for (int b = 0; b < 16; ++b)
        {
            const int offset = b * 64;
            // A unit impulse at sample 0, followed by 16 blocks of 64 (1024 samples), leaves room
            // for the largest delay of 512 to appear in full.
            const auto out = rig.run (64, [offset] (int i) { return offset + i == 0 ? 1.0f : 0.0f; },
                                      [] (int) { return 0.0f; });
            h.insert (h.end(), out.begin(), out.end());
        }

        // The dry path is an all-pass delay: unit DC gain, DC group delay = the latency.
        double sum = 0.0, moment = 0.0;
        for (size_t n = 0; n < h.size(); ++n)
        {
            sum += h[n];
            moment += (double) n * h[n];
        }
        EXPECT_NEAR (sum, 1.0, 1e-4) << c.requested;
        // The centroid, moment divided by sum, equals the delay even when a fractional delay such
        // as 10.5 spreads the impulse over neighbouring samples.
        EXPECT_NEAR (moment / sum, c.expected, 0.01) << "max " << c.maxLatency << ", requested " << c.requested;

        if (c.expected == std::floor (c.expected)) // whole samples arrive as one clean impulse
        {
            EXPECT_EQ (h[(size_t) c.expected], 1.0f) << c.requested;
        }
    }
}

TEST (VoDryWetMixer, RingWrapsAroundTheSharedStorage)
{
    // Blocks of 17 in a ring of 64 cross its end every few blocks; a block pushed in
    // pieces and read in one go gives the same mix.
    MixerRig rig (Mixer::defaultMaxWetLatency, 48000.0, 64);
    rig.mixer.setWetMixProportion (0.5f);
    rig.mixer.reset();

    // t counts absolute samples, so both patterns continue across blocks. Their periods of 29 and
    // 13 share no factor with 17 or 64, which makes any sample read from the wrong place show up.
    int t = 0;
    for (int b = 0; b < 40; ++b, t += 17)
    {
        const auto out = rig.run (17, [t] (int i) { return (float) ((t + i) % 29); },
                                  [t] (int i) { return -(float) ((t + i) % 13); });
        for (int i = 0; i < 17; ++i)
            ASSERT_FLOAT_EQ (out[(size_t) i], 0.5f * (float) ((t + i) % 29) - 0.5f * (float) ((t + i) % 13))
                << "block " << b << " sample " << i;
    }

    // Pushed in three pieces, mixed at once.
    juce::AudioBuffer<float> dry (2, 30), wet (2, 30);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 30; ++i)
        {
            dry.setSample (ch, i, 2.0f);
            wet.setSample (ch, i, 4.0f);
        }
    juce::dsp::AudioBlock<float> dryBlk (dry);
    // Pieces of 10, 7 and 13 samples add up to the 30 mixed at once. At mix 0.5, 0.5 × 2 + 0.5 × 4
    // gives 3.
    rig.mixer.pushDrySamples (dryBlk.getSubBlock (0, 10));
    rig.mixer.pushDrySamples (dryBlk.getSubBlock (10, 7));
    rig.mixer.pushDrySamples (dryBlk.getSubBlock (17, 13));
    rig.mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    for (int i = 0; i < 30; ++i)
        ASSERT_FLOAT_EQ (wet.getSample (1, i), 3.0f) << i;
}

TEST (VoDryWetMixer, TwoMixersShareOneDryStorage)
{
    // Units run one after another and each pushes and reads inside its own process call.
    juce::AudioBuffer<float> shared (2, 64), a (2, 64), b (2, 64);
    Mixer m1, m2;
    // Both mixers get the same shared buffer and mix 0, so each output must be its own dry input,
    // untouched by the other mixer.
    for (auto* m : { &m1, &m2 })
    {
        m->prepare ({ 48000.0, 64, 2 });
        m->setDryBlock (juce::dsp::AudioBlock<float> (shared));
        m->setWetMixProportion (0.0f);
        m->reset();
    }

    for (int block = 0; block < 5; ++block)
    {
        // Block lengths alternate between 64 and 23, so the two mixers' positions in the shared
        // storage move by uneven amounts.
        const int n = block % 2 == 0 ? 64 : 23;
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                a.setSample (ch, i, 1.0f + (float) i);
                b.setSample (ch, i, -7.0f);
            }
        auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) n);
        auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) n);
        // The same block is pushed as dry and then mixed in place as wet; a's output must still
        // equal 1 + i and b's output must stay −7.
        m1.pushDrySamples (blockA);
        m1.mixWetSamples (blockA);
        m2.pushDrySamples (blockB);
        m2.mixWetSamples (blockB);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (a.getSample (0, i), 1.0f + (float) i);
            ASSERT_EQ (b.getSample (1, i), -7.0f);
        }
    }
}

TEST (VoDryWetMixer, OverlongBlocksAndMissingStorageAreCutNotFatal)
{
    // Dry longer than the ring: cut to the ring; wet longer than the ring's content gets dry
    // samples for its first part only.
    MixerRig rig (0, 48000.0, 32);
    rig.mixer.setWetMixProportion (0.0f);
    rig.mixer.reset();
    juce::AudioBuffer<float> dry (2, 48), wet (2, 48);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 48; ++i)
        {
            dry.setSample (ch, i, 1.0f);
            wet.setSample (ch, i, 0.0f);
        }
    rig.mixer.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
    rig.mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    // Samples 0 to 31 get the dry 1; samples 32 to 47 have no dry left and keep the wet 0.
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ (wet.getSample (0, i), i < 32 ? 1.0f : 0.0f) << i;

    // Without storage nothing of the dry signal is kept, and nothing breaks.
    Mixer bare;
    bare.prepare ({ 48000.0, 48, 2 });
    bare.setWetMixProportion (0.5f);
    bare.reset();
    bare.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 48; ++i)
            wet.setSample (ch, i, 1.0f);
    bare.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    // Mix 0.5 on wet 1 gives 0.5, so the dry path contributes nothing.
    EXPECT_EQ (wet.getSample (1, 47), 0.5f);
}

TEST (VoDryWetMixer, PushAndMixAreRealTimeSafe)
{
    MixerRig rig (512, 48000.0, 64);
    // The rule and a fractional latency are set before the check starts, so the loop exercises the
    // ramp and the fractional delay without measuring these setters.
    rig.mixer.setMixingRule (Mixer::sin3dB);
    rig.mixer.setWetLatency (33.3f);
    juce::dsp::AudioBlock<float> dry (rig.dry), wet (rig.wet);

    vo::test::ScopedRtCheck check;
    for (int b = 0; b < 100; ++b)
    {
        // The mix cycles through 0, 1/6, …, 1 every 7 blocks, so a new ramp starts in most blocks.
        rig.mixer.setWetMixProportion ((float) (b % 7) / 6.0f);
        rig.mixer.pushDrySamples (dry);
        rig.mixer.mixWetSamples (wet);
    }
    const auto v = check.stop();
    // ScopedRtCheck counts the allocations and locks between its construction and stop; the total
    // must be zero.
    EXPECT_EQ (v.total(), 0) << v.allocations << " allocations, " << v.locks << " locks";
}
