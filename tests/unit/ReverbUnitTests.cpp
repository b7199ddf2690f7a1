// The three plate reverb units (types 41 reverb, 42 modulated reverb, 43 tremolo reverb),
// measured at their outputs: decay times against the loop gain of the tank, filter and
// damping responses, pre-delay, gains, mix, power, ducking, the modulated reverb's chorus
// and tank settings and the tremolo reverb's tremolo.
#include "FxTestRig.h"
#include "FxTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/time/ModverbEngine.h"
#include "effects/time/ReverbEngine.h"
#include "effects/time/TremverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace
{
using votest::toDb;

constexpr int reverbType = 41, modverbType = 42, tremverbType = 43;

using Props = std::vector<std::pair<const char*, float>>;

// A unit built through the registry from a tree, prepared, and run block by block.
struct Unit
{
    Unit (int type, Props props, double sampleRate = 44100.0, int maxBlock = 256)
        : fxId (type * 1000 + 100), rate (sampleRate), block (maxBlock)
    {
        engine = rig.build (fxId, props, rate, block);
        reverb = dynamic_cast<PlateReverbBase*> (engine.get());
    }

    void set (const char* name, float value) { rig.unitTree (fxId).setProperty (name, value, nullptr); }

    // Runs l and r through the unit in place, `block` samples at a time.
    void run (std::vector<float>& l, std::vector<float>& r) { vo::test::FxTestRig::run (*engine, l.data(), r.data(), l.size(), block); }

    std::pair<std::vector<float>, std::vector<float>> runSignal (std::vector<float> l, std::vector<float> r)
    {
        run (l, r);
        return { std::move (l), std::move (r) };
    }

    std::pair<std::vector<float>, std::vector<float>> silence (double seconds) { return runSignal (zeros (seconds), zeros (seconds)); }

    // Impulse response of `seconds` (the impulse in both channels).
    std::pair<std::vector<float>, std::vector<float>> impulse (double seconds, float amp = 1.0f)
    {
        auto l = zeros (seconds);
        l[0] = amp;
        return runSignal (l, l);
    }

    std::vector<float> zeros (double seconds) const { return std::vector<float> ((size_t) std::lround (seconds * rate), 0.0f); }

    std::vector<float> noise (double seconds, float amp, uint64_t seed) const
    {
        vo::test::TestRandom rnd (seed);
        auto v = zeros (seconds);
        for (auto& x : v)
            x = amp * rnd.bipolar();
        return v;
    }

    const int fxId;
    const double rate;
    const int block;
    vo::test::FxTestRig rig;
    std::unique_ptr<VoFxEngineBase> engine;
    PlateReverbBase* reverb = nullptr;
};

// Wet only (mix 1), brightest damping, widest filters, no pre-delay.
Props plainWet (float decay)
{
    return { { "b0", 0.0f }, { "c0", 0.0f }, { "d0", decay }, { "e0", 0.0f }, { "f0", 1.0f }, { "g0", 1.0f } };
}

double energy (const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    double e = 0.0;
    for (size_t i = from; i < std::min (to, v.size()); ++i)
        e += (double) v[i] * v[i];
    return e;
}

double peakOf (const std::vector<float>& v, size_t from = 0)
{
    double p = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max (p, (double) std::abs (v[i]));
    return p;
}

// Energy (dB) of the band lo..hi Hz of the segment [start, start + 2^order) of v, through a
// Hann window.
double bandDb (const std::vector<float>& v, size_t start, int order, double lo, double hi, double rate)
{
    const size_t size = (size_t) 1 << order;
    std::vector<float> seg (size, 0.0f);
    for (size_t i = 0; i < size && start + i < v.size(); ++i)
        seg[i] = v[start + i] * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) size));
    const auto mags = votest::magnitudeSpectrum (seg, order);
    double e = 0.0;
    for (size_t k = 0; k < mags.size(); ++k)
    {
        const double f = (double) k * rate / (double) size;
        if (f >= lo && f <= hi)
            e += mags[k] * mags[k];
    }
    return 10.0 * std::log10 (e + 1e-300);
}

// Decay rate (dB per second, positive for a decay) of the band lo..hi Hz of the sum of
// both channels: least-squares slope of the band energy over successive segments.
double bandDecayRate (const std::vector<float>& l, const std::vector<float>& r, double from, double to,
                      double lo, double hi, double rate, int order = 13)
{
    std::vector<float> sum (l.size());
    for (size_t i = 0; i < l.size(); ++i)
        sum[i] = l[i] + r[i];
    const size_t hop = (size_t) 1 << (order - 1);
    std::vector<double> t, db;
    for (size_t s = (size_t) (from * rate); s + ((size_t) 1 << order) <= (size_t) (to * rate); s += hop)
    {
        t.push_back ((double) s / rate);
        db.push_back (bandDb (sum, s, order, lo, hi, rate));
    }
    const double mt = std::accumulate (t.begin(), t.end(), 0.0) / (double) t.size();
    const double md = std::accumulate (db.begin(), db.end(), 0.0) / (double) db.size();
    double num = 0.0, den = 0.0;
    for (size_t i = 0; i < t.size(); ++i)
    {
        num += (t[i] - mt) * (db[i] - md);
        den += (t[i] - mt) * (t[i] - mt);
    }
    return -num / den;
}

// Reverberation time that the tank's loop gain predicts: a pass round both branches
// (about 21600 samples, whatever the rate) scales the signal by c^4.
double predictedT60 (float decayControl, double rate)
{
    const auto c = (double) PlateReverbBase::decayFromControl (decayControl);
    const auto loopSamples = 683.0 + 4451.0 + 1801.0 + 3719.0 + 929.0 + 4217.0 + 2657.0 + 3163.0 - 16.0;
    return loopSamples / rate * 60.0 / (-80.0 * std::log10 (c));
}
} // namespace


//==============================================================================
TEST (ReverbUnit, PowerOffSettlesToTheDryInputWhileTheTailRunsOn)
{
    for (const int type : { reverbType, modverbType, tremverbType })
    {
        SCOPED_TRACE (type);
        Unit u (type, { { "g0", 1.0f }, { "d0", 0.8f } });
        auto n = u.noise (0.5, 0.5f, 1);
        u.runSignal (n, n);

        // Off: after the mixer's 50 ms ramp the output is the input, at unity gain.
        u.set ("a", 0.0f);
        const auto inL = u.noise (0.2, 0.5f, 2), inR = u.noise (0.2, 0.5f, 3);
        auto [l, r] = u.runSignal (inL, inR);
        for (size_t i = (size_t) (0.06 * u.rate); i < l.size(); ++i)
        {
            ASSERT_EQ (l[i], inL[i]) << i;
            ASSERT_EQ (r[i], inR[i]) << i;
        }
        EXPECT_TRUE (u.engine->getWasOff());

        // On again, without input: the tail kept running underneath (no reset).
        u.set ("a", 1.0f);
        auto [tl, tr] = u.silence (0.2);
        EXPECT_GT (toDb (std::sqrt (energy (tl, (size_t) (0.1 * u.rate)) / (0.1 * u.rate))), -40.0);
    }
}

TEST (ReverbUnit, DecayTimeFollowsTheLoopGain)
{
    // Schroeder T60 against the loop gain of the tank: decay x gives c = 0.11 + 0.8895 x^0.4
    // per pass. At the shortest decay the all-passes' own ringing adds some time.
    struct Case { float decay; double lo, hi; };
    const Case cases[] = { { 0.0f, 1.0, 1.3 }, { 0.35f, 0.9, 1.05 } };
    for (const auto& c : cases)
    {
        double t60AtBase = 0.0;
        for (const double rate : { 44100.0, 88200.0 })
        {
            Unit u (reverbType, plainWet (c.decay), rate);
            u.silence (0.2);
            auto [l, r] = u.impulse (8.0);
            const auto measured = votest::schroederT60 (l, r, rate);
            const auto predicted = predictedT60 (c.decay, rate);
            EXPECT_GT (measured, c.lo * predicted) << c.decay << " at " << rate;
            EXPECT_LT (measured, c.hi * predicted) << c.decay << " at " << rate;
            if (rate == 44100.0)
                t60AtBase = measured;
            else // the delays are sample counts: twice the rate, half the time
                EXPECT_NEAR (measured / t60AtBase, 0.5, 0.03) << c.decay;
        }
    }

    // Decay 1 (c = 0.9995, T60 about 28 minutes): the low band, where the damping costs
    // least, falls at the rate of the loop gain.
    Unit u (reverbType, plainWet (1.0f));
    u.silence (0.2);
    auto [l, r] = u.impulse (40.0);
    const auto predictedDbPerSecond = 60.0 / predictedT60 (1.0f, u.rate);
    const auto measured = bandDecayRate (l, r, 2.0, 40.0, 20.0, 200.0, u.rate, 15);
    EXPECT_GT (measured, 0.8 * predictedDbPerSecond);
    EXPECT_LT (measured, 1.3 * predictedDbPerSecond);
    EXPECT_GT (u.engine->getTailSeconds(), 1000.0);
    EXPECT_TRUE (std::isfinite (u.engine->getTailSeconds()));
}

TEST (ReverbUnit, DampingShortensTheHighBands)
{
    // Damping 1 puts the tank's low-pass at 2 kHz, damping 0 at 14 kHz; every half-loop
    // passes it once. The extra loss per half-loop at f is the difference of the two
    // first-order responses; the half-loop time comes from the low band's decay.
    const double rate = 44100.0;
    const double bands[] = { 200.0, 1000.0, 4000.0, 8000.0 };
    double rates[2][4];
    for (int damp = 0; damp < 2; ++damp)
    {
        auto p = plainWet (0.35f);
        p[1].second = (float) damp; // "c0"
        Unit u (reverbType, p, rate);
        u.silence (0.2);
        auto [l, r] = u.impulse (1.5);
        for (int b = 0; b < 4; ++b)
            rates[damp][b] = bandDecayRate (l, r, 0.3, 1.2, 0.85 * bands[b], 1.15 * bands[b], rate, 12);
    }

    const auto halfLoopSeconds = -40.0 * std::log10 (PlateReverbBase::decayFromControl (0.35f)) / rates[0][0];
    EXPECT_NEAR (halfLoopSeconds, 10810.0 / rate, 0.15 * 10810.0 / rate);

    auto lossDb = [rate] (double f, double fc) {
        const auto t = std::tan (juce::MathConstants<double>::pi * f / rate) / std::tan (juce::MathConstants<double>::pi * fc / rate);
        return 10.0 * std::log10 (1.0 + t * t);
    };
    EXPECT_LT (std::abs (rates[1][0] - rates[0][0]), 1.0);
    for (int b = 1; b < 4; ++b)
    {
        const auto predicted = (lossDb (bands[b], 2000.0) - lossDb (bands[b], 14000.0)) / halfLoopSeconds;
        EXPECT_NEAR (rates[1][b] - rates[0][b], predicted, 0.15 * predicted) << bands[b] << " Hz";
    }
}

TEST (ReverbUnit, CutoffsShapeTheInputLikeFirstOrderFilters)
{
    // The same reverb with one input filter moved: the spectra differ by the ratio of the
    // two first-order responses (20 Hz -> 1300 Hz high-pass, 20 kHz -> 300 Hz low-pass).
    const double rate = 44100.0;
    struct Case { const char* name; float value; double f, fcFrom, fcTo; bool highPass; };
    const Case cases[] = { { "e0", 1.0f, 100.0, 20.0, 1300.0, true }, { "f0", 0.0f, 3000.0, 20000.0, 300.0, false } };

    auto response = [rate] (double f, double fc, bool hp) {
        const auto t = std::tan (juce::MathConstants<double>::pi * f / rate) / std::tan (juce::MathConstants<double>::pi * fc / rate);
        return hp ? 10.0 * std::log10 (t * t / (1.0 + t * t)) : -10.0 * std::log10 (1.0 + t * t);
    };
    auto bandOfIr = [rate] (Props p, double f) {
        Unit u (reverbType, std::move (p), rate);
        u.silence (0.2);
        auto [l, r] = u.impulse (3.0);
        std::vector<float> sum (l.size());
        for (size_t i = 0; i < l.size(); ++i)
            sum[i] = l[i] + r[i];
        return bandDb (sum, 0, 17, 0.9 * f, 1.1 * f, rate);
    };

    for (const auto& c : cases)
    {
        auto moved = plainWet (0.35f);
        moved.emplace_back (c.name, c.value);
        const auto measured = bandOfIr (moved, c.f) - bandOfIr (plainWet (0.35f), c.f);
        const auto predicted = response (c.f, c.fcTo, c.highPass) - response (c.f, c.fcFrom, c.highPass);
        EXPECT_NEAR (measured, predicted, 1.5) << c.name;
    }
}

TEST (ReverbUnit, CutoffsGlideOneStepPerBlockAndStayBelowNyquist)
{
    // floor(0.0004 x 44100) = 17 blocks, whatever their length.
    for (const int block : { 16, 256 })
    {
        Unit u (reverbType, { { "e0", 0.0f } }, 44100.0, block);
        u.silence (0.05);
        u.set ("e0", 1.0f);
        std::vector<float> l ((size_t) block, 0.0f), r (l);
        for (int i = 0; i < 16; ++i)
            u.run (l, r);
        EXPECT_LT (u.reverb->getHighPassCutoff(), 1290.0f) << block;
        u.run (l, r);
        EXPECT_NEAR (u.reverb->getHighPassCutoff(), 1300.0f, 0.5f) << block;
    }

    // Both cutoffs stay at or below min(0.495 fs, 20 kHz).
    struct Case { double rate; float highPassHz, lowPassHz; };
    const Case cases[] = { { 44100.0, 1300.0f, 20000.0f }, { 32000.0, 1300.0f, 15840.0f }, { 2000.0, 990.0f, 990.0f } };
    for (const auto& c : cases)
    {
        Unit u (reverbType, { { "e0", 1.0f }, { "f0", 1.0f } }, c.rate, 64);
        u.silence (0.5);
        EXPECT_NEAR (u.reverb->getHighPassCutoff(), c.highPassHz, 0.5f) << c.rate;
        EXPECT_NEAR (u.reverb->getLowPassCutoff(), c.lowPassHz, 0.5f) << c.rate;
        EXPECT_LT (u.reverb->getLowPassCutoff(), 0.5f * (float) c.rate);
    }
}

TEST (ReverbUnit, PreDelayAtItsMaximumIsHalfASecond)
{
    auto onset = [] (float preDelay) {
        auto p = plainWet (0.35f);
        p[0].second = preDelay; // "b0"
        Unit u (reverbType, p);
        u.silence (0.2);
        auto [l, r] = u.impulse (1.0);
        for (size_t i = 1; i < l.size(); ++i) // sample 0 holds the dry leak
            if (std::abs (l[i]) > 1.0e-4f || std::abs (r[i]) > 1.0e-4f)
                return (double) i / u.rate;
        return -1.0;
    };
    const auto direct = onset (0.0f);
    EXPECT_NEAR (direct * 44100.0, 263.0, 1.0); // the tank's first output tap
    const auto delayed = onset (1.0f) - direct;
    EXPECT_GT (delayed, 0.495);
    EXPECT_LE (delayed, 0.5 + 1.0 / 44100.0);
}

TEST (ReverbUnit, OutputGainSpansMinus12ToPlus12DbAndIsLimited)
{
    struct Case { int type; const char* letter; };
    const Case cases[] = { { reverbType, "j" }, { modverbType, "l" }, { tremverbType, "l" } };
    for (const auto& c : cases)
    {
        auto wetEnergyDb = [&c] (float gain) {
            auto p = plainWet (0.35f);
            p.emplace_back (c.letter, gain);
            Unit u (c.type, p);
            u.silence (0.1); // past the new unit's 10 ms gain fade-in
            auto [l, r] = u.impulse (1.0);
            return 10.0 * std::log10 (energy (l, 1) + energy (r, 1));
        };
        const auto unity = wetEnergyDb (0.5f);
        EXPECT_NEAR (wetEnergyDb (0.0f) - unity, -12.0, 0.01) << c.type;
        EXPECT_NEAR (wetEnergyDb (1.0f) - unity, 12.0, 0.01) << c.type;
        EXPECT_NEAR (wetEnergyDb (5.0f) - unity, 12.0, 0.01) << c.type; // a damaged preset stays at +12 dB
    }
}

TEST (ReverbUnit, MixSetsTheDryGainOnTheSquareRootRule)
{
    // Wet share x^2.1; dry gain sqrt(1 - share). Sample 0 of an impulse response is the
    // dry path alone (the tank answers after 263 samples).
    struct Case { float mix; float dryGain; float tolerance; };
    const Case cases[] = { { 0.0f, 1.0f, 1.0e-6f }, { 0.5f, std::sqrt (1.0f - std::pow (0.5f, 2.1f)), 1.0e-3f }, { 1.0f, 0.0f, 1.0e-3f } };
    for (const int type : { reverbType, modverbType, tremverbType })
        for (const auto& c : cases)
        {
            Unit u (type, { { "g0", c.mix } });
            u.silence (0.1);
            auto [l, r] = u.impulse (0.01);
            EXPECT_NEAR (l[0], c.dryGain, c.tolerance) << type << " mix " << c.mix;
            EXPECT_NEAR (r[0], c.dryGain, c.tolerance) << type << " mix " << c.mix;
        }
}

TEST (ReverbUnit, DuckingSilencesTheWetWhileTheInputIsLoud)
{
    struct Case { int type; const char* sensitivity; const char* release; };
    const Case cases[] = { { reverbType, "h", "i" }, { modverbType, "j", "k" }, { tremverbType, "j", "k" } };
    for (const auto& c : cases)
    {
        auto wetDb = [&c] (float sensitivity, bool* ducking) {
            Unit u (c.type, { { "g0", 1.0f }, { c.sensitivity, sensitivity }, { c.release, 0.0f } });
            const auto s = votest::sine (1000.0, u.rate, (int) u.rate);
            auto [l, r] = u.runSignal (s, s);
            if (ducking != nullptr)
                *ducking = u.reverb->isDucking();
            u.set (c.sensitivity, 0.0f); // off again: the ducker is cleared once
            u.silence (0.01);
            if (ducking != nullptr)
                *ducking = *ducking && ! u.reverb->isDucking();
            return toDb (std::sqrt (energy (l, l.size() / 2) / (double) (l.size() / 2)));
        };
        bool duckedThenCleared = false;
        const auto open = wetDb (0.0f, nullptr);
        const auto ducked = wetDb (1.0f, &duckedThenCleared);
        EXPECT_LT (ducked - open, -40.0) << c.type;
        EXPECT_TRUE (duckedThenCleared) << c.type;
    }
}

TEST (ReverbUnit, ReportedTailCoversTheLoudestTailAndEndsInExactZeros)
{
    struct Case { int type; Props props; };
    const Case cases[] = {
        { reverbType, {} },
        { reverbType, { { "d0", 0.0f }, { "c0", 0.0f } } },
        { reverbType, { { "d0", 0.6f }, { "j", 1.0f }, { "g0", 1.0f }, { "b0", 1.0f } } },
        { modverbType, { { "m", 1.0f }, { "h0", 1.0f }, { "i0", 1.0f }, { "g0", 1.0f }, { "l", 1.0f } } },
        { tremverbType, { { "m", 0.0f }, { "h0", 1.0f }, { "i0", 1.0f }, { "g0", 1.0f } } },
        { tremverbType, { { "m", 1.0f }, { "h0", 0.2f }, { "i0", 1.0f }, { "g0", 1.0f }, { "l", 1.0f } } },
    };
    for (const auto& c : cases)
    {
        Unit u (c.type, c.props, 48000.0, 512);
        auto n = u.noise (2.0, 1.0f, 9);
        u.runSignal (n, u.noise (2.0, 1.0f, 10));
        const auto tail = u.engine->getTailSeconds();
        ASSERT_LT (tail, 20.0);

        auto [l, r] = u.silence (tail);
        auto [al, ar] = u.silence (0.5);
        EXPECT_LE (std::max (peakOf (al), peakOf (ar)), 1.0e-6) << c.type << " still sounding after " << tail << " s";

        // Silence costs no denormals: the state runs out in exact zeros.
        bool zero = false;
        for (int second = 0; second < 30 && ! zero; ++second)
        {
            auto [zl, zr] = u.silence (1.0);
            zero = vo::test::allZero (zl) && vo::test::allZero (zr);
        }
        EXPECT_TRUE (zero) << c.type;
    }
}

//==============================================================================
TEST (ModulatedReverb, ChorusAndTankFollowRateDepthAndMode)
{
    Unit u (modverbType, {});
    auto* m = dynamic_cast<ModverbEngine*> (u.engine.get());
    ASSERT_NE (m, nullptr);
    const auto& chorus = m->getChorus();
    const auto& tank = m->getTank();

    // As constructed, before the first block.
    EXPECT_FLOAT_EQ (chorus.rate, 3.0f);
    EXPECT_FLOAT_EQ (chorus.depth, 0.696f);
    EXPECT_FLOAT_EQ (chorus.mix, 0.5f);
    EXPECT_FLOAT_EQ (chorus.delay, 7.0f);
    EXPECT_FLOAT_EQ (chorus.feedback, 0.0f);

    struct Step { Props props; float chorusRate, chorusDepth, chorusMix, tankRate, tankDepth; };
    const float defaultRate = 0.05f + 4.95f * (std::pow (300.0f, 0.3f) - 1.0f) / 299.0f; // about 0.125 Hz
    const Step steps[] = {
        { {}, defaultRate, 0.304f, 0.25f, defaultRate, 0.01f },                                // mode 0 defaults
        { { { "i0", 1.0f } }, defaultRate, 0.99f, 0.25f, defaultRate, 0.01f },                 // tank depth stays <= 0.01
        { { { "m", 1.0f }, { "i0", 0.8f } }, defaultRate, 0.99f, 0.05f, defaultRate, 0.8f },   // mode 1: chorus depth kept
        { { { "i0", 0.06f } }, defaultRate, 0.99f, 0.03f, defaultRate, 0.06f },
        { { { "m", 2.0f }, { "h0", 1.0f }, { "i0", 0.5f } }, defaultRate, 0.99f, 0.03f, defaultRate, 0.06f }, // untouched
        { { { "m", 0.0f } }, 5.0f, 0.5f * 0.98f + 0.01f, 0.25f, 5.0f, 0.01f },
        { { { "h0", 0.0f } }, 0.05f, 0.5f * 0.98f + 0.01f, 0.25f, 0.05f, 0.01f },
    };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& s = steps[i];
        for (const auto& [name, value] : s.props)
            u.set (name, value);
        u.silence (0.01);
        EXPECT_NEAR (chorus.rate, s.chorusRate, 1.0e-4f) << "step " << i;
        EXPECT_NEAR (chorus.depth, s.chorusDepth, 1.0e-5f) << "step " << i;
        EXPECT_NEAR (chorus.mix, s.chorusMix, 1.0e-6f) << "step " << i;
        EXPECT_NEAR (tank.getModRateTarget(), s.tankRate, 1.0e-4f) << "step " << i;
        EXPECT_NEAR (tank.getModDepthTarget(), s.tankDepth, 1.0e-6f) << "step " << i;
    }

    // The plain reverb leaves the tank's modulation at 0.5 Hz and 0.1.
    Unit plain (reverbType, {});
    plain.silence (0.01);
    EXPECT_FLOAT_EQ (plain.reverb->getTank().getModRateTarget(), 0.5f);
    EXPECT_FLOAT_EQ (plain.reverb->getTank().getModDepthTarget(), 0.1f);
}

//==============================================================================
TEST (Tremolo, GainCurveAndDepth)
{
    const double rate = 44100.0;
    const float hz = 100.0f;
    for (const float wet : { 1.0f, 0.25f, 0.0f })
    {
        VoSmpTremolo t;
        t.prepare ({ rate, 64, 2 });
        t.setRate (hz);
        t.stepDepth (wet);
        t.reset(); // glides at their targets, phase 0

        std::vector<float> l (4410, 1.0f), r (l);
        vo::test::runStereo (t, l, r, 64);
        for (size_t i = 0; i < l.size(); ++i)
        {
            const auto phase = (double) (i + 1) * hz / rate;
            const auto g = 0.5 + 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * phase);
            const auto expected = std::sqrt (1.0 - wet) + std::sqrt (wet) * g; // square-root 3 dB rule
            ASSERT_NEAR (l[i], expected, 2.0e-4) << "wet " << wet << " sample " << i;
            ASSERT_EQ (l[i], r[i]);
        }
    }

    // The owner steps the depth once per block: floor(0.005 x 44100) = 220 steps.
    VoSmpTremolo t;
    t.prepare ({ rate, 64, 2 });
    for (int i = 0; i < 219; ++i)
        t.stepDepth (1.0f);
    EXPECT_LT (t.getWetShare(), 1.0f);
    t.stepDepth (1.0f);
    EXPECT_FLOAT_EQ (t.getWetShare(), 1.0f);
}

TEST (TremoloReverb, SpeedSpansOneHundredthToTwentyHertz)
{
    Unit u (tremverbType, { { "h0", 0.0f } });
    const auto& trem = dynamic_cast<TremverbEngine*> (u.engine.get())->getTremolo();
    u.silence (0.01);
    EXPECT_NEAR (trem.getRateTarget(), 0.01f, 1.0e-6f);
    u.set ("h0", 1.0f);
    u.silence (0.01);
    EXPECT_NEAR (trem.getRateTarget(), 20.0f, 1.0e-4f);

    // A modulation offset of 0.5 moves the normalised speed by 0.4; the display shows 0.5.
    constexpr int source = 10100;
    u.set ("h0", 0.3f);
    u.set ("h1", (float) source);
    u.set ("h2", 100.0f);
    u.rig.md.modSigMap.set (source, 0.5f);
    u.silence (0.01);
    EXPECT_NEAR (trem.getRateTarget(), TremverbEngine::rateFromControl (0.7f), 1.0e-4f);
    EXPECT_FLOAT_EQ (u.rig.md.fxDispSigMap.get (u.engine->getDispKeyBase() + 6), 0.5f);

    // Depth d gives a wet share of d^1.5.
    u.set ("i0", 0.5f);
    u.silence (2.0); // 220 blocks
    EXPECT_NEAR (trem.getWetShare(), std::pow (0.5f, 1.5f), 1.0e-5f);
}

TEST (TremoloReverb, PositionModes)
{
    // Full depth at 20 Hz on a reverb fed with steady noise: after the reverb (mode 1) the
    // output power follows g^2 = (0.5 + 0.5 cos)^2, whose 20 Hz component is 4/3 of its
    // mean; before the reverb (mode 0) the tail smooths the pulsing; mode 2 runs none.
    struct Case { int mode; double lo, hi; };
    const Case cases[] = { { 1, 1.2, 1.4 }, { 0, 0.0, 0.15 }, { 2, 0.0, 0.02 } };
    for (const auto& c : cases)
    {
        Unit u (tremverbType, { { "g0", 1.0f }, { "h0", 1.0f }, { "i0", 1.0f }, { "m", (float) c.mode } });
        auto n = u.noise (1.5, 0.5f, 3);
        u.runSignal (n, n); // the depth arrives after 220 blocks
        n = u.noise (3.0, 0.5f, 4);
        auto [l, r] = u.runSignal (n, n);

        double re = 0.0, im = 0.0, mean = 0.0;
        for (size_t i = 0; i < l.size(); ++i)
        {
            const double e = (double) l[i] * l[i] + (double) r[i] * r[i];
            const double ph = 2.0 * juce::MathConstants<double>::pi * 20.0 * (double) i / u.rate;
            re += e * std::cos (ph);
            im += e * std::sin (ph);
            mean += e;
        }
        const auto modulation = 2.0 * std::sqrt (re * re + im * im) / mean;
        EXPECT_GE (modulation, c.lo) << "mode " << c.mode;
        EXPECT_LE (modulation, c.hi) << "mode " << c.mode;
    }
}

TEST (TremoloReverb, SyncedSpeedFollowsTheTempoAndTheSongPosition)
{
    // 120 BPM: one bar is 2 s. The 26 shared divisions of trunc (25.5 x), 64 bars to 1/64,
    // the ones the panel names, limited to 20 Hz.
    struct Case
    {
        float x, offset, bpm, hz;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 120.0f, 1.0f / 128.0f },   // "64": 128 s
        { 0.3f, 0.0f, 120.0f, 1.0f / 6.0f },     // "3"
        { 0.5f, 0.0f, 120.0f, 1.0f },            // "1/2"
        { 0.75f, 0.0f, 120.0f, 4.0f },           // "1/8": 0.25 s
        { 0.85f, 0.0f, 120.0f, 8.0f },           // "1/16"
        { 1.0f, 0.0f, 120.0f, 20.0f },           // "1/64" would be 32 Hz
        { 1.5f, 0.0f, 120.0f, 20.0f },           // speeds above 1 stay at the last division
        { 0.5f, 0.25f, 120.0f, 5.0f },           // + 8 cycles per bar
        { 0.5f, -0.5f, 120.0f, 0.001f },         // - 16 cycles per bar, limited
        { 0.5f, 0.0f, 2.0f, 1.0f / 12.0f },      // tempo floor 10 BPM: a bar of 24 s
        { 0.0f, 0.0f, 2.0f, 0.001f },            // 64 bars of 24 s, limited
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (TremverbEngine::syncedRate (c.x, c.offset, c.bpm), c.hz) << c.x << " " << c.offset << " " << c.bpm;

    Unit u (tremverbType, { { "n", 1.0f }, { "h0", 0.63f } }, 44100.0, 64); // "1/4"
    const auto& trem = dynamic_cast<TremverbEngine*> (u.engine.get())->getTremolo();
    u.rig.md.bpm = 120.0f;
    u.rig.md.isPlaying = true;
    u.silence (0.1); // the rate glides there
    u.rig.md.ppqPos = 1.25f; // 2 Hz is one cycle per beat: a quarter of a cycle in
    std::vector<float> l (64, 0.0f), r (l);
    u.run (l, r);
    EXPECT_FLOAT_EQ (trem.getRateTarget(), 2.0f);
    EXPECT_NEAR (trem.getPhase(), 0.25f + 64.0f * 2.0f / 44100.0f, 1.0e-4f);
}
