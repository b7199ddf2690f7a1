#include "FxTestSupport.h"
#include "SignalTestUtils.h"
#include "FxTestRig.h"
#include "effects/time/PlateNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vo::test::allFinite;
using vo::test::allZero;
using vo::test::runStereo;

juce::dsp::ProcessSpec specAt (double rate, juce::uint32 block = 256) { return { rate, block, 2 }; }

// Diffuser and tank in series, as the reverb units run them.
struct Plate
{
    DattoroDiffuser diffuser;
    DattoroTank tank;
    int block = 256;

    void prepare (double rate)
    {
        diffuser.prepare (specAt (rate, (juce::uint32) block));
        tank.prepare (specAt (rate, (juce::uint32) block));
    }

    void run (std::vector<float>& l, std::vector<float>& r)
    {
        runStereo (diffuser, l, r, block);
        runStereo (tank, l, r, block);
    }

    // Lets the block-rate glides of the tank arrive.
    void settle()
    {
        std::vector<float> l ((size_t) block * 200, 0.0f), r (l);
        run (l, r);
    }
};

double tankT60 (double rate, float decay)
{
    DattoroTank tank;
    tank.prepare (specAt (rate));
    tank.setDecay (decay);
    tank.setDamp (0.0f); // brightest damping
    tank.setModDepth (0.0f);
    std::vector<float> l (256 * 200, 0.0f), r (l);
    runStereo (tank, l, r, 256);

    const auto seconds = 30.0;
    l.assign ((size_t) (seconds * rate), 0.0f);
    r.assign (l.size(), 0.0f);
    l[0] = r[0] = 1.0f;
    runStereo (tank, l, r, 256);
    return votest::schroederT60 (l, r, rate);
}

} // namespace

TEST (PlateNetwork, DelayLengthsAreSampleCountsAtEveryRate)
{
    struct Case { double rate; int diffuser3; };
    // 379 comes back as 378 where count / rate does not survive single precision.
    const Case cases[] = { { 44100.0, 379 }, { 48000.0, 378 }, { 88200.0, 379 }, { 96000.0, 378 }, { 192000.0, 378 }, { 32000.0, 379 } };
    for (const auto& c : cases)
    {
        DattoroDiffuser diffuser;
        DattoroTank tank;
        diffuser.prepare (specAt (c.rate));
        tank.prepare (specAt (c.rate));
        EXPECT_EQ (diffuser.getAllpassLength (1), 139) << c.rate;
        EXPECT_EQ (diffuser.getAllpassLength (2), 107) << c.rate;
        EXPECT_EQ (diffuser.getAllpassLength (3), c.diffuser3) << c.rate;
        EXPECT_EQ (diffuser.getAllpassLength (4), 277) << c.rate;
        EXPECT_EQ (tank.getInputAllpassLength (0), 683) << c.rate;
        EXPECT_EQ (tank.getInputAllpassLength (1), 929) << c.rate;
        EXPECT_EQ (tank.getDecayAllpassLength (0), 1801) << c.rate;
        EXPECT_EQ (tank.getDecayAllpassLength (1), 2657) << c.rate;
    }
}

TEST (PlateNetwork, AllpassKeepsEnergyAndDelaysByItsLength)
{
    APF_For_Reverb ap;
    ap.setGain (0.625f);
    ap.setDelayTime (379.0f / 44100.0f);
    ap.prepare ({ 44100.0, 64, 1 });
    ap.makeDelayLine();

    std::vector<float> x (44100, 0.0f);
    x[0] = 1.0f;
    double energy = 0.0;
    for (auto& s : x)
    {
        s = ap.processSample (s);
        energy += (double) s * s;
    }
    EXPECT_FLOAT_EQ (x[0], 0.625f);                      // g
    EXPECT_FLOAT_EQ (x[379], 1.0f - 0.625f * 0.625f);    // 1 - g^2, one length later
    EXPECT_EQ (x[378], 0.0f);
    EXPECT_NEAR (energy, 1.0, 1e-4);                      // all-pass: unit energy gain
}

// The lines process whole runs at once; each sample must come out exactly as when the
// samples run one at a time, for runs shorter and longer than the line and across the ring's
// wrap.
TEST (PlateNetwork, RunsGiveTheSameSamplesAsOneAtATime)
{
    vo::test::TestRandom rnd (11);
    std::vector<float> input (20000), u (input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        input[i] = rnd.bipolar();
        u[i] = rnd.uniform();
    }
    // Run lengths that a block may hand over, the longest first.
    const int runs[] = { kPlateRun, 1, 3, 4, 5, 64, 106, 107, 108, 200, 255 };
    const auto forEachRun = [&] (int limit, auto&& fn)
    {
        for (size_t start = 0, k = 0; start < input.size(); ++k)
        {
            const auto m = (int) std::min ({ (size_t) runs[k % std::size (runs)], (size_t) limit, input.size() - start });
            fn (start, m);
            start += (size_t) m;
        }
    };

    // Two all-passes alike: one run sample by sample, one in runs.
    const auto pair = [] (auto& one, auto& run, float gain, float samples)
    {
        for (auto* ap : { &one, &run })
        {
            ap->setGain (gain);
            ap->setDelayTime (samples / 48000.0f);
            ap->prepare ({ 48000.0, 256, 1 });
            ap->makeDelayLine();
        }
    };
    {
        APF_For_Reverb one, run;
        pair (one, run, 0.75f, 107.0f);
        auto y = input;
        forEachRun (kPlateRun, [&] (size_t start, int m) { run.processRun (y.data() + start, m); });
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (y[i], one.processSample (input[i])) << "all-pass, sample " << i;
    }
    {
        ModulatedAPF_For_Reverb one, run;
        pair (one, run, 0.7f, 683.0f);
        auto y = input;
        forEachRun (std::min (kPlateRun, run.getShortestDelay()), [&] (size_t start, int m) { run.processRun (y.data() + start, m); });
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (y[i], one.processSample (input[i])) << "modulated all-pass, sample " << i;
    }
    // The modulated taps under a random modulation and under a slow sweep like the tank's
    // LFO (whose reads mostly stay between the same two samples for a whole run).
    std::vector<float> sweep (input.size());
    for (size_t i = 0; i < sweep.size(); ++i)
        sweep[i] = std::abs (std::cos (juce::MathConstants<float>::pi * (float) i / 200000.0f));
    for (const auto* mod : { &u, &sweep })
    {
        const auto& modulation = *mod;
        const auto& taps = DattoroTank::tapTable[3];
        VoModMtapDelay one, run;
        for (auto* d : { &one, &run })
            d->setup (taps[0], taps, 0.03f * (float) taps[0]);
        std::vector<float> ys[3];
        for (auto& y : ys)
            y.resize (input.size());
        forEachRun (kPlateRun, [&] (size_t start, int m) {
            run.beginRun();
            run.readModulatedRun (0, modulation.data() + start, ys[0].data() + start, m); // farther back than the run
            run.writeRun (input.data() + start, m);
            for (int k = 1; k < 3; ++k)
                run.readModulatedRun (k, modulation.data() + start, ys[k].data() + start, m);
        });
        for (size_t i = 0; i < input.size(); ++i)
        {
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ (ys[k][i], one.readModulated (k, modulation[i])) << "tap " << k << ", sample " << i;
            one.write (input[i]);
        }
    }
}

TEST (PlateNetwork, DiffuserSumsStereoAndPassesMonoAsIs)
{
    DattoroDiffuser mono, stereo;
    mono.prepare ({ 48000.0, 128, 1 });
    stereo.prepare (specAt (48000.0, 128));

    juce::Random rng (7);
    std::vector<float> m (4096), l (4096), r (4096);
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = l[i] = r[i] = rng.nextFloat() * 2.0f - 1.0f;

    for (size_t start = 0; start < m.size(); start += 128)
    {
        float* one[] = { m.data() + start };
        juce::dsp::AudioBlock<float> b (one, 1, 128);
        mono.process (juce::dsp::ProcessContextReplacing<float> (b));
    }
    runStereo (stereo, l, r, 128);

    for (size_t i = 0; i < m.size(); ++i)
    {
        ASSERT_EQ (l[i], r[i]) << i;
        ASSERT_NEAR (l[i], 2.0f * 0.707f * m[i], 1e-5f) << i;
    }
}

TEST (PlateNetwork, PreDelaySpansHalfASecondOnItsCurve)
{
    struct Case { float x; double minSeconds, maxSeconds; };
    const Case cases[] = {
        { 0.00001f, 0.0, 1.0 / 48000.0 },  // a fraction of a sample
        { 0.5f, 0.0910, 0.0917 },          // 0.5 (sqrt 20 - 1) / 19 s
        { 0.999999f, 0.495, 0.5 },         // the fast exponential stays just below 0.5 s
    };
    for (const auto& c : cases)
    {
        DattoroDiffuser d;
        d.prepare ({ 48000.0, 512, 1 });
        d.setPreDelay (c.x);
        d.reset(); // the glide jumps to its target
        std::vector<float> x (30000, 0.0f);
        x[0] = 1.0f;
        for (size_t start = 0; start < x.size(); start += 512)
        {
            float* one[] = { x.data() + start };
            juce::dsp::AudioBlock<float> b (one, 1, std::min<size_t> (512, x.size() - start));
            d.process (juce::dsp::ProcessContextReplacing<float> (b));
        }
        const auto first = std::find_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; }) - x.begin();
        const auto seconds = (double) first / 48000.0;
        EXPECT_GE (seconds, c.minSeconds - 1.0 / 48000.0) << c.x;
        EXPECT_LE (seconds, c.maxSeconds) << c.x;
    }

    DattoroDiffuser fresh;
    fresh.prepare (specAt (44100.0));
    fresh.setPreDelay (0.01f); // equal to the initial value: no change
    EXPECT_EQ (fresh.getPreDelayTargetSamples(), 0.0f);
}

TEST (PlateNetwork, DampingCutoffStaysBelowNyquist)
{
    struct Case { double rate; bool setDamp; float x; float expected; };
    const Case cases[] = {
        { 44100.0, false, 0.0f, 6500.0f },                // after prepare
        { 8000.0, false, 0.0f, 0.49f * 8000.0f },         // min(fs/2, 6500) is Nyquist itself
        { 44100.0, true, 0.0f, 14000.0f },                // brightest: 2000 + 12000
        { 44100.0, true, 1.0f, 2000.0f },                 // darkest
        { 22050.0, true, 0.0f, 0.49f * 22050.0f },        // 2000 + (fs/2 - 2000) would be Nyquist
    };
    for (const auto& c : cases)
    {
        DattoroTank tank;
        tank.prepare (specAt (c.rate, 64));
        if (c.setDamp)
        {
            tank.setDamp (c.x);
            std::vector<float> l (64 * 100, 0.0f), r (l);
            runStereo (tank, l, r, 64);
        }
        EXPECT_NEAR (tank.getDampingCutoff(), c.expected, 0.5f) << c.rate << " " << c.x;
        EXPECT_LT (tank.getDampingCutoff(), 0.5f * (float) c.rate);
    }
}

TEST (PlateNetwork, DecayTimeFollowsTheLoopGain)
{
    // Per pass round both branches (about 21600 samples) the signal is scaled by c^4, so
    // T60 = loop time x 60 / (-80 log10 c); the damping adds a little loss.
    const auto loopSamples = 683.0 + 4451.0 + 1801.0 + 3719.0 + 929.0 + 4217.0 + 2657.0 + 3163.0 - 16.0;
    for (const float c : { 0.5f, 0.75f, 0.9f })
    {
        const auto predicted = loopSamples / 44100.0 * 60.0 / (-80.0 * std::log10 ((double) c));
        const auto measured = tankT60 (44100.0, c);
        EXPECT_GT (measured, 0.85 * predicted) << c;
        EXPECT_LT (measured, 1.05 * predicted) << c;
    }
    // Lengths are sample counts: at twice the rate the same setting rings half as long.
    const auto ratio = tankT60 (88200.0, 0.75f) / tankT60 (44100.0, 0.75f);
    EXPECT_NEAR (ratio, 0.5, 0.06);
}

TEST (PlateNetwork, TailEndsInExactZeros)
{
    Plate plate;
    plate.prepare (44100.0);
    plate.tank.setDecay (0.6f);
    plate.settle();

    juce::Random rng (3);
    std::vector<float> l (44100), r (44100);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = rng.nextFloat() - 0.5f;
    plate.run (l, r);

    // Silence: within 60 s the output must fall to exact zeros and stay there.
    int zeroBlocks = 0;
    int block = 0;
    for (; block < 60 * 44100 / 4410 && zeroBlocks < 20; ++block)
    {
        std::vector<float> sl (4410, 0.0f), sr (sl);
        plate.run (sl, sr);
        zeroBlocks = allZero (sl) && allZero (sr) ? zeroBlocks + 1 : 0;
    }
    EXPECT_EQ (zeroBlocks, 20) << "still ringing after " << block / 10.0 << " s";
}

TEST (PlateNetwork, ExtremeInputStaysFiniteAndRecovers)
{
    Plate plate;
    plate.prepare (48000.0);
    plate.tank.setDecay (0.9995f);
    plate.diffuser.setPreDelay (0.2f);

    // +-1e6 bursts, NaN and infinities: NaN is read as silence, infinities as +-1e6.
    auto l = vo::test::hostileSignal (48000);
    std::vector<float> r (l.rbegin(), l.rend());
    plate.run (l, r);
    EXPECT_TRUE (allFinite (l) && allFinite (r));

    // With a short decay the network empties completely: nothing non-finite stayed behind.
    plate.tank.setDecay (0.3f);
    std::vector<float> sl (48000 * 12, 0.0f), sr (sl);
    plate.run (sl, sr);
    EXPECT_TRUE (allFinite (sl) && allFinite (sr));
    std::vector<float> tl (4800, 0.0f), tr (tl);
    plate.run (tl, tr);
    EXPECT_TRUE (allZero (tl) && allZero (tr));
}

TEST (PlateNetwork, ResetClearsTheTankButNotThePreDelay)
{
    Plate plate;
    plate.prepare (44100.0);
    plate.diffuser.setPreDelay (0.4f); // about 64 ms
    plate.diffuser.reset();

    std::vector<float> l (256, 0.0f), r (l);
    l[0] = r[0] = 1.0f;
    plate.run (l, r);
    plate.diffuser.reset();
    plate.tank.reset();

    std::vector<float> sl (44100, 0.0f), sr (sl);
    plate.run (sl, sr);
    const auto peak = juce::FloatVectorOperations::findMaximum (sl.data(), (int) sl.size());
    EXPECT_GT (peak, 1.0e-3f); // the impulse was still in the pre-delay line

    DattoroTank tank;
    tank.prepare (specAt (44100.0));
    std::vector<float> tl (44100, 0.0f), tr (tl);
    tl[0] = tr[0] = 1.0f;
    runStereo (tank, tl, tr, 256);
    tank.reset();
    std::vector<float> zl (44100, 0.0f), zr (zl);
    runStereo (tank, zl, zr, 256);
    EXPECT_TRUE (allZero (zl));
}

// A resting plate moves its input all-passes' sweeps on without processing: after any stretch
// of silence the sweep (phase, delay, countdown) must be where processing the silence leaves
// it, so the samples that follow come out the same to the bit.
TEST (PlateNetwork, SkippedSweepsResumeWhereProcessedSilenceLeavesThem)
{
    vo::test::TestRandom rnd (3);
    std::vector<float> noise (3000), silence (kPlateRun, 0.0f);
    for (auto& x : noise)
        x = rnd.bipolar();

    for (const int skipped : { 1, 2, 63, 64, 65, 127, 128, 1000, 48000, 480000 })
    {
        SCOPED_TRACE (skipped);
        ModulatedAPF_For_Reverb processed, skipping, partner;
        for (auto* ap : { &processed, &skipping, &partner })
        {
            ap->setGain (0.7f);
            ap->setDelayTime (683.0f / 48000.0f);
            ap->prepare ({ 48000.0, 256, 1 });
            ap->makeDelayLine();
        }
        // Silence in runs of odd lengths first, so that the countdowns stand at some odd
        // point (the lines hold only zeros, as a resting plate's lines hold nothing audible).
        const auto feed = [] (ModulatedAPF_For_Reverb& ap, std::vector<float> x, int runLength) {
            for (size_t i = 0; i < x.size(); i += (size_t) runLength)
                ap.processRun (x.data() + i, (int) std::min<size_t> ((size_t) runLength, x.size() - i));
            return x;
        };
        for (auto* ap : { &processed, &skipping })
            for (int k = 0; k < 5; ++k)
                feed (*ap, silence, 37);
        for (int left = skipped; left > 0; left -= kPlateRun)
            feed (processed, std::vector<float> ((size_t) std::min (left, kPlateRun), 0.0f), kPlateRun);
        ModulatedAPF_For_Reverb::skipSweeps (skipping, partner, skipped);

        const auto a = feed (processed, noise, 29), b = feed (skipping, noise, 29);
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ (a[i], b[i]) << "sample " << i;
    }
}
