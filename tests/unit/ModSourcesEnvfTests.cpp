// The envelope follower source: its input routes, RMS detector, gain, pre-filter, follower
// coefficients and the triggered envelope of its dynamic mode, measured on its output block.
#include "ModTestSupport.h"
#include "SignalTestUtils.h"

#include "modulation/ModEngineMain.h"
#include "modulation/VoEnvfEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using votest::toDb;

namespace
{
constexpr int envId = 14100;

// The time curves of the knobs, as the product defines them.
double riseSeconds (double v) { return 0.0001 + 0.4999 * (std::pow (600.0, v) - 1.0) / 599.0; }
double fallSeconds (double v) { return 0.005 + 0.995 * (std::pow (600.0, v) - 1.0) / 599.0; }
double attackSeconds (double v) { return 0.0001 + 0.9999 * (std::pow (40.0, v) - 1.0) / 39.0; }
double releaseSeconds (double v) { return 0.01 + 0.99 * (std::pow (10.0, v) - 1.0) / 9.0; }
double holdSeconds (double v) { return (std::pow (20.0, v) - 1.0) / 19.0; }

// Knob values never reach 0 or 1 exactly.
double knob (double v) { return std::clamp (v, 1.0e-7, 0.9999999); }

std::vector<float> constant (int n, float value) { return std::vector<float> ((size_t) n, value); }

double mean (const std::vector<float>& v, size_t from, size_t to)
{
    return std::accumulate (v.begin() + (long) from, v.begin() + (long) to, 0.0) / (double) (to - from);
}

class EnvfTest : public ::testing::Test, protected vo::test::ModRig
{
protected:
    // The follower prepared at `fs` for blocks of `block` samples, with its side-chain slot.
    void build (vo::test::Props props, double fs = 48000.0, int block = 512)
    {
        blockSize = block;
        sideChain.setSize (1, block);
        sideChain.clear();
        hub->audioBlockSlots[0] = juce::dsp::AudioBlock<float> (sideChain);
        env = buildSource<VoEnvfEngine> (envId, props, { fs, (juce::uint32) block, 2 });
    }

    void set (const char* name, juce::var value) { vo::test::setSourceProps (tree, envId, { { name, value } }); }

    // Runs the main input (`mainChannels` copies of `main`; none when empty) and the
    // side-chain (silence when empty) block by block; returns the rendered output and keeps
    // the bus value of every block.
    std::vector<float> render (const std::vector<float>& main, int mainChannels, const std::vector<float>& sc = {})
    {
        const size_t total = std::max (main.size(), sc.size());
        std::vector<float> out;
        busValues.clear();
        juce::AudioBuffer<float> io (std::max (1, mainChannels), blockSize);
        for (size_t pos = 0; pos < total; pos += (size_t) blockSize)
        {
            const int len = (int) std::min ((size_t) blockSize, total - pos);
            sideChain.clear();
            if (! sc.empty())
                sideChain.copyFrom (0, 0, sc.data() + pos, len);

            io.clear();
            for (int ch = 0; ch < mainChannels && ! main.empty(); ++ch)
                io.copyFrom (ch, 0, main.data() + pos, len);
            auto block = juce::dsp::AudioBlock<float> (io).getSubsetChannelBlock (0, (size_t) mainChannels).getSubBlock (0, (size_t) len);
            vo::test::runBlock (*env, block);
            env->updateDispSig();

            const float* o = env->getOutBlock().getChannelPointer (0);
            out.insert (out.end(), o, o + len);
            busValues.push_back (hub->modSigMap.get (envId));
        }
        return out;
    }

    std::vector<float> renderSideChain (const std::vector<float>& sc) { return render ({}, 0, sc); }

    float disp (int k) const { return hub->modDispSigMap.get (envId * 100 + k); }

    juce::AudioBuffer<float> sideChain;
    std::unique_ptr<VoEnvfEngine> env;
    std::vector<float> busValues;
    int blockSize = 512;
};
} // namespace

//==============================================================================
// The follower factor is 0.367^(1 / (T x fs)) in its Pade form, and 0.367 when T spans one
// sample or less.
TEST (EnvfCoefficients, PadeFormOfThePowerOf0367)
{
    struct Case { float seconds, fs; };
    const Case cases[] = {
        { 0.0001f, 44100.0f }, { 0.0001f, 48000.0f }, { 0.005f, 48000.0f }, { 0.02f, 44100.0f },
        { 0.5f, 48000.0f },    { 1.0f, 44100.0f },    { 1.0f / 44100.0f, 44100.0f },
    };
    for (const auto& c : cases)
    {
        const double span = (double) c.seconds * c.fs;
        const double expected = span > 1.0 ? std::pow (0.367, 1.0 / span) : 0.367;
        EXPECT_NEAR (VoEnvfEngine::followerCoef (c.seconds, c.fs), expected, 2.0e-7) << c.seconds << " s at " << c.fs;
    }
    // The Rise knob at 0 (0.1 ms) at 44100 Hz spans 4.41 samples.
    EXPECT_NEAR (VoEnvfEngine::followerCoef (0.0001f, 44100.0f), std::pow (0.367, 1.0 / 4.41), 1.0e-6);
    EXPECT_FLOAT_EQ (VoEnvfEngine::followerCoef (0.0001f, 8000.0f), 0.367f);
    EXPECT_FLOAT_EQ (VoEnvfEngine::followerCoef (0.0f, 48000.0f), 0.367f);
}

// The Rise and Fall knobs set the follower's factors through their time curves
// (0.1 ms..0.5 s and 5 ms..1 s), at both common rates.
TEST_F (EnvfTest, RiseAndFallKnobsSetTheFollowerFactors)
{
    struct Case { double fs, rise, fall; };
    const Case cases[] = {
        { 44100.0, 0.0, 0.0 }, { 48000.0, 0.0, 0.3 }, { 44100.0, 0.5, 0.5 }, { 48000.0, 1.0, 1.0 }, { 44100.0, 0.3, 0.8 },
    };
    for (const auto& c : cases)
    {
        build ({ { "e0", c.rise }, { "f0", c.fall } }, c.fs);
        render ({}, 0, constant (64, 0.0f));
        const double r = riseSeconds (knob (c.rise)) * c.fs, f = fallSeconds (knob (c.fall)) * c.fs;
        EXPECT_NEAR (env->getRiseCoef(), std::pow (0.367, 1.0 / r), 2.0e-5) << "rise " << c.rise << " at " << c.fs;
        EXPECT_NEAR (env->getFallCoef(), std::pow (0.367, 1.0 / f), 2.0e-5) << "fall " << c.fall << " at " << c.fs;
    }
}

// A side-chain burst: the level closes in on the burst's level by the rise factor per
// sample, and after the burst falls by the fall factor per sample (slow times, so the RMS
// detector has long settled).
TEST_F (EnvfTest, FollowsASideChainBurstWithItsRiseAndFallTimes)
{
    for (double fs : { 44100.0, 48000.0 })
    {
        build ({ { "b", true }, { "e0", 1.0f }, { "f0", 1.0f } }, fs);
        const int second = (int) fs;
        const float a = 0.5f;
        auto sc = constant (second, a);
        sc.resize ((size_t) (2 * second), 0.0f);
        const auto out = renderSideChain (sc);

        const double riseFactor = std::pow (0.367, 1.0 / (riseSeconds (knob (1.0)) * fs));
        const double fallFactor = std::pow (0.367, 1.0 / (fallSeconds (knob (1.0)) * fs));
        const int span = second / 10;

        // Rising: the distance to the burst level shrinks by riseFactor^span.
        const size_t r0 = (size_t) (0.4 * fs);
        EXPECT_NEAR ((a - out[r0 + (size_t) span]) / (a - out[r0]), std::pow (riseFactor, span), 1.0e-3) << fs;
        // After 0.5 s (one rise time) about 63 % of the level: the time the knob shows.
        EXPECT_NEAR (out[(size_t) second / 2] / a, 1.0 - 0.367, 0.02) << fs;

        // Falling, half a second after the burst.
        const size_t f0 = (size_t) (second + second / 2);
        EXPECT_NEAR (out[f0 + (size_t) span] / out[f0], std::pow (fallFactor, span), 1.0e-3) << fs;
        // Once the detector has fallen below the follower (within 0.1 s) it only falls.
        for (size_t i = (size_t) (second + second / 10); i < out.size(); ++i)
            ASSERT_LE (out[i], out[i - 1]) << "falls steadily, " << i;

        // The bus carries sample 35 of every block.
        for (size_t b = 0; b < busValues.size(); ++b)
            ASSERT_EQ (busValues[b], out[b * (size_t) blockSize + 35]) << "block " << b;
    }
}

// The RMS detector: a sine of amplitude A reads A / sqrt 2, a constant A; a stereo main
// input is summed and scaled by 0.707, a mono one used as it is; the side-chain replaces the
// main input when selected.
TEST_F (EnvfTest, MeasuresTheRmsOfTheChosenInput)
{
    const double fs = 48000.0;
    const int n = 24000;
    const auto sine = votest::sine (1000.0, fs, n, 0.5f);
    const auto dc = constant (n, 0.5f);

    struct Case { const char* what; bool sideChain; const std::vector<float>* main; int channels; const std::vector<float>* sc; double expected; };
    const Case cases[] = {
        { "mono sine", false, &sine, 1, nullptr, 0.5 / std::sqrt (2.0) },
        { "mono constant", false, &dc, 1, nullptr, 0.5 },
        { "stereo constant", false, &dc, 2, nullptr, 0.707 },
        { "stereo sine", false, &sine, 2, nullptr, 0.707 * 1.0 / std::sqrt (2.0) },
        { "main ignored", true, &dc, 2, nullptr, 0.0 },
        { "side-chain sine", true, &dc, 2, &sine, 0.5 / std::sqrt (2.0) },
        { "side-chain ignored", false, nullptr, 0, &dc, 0.0 },
    };
    for (const auto& c : cases)
    {
        build ({ { "b", c.sideChain }, { "e0", 0.0f }, { "f0", 0.0f } }, fs);
        const auto out = render (c.main != nullptr ? *c.main : std::vector<float> {}, c.channels,
                                 c.sc != nullptr ? *c.sc : std::vector<float> (n, 0.0f));
        EXPECT_NEAR (mean (out, (size_t) n / 2, (size_t) n), c.expected, 0.003 + 0.003 * c.expected) << c.what;
    }
}

// The RMS detector's time constant is 1000 samples at every rate: a constant A reads
// A x sqrt(1 - 1/e) after 1000 samples.
TEST_F (EnvfTest, RmsTimeConstantIsAThousandSamples)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        build ({ { "b", true }, { "e0", 0.0f }, { "f0", 0.0f } }, fs);
        const auto out = renderSideChain (constant (4096, 0.8f));
        EXPECT_NEAR (out[999], 0.8 * std::sqrt (1.0 - std::exp (-1.0)), 0.004) << fs;
        EXPECT_NEAR (out[4095], 0.8 * std::sqrt (1.0 - std::exp (-4.096)), 0.004) << fs;
    }
}

// Input gain: -24..+24 dB over the knob, 0 dB at its default; the follower's output is the
// gained level and may exceed 1.
TEST_F (EnvfTest, InputGainScalesTheLevel)
{
    struct Case { float knob; double db; };
    for (const auto c : { Case { 0.5f, 0.0 }, Case { 1.0f, 24.0 }, Case { 0.0f, -24.0 }, Case { 0.75f, 12.0 } })
    {
        EXPECT_NEAR (toDb (VoEnvfEngine::inputGainOf ((float) knob (c.knob))), c.db, 1.0e-4) << c.knob;

        build ({ { "b", true }, { "c0", c.knob }, { "e0", 0.0f }, { "f0", 0.0f } });
        const auto out = renderSideChain (constant (12000, 0.1f));
        EXPECT_NEAR (toDb (out.back() / 0.1), c.db, 0.01) << c.knob;
    }
    EXPECT_EQ (VoEnvfEngine::inputGainOf (0.5f), 1.0f);
}

// The pre-filter at the frequency knob's middle (20 x 1100^0.5 = 663 Hz): the level readings
// follow the low-, band- and high-pass responses of the state-variable filter (band-pass
// with its makeup of 2.2 on a centre gain of 1/sqrt 2; Q 0.7071).
TEST_F (EnvfTest, PreFilterShapesTheMeasuredLevel)
{
    const double fs = 48000.0, cutoff = 20.0 * std::sqrt (1100.0);
    const auto responseDb = [&] (int type, double freq) {
        const double w = std::tan (juce::MathConstants<double>::pi * freq / fs) / std::tan (juce::MathConstants<double>::pi * cutoff / fs);
        const double den = std::hypot (1.0 - w * w, w / 0.7071);
        const double gains[] = { 1.0, 1.0 / den, 2.2 * w / den, w * w / den };
        return toDb (gains[type]);
    };
    // The level reading of a sine of amplitude 0.05 through filter `type`.
    const auto levelOf = [&] (int type, double freq) {
        build ({ { "b", true }, { "i", type }, { "d0", 0.5f }, { "e0", 0.0f }, { "f0", 0.0f } }, fs);
        return mean (renderSideChain (votest::sine (freq, fs, 48000, 0.05f)), 24000, 48000);
    };

    // Without a filter the reading is the sine's RMS (the follower's ripple aside).
    EXPECT_NEAR (toDb (levelOf (0, 10000.0) / (0.05 / std::sqrt (2.0))), 0.0, 0.05);

    struct Case { int type; double freq; };
    const Case cases[] = {
        { 1, 100.0 }, { 1, 10000.0 }, { 3, 10000.0 }, { 3, 100.0 }, { 2, cutoff }, { 2, 100.0 }, { 2, 5000.0 },
    };
    for (const auto& c : cases)
    {
        const double expected = responseDb (c.type, c.freq);
        EXPECT_NEAR (toDb (levelOf (c.type, c.freq) / levelOf (0, c.freq)), expected, expected < -30.0 ? 1.5 : 0.05)
            << "type " << c.type << " at " << c.freq;
    }
    build ({ { "i", 1 }, { "d0", 0.5f } }, fs);
    render ({}, 0, constant (16, 0.0f));
    EXPECT_NEAR (env->getFilter().cutoff, cutoff, 0.01);
    EXPECT_NEAR (responseDb (2, cutoff), 3.84, 0.01);
    EXPECT_LT (responseDb (1, 10000.0), -45.0);
}

// Dynamic mode: one loud block fires the envelope, which rises to 1 over the attack time,
// holds for the hold time (and one sample), then falls straight to 0 over the release time;
// the times come from the Rise (attack, release) and Fall (hold) knobs.
TEST_F (EnvfTest, DynamicModeEnvelopeTimesAndShapes)
{
    struct Case { double fs, rise, fall; };
    const Case cases[] = {
        { 44100.0, 0.0, 0.0 }, { 48000.0, 0.0, 0.0 }, { 44100.0, 0.5, 0.5 },
        { 48000.0, 0.5, 0.5 }, { 48000.0, 0.25, 0.1 }, { 44100.0, 0.8, 0.0 },
    };
    const int block = 4096;
    for (const auto& c : cases)
    {
        // A burst of 512 samples at full scale reads about 0.63 on the RMS detector and falls
        // below the threshold of 0.3 before the next block: exactly one trigger.
        build ({ { "b", true }, { "g", true }, { "h0", 0.3f }, { "e0", c.rise }, { "f0", c.fall } }, c.fs, block);
        auto sc = constant (512, 1.0f);
        sc.resize ((size_t) (3 * c.fs), 0.0f);
        const auto out = renderSideChain (sc);

        const double attack = attackSeconds (knob (c.rise)) * c.fs;
        const double release = releaseSeconds (knob (c.rise)) * c.fs;
        const int hold = (int) (holdSeconds (knob (c.fall)) * c.fs);
        const auto what = ::testing::Message() << "fs " << c.fs << " rise " << c.rise << " fall " << c.fall;

        const auto full = (int) (std::find (out.begin(), out.end(), 1.0f) - out.begin());
        ASSERT_LT (full, (int) out.size()) << what;
        EXPECT_NEAR (full + 1, attack, 2.0 + 0.002 * attack) << what;
        for (int i = 1; i < full; ++i)
            ASSERT_GT (out[(size_t) i], out[(size_t) i - 1]) << what;
        if (attack > 100.0)
        {
            // Exponential towards 1 + r: about 0.59 halfway through the attack.
            EXPECT_NEAR (out[(size_t) (attack / 2)], 0.593, 0.01) << what;
        }

        int lastFull = full;
        while (out[(size_t) lastFull + 1] == 1.0f)
            ++lastFull;
        const int atFull = lastFull - full + 1;
        EXPECT_NEAR (atFull, hold > 0 ? hold + 2 : 1, 2.0 + 0.002 * hold) << what;

        const auto zero = (int) (std::find (out.begin() + lastFull, out.end(), 0.0f) - out.begin());
        ASSERT_LT (zero, (int) out.size()) << what;
        EXPECT_NEAR (zero - lastFull, release, 1.0 + 0.002 * release) << what;
        EXPECT_NEAR (out[(size_t) lastFull + (size_t) (release / 2)], 0.5, 0.01) << what << ": linear release";
        EXPECT_EQ (env->getEnvelope().getState(), vo::env::idle) << what;
        EXPECT_TRUE (std::all_of (out.begin() + zero, out.end(), [] (float v) { return v == 0.0f; })) << what;
    }
}

// Dynamic mode retriggers on every block whose level reaches the threshold, and a level
// below the threshold fires nothing.
TEST_F (EnvfTest, DynamicModeFiresOnBlocksAtOrAboveTheThreshold)
{
    build ({ { "b", true }, { "g", true }, { "h0", 0.5f }, { "e0", 0.0f }, { "f0", 0.0f } });
    auto out = renderSideChain (constant (48000, 0.45f));
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; })) << "below the threshold";

    // Level 0.6 once settled: every block restarts the envelope (attack 0.1 ms, hold 0,
    // release 10 ms: each 512-sample block rises to 1 at its start and has fallen to 0 at its end).
    out = renderSideChain (constant (48000, 0.6f));
    const int first = (int) (std::find (out.begin(), out.end(), 1.0f) - out.begin());
    ASSERT_LT (first, 4 * blockSize);
    for (int b = first / blockSize + 1; b < (int) out.size() / blockSize; ++b)
    {
        const auto start = out.begin() + b * blockSize;
        EXPECT_NE (std::find (start, start + 8, 1.0f), start + 8) << "block " << b;
        EXPECT_EQ (*(start + blockSize - 1), 0.0f) << "block " << b;
        EXPECT_EQ (busValues[(size_t) b], busValues[(size_t) (first / blockSize + 1)]) << "block " << b;
    }
}

// Power off publishes 0 and clears the output; the follower keeps its state until a reset.
// The display shows the state of the current mode, limited to 0..0.9999999.
TEST_F (EnvfTest, PowerModesAndDisplay)
{
    build ({ { "b", true }, { "c0", 1.0f }, { "e0", 0.0f }, { "f0", 1.0f } });
    renderSideChain (constant (8000, 0.5f));
    const float held = env->getFollowerState();
    EXPECT_GT (held, 1.0f) << "gained level above 1";
    EXPECT_FLOAT_EQ (disp (50), 0.9999999f);
    EXPECT_GT (busValues.back(), 1.0f);

    set ("a", false);
    const auto out = renderSideChain (constant (1024, 0.5f));
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_EQ (busValues.back(), 0.0f);
    EXPECT_EQ (env->getFollowerState(), held);

    set ("a", true);
    set ("c0", 0.5f);
    set ("g", true);
    renderSideChain (constant (512, 0.0f));
    EXPECT_EQ (disp (50), 0.0f) << "the idle envelope, not the follower";
    set ("g", false);
    env->reset();
    EXPECT_EQ (env->getFollowerState(), 0.0f);
}

// The knobs publish their modulation offsets (k = 0..4) and the threshold follows its
// modulation.
TEST_F (EnvfTest, KnobsPublishTheirModulation)
{
    const int src = 10100;
    build ({ { "c1", src }, { "c2", 50 }, { "h0", 0.5f }, { "h1", src }, { "h2", -100 } });
    hub->modSigMap.set (src, 0.4f);
    render ({}, 0, constant (64, 0.0f));
    EXPECT_FLOAT_EQ (disp (0), 0.2f);
    EXPECT_FLOAT_EQ (disp (4), -0.4f);
    EXPECT_FLOAT_EQ (disp (1), 0.0f);
    EXPECT_NEAR (env->getThreshold(), 0.1f, 1.0e-6f);
}

// The modulation engine hands the follower the block it runs with: the main input.
TEST_F (EnvfTest, ModulationEngineHandsOverTheMainInput)
{
    build ({});
    vo::test::setSourceProps (tree, envId, { { "e0", 0.0f }, { "f0", 0.0f } });
    ModEngineMain engine (tree, data(), tables);
    engine.prepare ({ 48000.0, 512, 2 });
    const int order[] = { envId };
    data().modSrcData.modOrder.write (order, 1);
    data().modSrcData.modChainChanged = true;
    engine.updateModChain();

    juce::AudioBuffer<float> io (2, 512);
    for (int b = 0; b < 40; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (io.getWritePointer (ch), 0.25f, 512);
        juce::dsp::AudioBlock<float> block (io);
        engine.process (juce::dsp::ProcessContextReplacing<float> (block));
        ASSERT_EQ (io.getSample (1, 511), 0.25f) << "the audio is not touched";
    }
    EXPECT_NEAR (hub->modSigMap.get (envId), 0.707f * 0.5f, 1.0e-3f);

    engine.process (512); // a block without audio reads silence
    EXPECT_LT (hub->modSigMap.get (envId), 0.707f * 0.5f);
}
