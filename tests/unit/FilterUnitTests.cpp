// The filter units (biquad, ladder, three-band EQ, formant, tilt EQ), measured from their
// output: levels of steady sines in dB, spectra of noise, impulse responses, plus the
// display data they hand to their panels.
#include "FxTestRig.h"
#include "FxTestSupport.h"
#include "SignalTestUtils.h"
#include "effects/tone/BiquadEngine.h"
#include "effects/tone/FormantEngine.h"
#include "effects/tone/LadderEngine.h"
#include "effects/tone/ThrBndEQEngine.h"
#include "effects/tone/TiltEqEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
using vo::test::FxTestRig;
using votest::toDb;

constexpr int instance = 100;

// One unit alone: its tree, its engine prepared at a rate, and stereo rendering.
class Unit
{
public:
    Unit (int type, std::initializer_list<std::pair<const char*, float>> props, double sampleRate = 44100.0,
          int maxBlock = 512)
        : fxId (type * 1000 + instance), rate (sampleRate), block (maxBlock)
    {
        rig.prepareScratch (maxBlock);
        set (props);
        engine = rig.create (fxId);
        engine->prepare ({ rate, (juce::uint32) maxBlock, 2 });
    }

    void set (std::initializer_list<std::pair<const char*, float>> props)
    {
        auto t = rig.unitTree (fxId);
        for (const auto& [name, value] : props)
            t.setProperty (juce::Identifier (name), value, nullptr);
    }

    // Both channels get `in`; returns the left output (the right is checked to match).
    std::vector<float> render (const std::vector<float>& in, int blockLen = 0)
    {
        std::vector<float> l = in, r = in;
        vo::test::runStereo (*engine, l, r, blockLen > 0 ? blockLen : block);
        EXPECT_EQ (l, r);
        return l;
    }

    // Level in dB of a steady sine of `hz` through the unit (settled part).
    double sineDb (double hz, double seconds = 0.5)
    {
        const int n = (int) (seconds * rate);
        const auto out = render (votest::sine (hz, rate, n, 0.25f));
        return toDb (votest::sineGain (out, hz, rate, n / 2) / 0.25);
    }

    float disp (int k) const { return rig.md.fxDispSigMap.get (fxId * 100 + k); }
    void setDisp (int k, float v) { rig.md.fxDispSigMap.set (fxId * 100 + k, v); }

    std::vector<float> coefs() const
    {
        std::vector<float> c (6, 0.0f);
        int n = 0;
        if (auto* slot = rig.md.filterCoefMap.find (fxId))
            slot->tryRead (c.data(), n);
        c.resize ((size_t) n);
        return c;
    }

    std::vector<double> curve() const
    {
        std::vector<double> c (1024, 0.0);
        int n = 0;
        if (auto* slot = rig.md.curveDataMap.find (fxId))
            slot->tryRead (c.data(), n);
        c.resize ((size_t) n);
        return c;
    }

    template <typename Engine>
    Engine& as() { return dynamic_cast<Engine&> (*engine); }

    FxTestRig rig;
    const int fxId;
    const double rate;
    const int block;
    std::unique_ptr<VoFxEngineBase> engine;
};

std::vector<float> noise (int n, uint64_t seed = 1, float amp = 0.25f)
{
    vo::test::TestRandom rnd (seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = amp * rnd.bipolar();
    return v;
}

float peakOf (const std::vector<float>& v, size_t from = 0)
{
    float p = 0.0f;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max (p, std::abs (v[i]));
    return p;
}

// The display coefficients in filterCoefMap, the published flags and the knob positions.
void expectShownCoefs (const Unit& u, const std::array<double, 6>& expected, float cutoffKnob, float qKnob)
{
    const auto shown = u.coefs();
    ASSERT_EQ (shown.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR (shown[i], expected[i], 1.0e-4 * std::abs (expected[i]) + 1.0e-6) << "coefficient " << i;
    EXPECT_EQ (u.disp (50), 1.0f);
    EXPECT_EQ (u.disp (60), 1.0f);
    EXPECT_FLOAT_EQ (u.disp (51), cutoffKnob);
    EXPECT_FLOAT_EQ (u.disp (52), qKnob);
}

// Every knob at both ends, every mode: the output stays finite and bounded under noise.
void expectStableAtEnds (int type, std::initializer_list<const char*> modeLetters, int modes,
                         std::initializer_list<const char*> knobs, double rate)
{
    for (int mode = 0; mode < modes; ++mode)
        for (int corner = 0; corner < (1 << knobs.size()); ++corner)
        {
            Unit u (type, {}, rate);
            for (auto* m : modeLetters)
                u.set ({ { m, (float) mode } });
            int bit = 0;
            for (auto* k : knobs)
                u.set ({ { k, (corner >> bit++) & 1 ? 1.0f : 0.0f } });
            const auto out = u.render (noise ((int) rate));
            SCOPED_TRACE ("rate " + std::to_string (rate) + " mode " + std::to_string (mode) + " corner "
                          + std::to_string (corner));
            ASSERT_TRUE (vo::test::allFinite (out));
            EXPECT_LT (peakOf (out, out.size() / 2), 50.0f);
        }
}
} // namespace

//==============================================================================
// Biquad

TEST (BiquadUnit, ResponsesOfTheSevenTypesAtTheirFigures)
{
    // Cutoff knob 0.5 is 20 x 1100^0.5 = 663.32 Hz, Q knob 0.5 is Q 0.904, gain knob 1 +12 dB.
    struct Case
    {
        int type;
        double hz, expectedDb, tolDb;
    };
    const Case cases[] = {
        { BiquadEngine::peak, 663.32, 12.00, 0.02 },    { BiquadEngine::peak, 2653.0, 1.18, 0.03 },
        { BiquadEngine::lowPass, 663.32, -0.88, 0.05 }, { BiquadEngine::lowPass, 40.0, 0.0, 0.05 },
        { BiquadEngine::highPass, 663.32, -0.88, 0.05 }, { BiquadEngine::highPass, 15000.0, 0.0, 0.1 },
        { BiquadEngine::bandPass, 663.32, 0.0, 0.05 },  { BiquadEngine::bandPass, 40.0, -24.0, 1.0 },
        { BiquadEngine::lowShelf, 663.32, 6.0, 0.05 },  { BiquadEngine::lowShelf, 20.0, 12.0, 0.1 },
        { BiquadEngine::highShelf, 663.32, 6.0, 0.05 }, { BiquadEngine::highShelf, 15000.0, 12.0, 0.1 },
    };
    for (const auto& c : cases)
    {
        Unit u (24, { { "b", (float) c.type }, { "c0", 0.5f }, { "d0", 0.5f }, { "e0", 1.0f } });
        EXPECT_NEAR (u.sineDb (c.hz, 1.0), c.expectedDb, c.tolDb) << "type " << c.type << " at " << c.hz << " Hz";
    }

    Unit notch (24, { { "b", 3.0f }, { "c0", 0.5f }, { "d0", 0.5f } });
    EXPECT_LT (notch.sineDb (663.32, 1.0), -40.0);

    // The gain knob leaves types 0 to 3 alone and is flat at 0.5.
    Unit lp (24, { { "b", 0.0f }, { "c0", 0.5f }, { "d0", 0.5f }, { "e0", 0.0f } });
    EXPECT_NEAR (lp.sineDb (663.32), -0.88, 0.05);
    Unit flat (24, { { "b", 5.0f }, { "c0", 0.5f }, { "d0", 1.0f }, { "e0", 0.5f } });
    EXPECT_NEAR (flat.sineDb (663.32), 0.0, 0.01);
}

TEST (BiquadUnit, AKnobChangeGlidesOverTwentyTwoChunks)
{
    Unit u (24, { { "b", 0.0f }, { "c0", 0.0f }, { "d0", 0.0f } }, 44100.0, 64);
    u.render (std::vector<float> (64 * 10, 0.0f), 64);
    auto& bq = u.as<BiquadEngine>();
    const auto start = bq.getCoefficients();

    u.set ({ { "c0", 1.0f } });
    const auto finalSet = vo::tone::normalise (
        BiquadEngine::makeCoefs (0, 44100.0, vo::fx::safeCutoff ((float) BiquadEngine::cutoffHz ((double) 0.999999f), 44100.0),
                                 BiquadEngine::qOf ((double) 0.00001f), 1.0));
    int doneAt = -1;
    for (int chunk = 1; chunk <= 30 && doneAt < 0; ++chunk)
    {
        u.render (std::vector<float> (64, 0.0f), 64);
        if (bq.getCoefficients().a1 == finalSet.a1 && bq.getCoefficients().b0 == finalSet.b0)
            doneAt = chunk * 64;
        else
            EXPECT_NE (bq.getCoefficients().a1, start.a1) << "did not start moving in chunk " << chunk;
    }
    EXPECT_EQ (doneAt, 1408);
}

TEST (BiquadUnit, CutoffStaysBelowNyquistAndEveryTypeIsStableAtLowRates)
{
    for (const double rate : { 22050.0, 32000.0 })
    {
        expectStableAtEnds (24, { "b" }, BiquadEngine::numTypes, { "c0", "d0", "e0" }, rate);

        Unit top (24, { { "b", 0.0f }, { "c0", 1.0f } }, rate);
        top.render (noise (4096));
        EXPECT_LT (vo::tone::poleRadius (top.as<BiquadEngine>().getCoefficients()), 1.0);
    }
}

TEST (BiquadUnit, DisplayCoefficientsFor44kAndTheirRepublishRules)
{
    Unit u (24, { { "b", 5.0f }, { "c0", 0.5f }, { "d0", 0.25f }, { "e0", 1.0f } }, 96000.0);
    u.render (noise (512));

    // Undivided coefficients of the peak at 663.32 Hz for 44.1 kHz, whatever the host rate.
    expectShownCoefs (u, BiquadEngine::calcGuiCoefs (5, 663.324958, BiquadEngine::qOf (0.25), std::pow (10.0, 0.6)), 0.5f, 0.25f);
    EXPECT_NE (u.coefs()[3], 1.0f); // not divided by a0

    // Unchanged settings publish nothing more; a reader clearing key 60 asks again.
    u.setDisp (50, 0.0f);
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 0.0f);
    u.setDisp (60, 0.0f);
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 1.0f);

    // A change publishes; so does a cleared key 60 while the unit is off.
    u.setDisp (50, 0.0f);
    u.set ({ { "b", 6.0f } });
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 1.0f);
    EXPECT_NEAR (u.coefs()[0], BiquadEngine::calcGuiCoefs (6, 663.324958, BiquadEngine::qOf (0.25), std::pow (10.0, 0.6))[0], 1.0e-3);
    u.set ({ { "a", 0.0f } });
    u.render (noise (512));
    u.setDisp (50, 0.0f);
    u.setDisp (60, 0.0f);
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 1.0f);
}

TEST (BiquadUnit, PowerOffFadesToTheDryInput)
{
    Unit u (24, { { "b", 0.0f }, { "c0", 0.1f } });
    const auto in = votest::sine (5000.0, 44100.0, 44100, 0.25f);
    auto out = u.render (in);
    EXPECT_LT (toDb (votest::sineGain (out, 5000.0, 44100.0, 22050) / 0.25), -40.0);

    u.set ({ { "a", 0.0f } });
    out = u.render (in);
    const int settled = (int) (0.06 * 44100.0);
    for (size_t i = (size_t) settled; i < in.size(); ++i)
        ASSERT_NEAR (out[i], in[i], 1.0e-6f) << "sample " << i;
}

//==============================================================================
// Three-band EQ

TEST (ThreeBandEq, BandGainsReachTenDecibelsAtTheirCentres)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, float>> props;
        double hz, expectedDb, tolDb;
    };
    const Case cases[] = {
        { { { "c0", 1.0f } }, 1048.81, 10.0, 0.02 },                   // peak at 220 x (5000/220)^0.5
        { { { "c0", 0.0f } }, 1048.81, -10.0, 0.02 },
        { { { "b0", 1.0f }, { "e0", 1.0f } }, 500.0, 5.0, 0.05 },      // a shelf is half way at its frequency
        { { { "b0", 0.0f }, { "e0", 0.0f } }, 25.0, -5.0, 0.05 },
        { { { "b0", 1.0f }, { "e0", 0.5f } }, 20.0, 10.0, 0.25 },      // and near full below it
        { { { "d0", 1.0f }, { "g0", 0.5f } }, 4000.0, 5.0, 0.05 },     // 800 x (20000/800)^0.5
        { { { "d0", 0.0f }, { "g0", 0.0f } }, 16000.0, -10.0, 0.25 },
        { {}, 1000.0, 0.0, 0.001 },                                   // every knob at 0.5: flat
    };
    for (const auto& c : cases)
    {
        Unit u (26, c.props);
        EXPECT_NEAR (u.sineDb (c.hz, 1.0), c.expectedDb, c.tolDb) << "at " << c.hz << " Hz";
    }
}

TEST (ThreeBandEq, CurveHoldsTheMagnitudeAtItsEightyFrequencies)
{
    const auto& fd = ThrBndEQEngine::displayFrequencies();
    EXPECT_EQ (fd[0], 20.0);
    EXPECT_NEAR (fd[79], 20156.0, 1.0);

    Unit u (26, { { "b0", 0.9f }, { "c0", 0.2f }, { "d0", 0.7f }, { "e0", 0.3f }, { "f0", 0.6f }, { "g0", 0.4f } });
    u.render (noise (1024));
    const auto curve = u.curve();
    ASSERT_EQ (curve.size(), 80u);
    EXPECT_EQ (u.disp (50), 1.0f);
    for (const int i : { 5, 25, 45, 60, 70 })
    {
        Unit probe (26, { { "b0", 0.9f }, { "c0", 0.2f }, { "d0", 0.7f }, { "e0", 0.3f }, { "f0", 0.6f }, { "g0", 0.4f } });
        EXPECT_NEAR (toDb (curve[(size_t) i]), probe.sineDb (fd[(size_t) i], 1.0), 0.02) << "point " << i;
    }
}

TEST (ThreeBandEq, ModulatedFrequencyRepublishesEveryBlockAndSettledDoesNot)
{
    Unit u (26, { { "f1", 10100.0f }, { "f2", 50.0f } });
    for (int blockIndex = 0; blockIndex < 4; ++blockIndex)
    {
        u.rig.md.modSigMap.set (10100, blockIndex % 2 ? 0.5f : -0.5f);
        u.setDisp (50, 0.0f);
        u.render (noise (512));
        EXPECT_EQ (u.disp (50), 1.0f) << "block " << blockIndex;
        EXPECT_FLOAT_EQ (u.disp (4), blockIndex % 2 ? 0.25f : -0.25f);
    }

    Unit settled (26, {});
    settled.render (noise (4096));
    settled.setDisp (50, 0.0f);
    settled.render (noise (512));
    EXPECT_EQ (settled.disp (50), 0.0f);
}

TEST (ThreeBandEq, HighShelfStaysBelowNyquistAndBandsAreStableAtLowRates)
{
    for (const double rate : { 22050.0, 32000.0 })
    {
        expectStableAtEnds (26, {}, 1, { "b0", "d0", "e0", "g0" }, rate);
        Unit u (26, { { "g0", 1.0f } }, rate);
        EXPECT_NEAR (u.as<ThrBndEQEngine>().getHighTopHz(), std::min (0.499 * rate, 20000.0), 1.0e-6);
        EXPECT_LE (u.as<ThrBndEQEngine>().bandHz (ThrBndEQEngine::high, 1.0), 0.49 * rate);
    }
}

//==============================================================================
// Tilt EQ

TEST (TiltEq, TiltAtItsEndsAndCentre)
{
    // Tilt 0 lifts the lows and cuts the highs around 50 x 240^0.5 = 774.6 Hz.
    Unit down (28, { { "c0", 0.0f } });
    EXPECT_NEAR (down.sineDb (30.0, 1.0), 11.99, 0.03);
    EXPECT_NEAR (down.sineDb (774.6, 1.0), 0.0, 0.02);
    EXPECT_NEAR (down.sineDb (15000.0, 1.0), -11.99, 0.03);

    Unit up (28, { { "c0", 1.0f } });
    EXPECT_NEAR (up.sineDb (30.0, 1.0), -11.99, 0.03);
    EXPECT_NEAR (up.sineDb (15000.0, 1.0), 11.99, 0.03);

    Unit flat (28, { { "b0", 0.2f }, { "d0", 1.0f } });
    EXPECT_NEAR (flat.sineDb (200.0), 0.0, 0.001);
}

TEST (TiltEq, ExtraFiltersSwitchInInsideTheirRange)
{
    // High-pass 0.5 is 20 x 50^0.5 = 141.4 Hz, low-pass 0.5 is 1000 x 20^0.5 = 4472 Hz.
    Unit hpf (28, { { "e", 0.5f } });
    EXPECT_NEAR (hpf.sineDb (141.42, 1.0), -3.01, 0.05);
    Unit lpf (28, { { "f", 0.5f } });
    EXPECT_NEAR (lpf.sineDb (4472.1, 1.0), -3.01, 0.05);

    Unit out (28, { { "e", 0.0f }, { "f", 1.0f } });
    const auto in = noise (4096);
    EXPECT_EQ (out.render (in), in);
}

TEST (TiltEq, CurveIsTheProductOfItsStagesAtEightyFrequencies)
{
    const auto& fd = TiltEqEngine::displayFrequencies();
    EXPECT_EQ (fd[0], 20.0);
    EXPECT_NEAR (fd[79], 21000.0, 1.0);

    for (const bool extras : { false, true })
    {
        Unit u (28, { { "b0", 0.3f }, { "c0", 0.8f }, { "d0", 0.2f }, { "e", extras ? 0.4f : 0.0f }, { "f", extras ? 0.6f : 1.0f } });
        u.render (noise (8192), 64);
        const auto curve = u.curve();
        ASSERT_EQ (curve.size(), 80u);
        EXPECT_EQ (u.disp (60), 1.0f);
        for (const int i : { 3, 30, 50, 70 })
        {
            Unit probe (28, { { "b0", 0.3f }, { "c0", 0.8f }, { "d0", 0.2f }, { "e", extras ? 0.4f : 0.0f }, { "f", extras ? 0.6f : 1.0f } });
            EXPECT_NEAR (toDb (curve[(size_t) i]), probe.sineDb (fd[(size_t) i], 1.0), 0.02) << "point " << i << (extras ? " with" : " without") << " extras";
        }
    }

    // A reader clearing key 60 gets the curve again.
    Unit u (28, {});
    u.render (noise (2048));
    u.setDisp (50, 0.0f);
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 0.0f);
    u.setDisp (60, 0.0f);
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 1.0f);
}

TEST (TiltEq, CutoffsCappedAndStableAtLowRates)
{
    for (const double rate : { 22050.0, 32000.0 })
    {
        expectStableAtEnds (28, {}, 1, { "b0", "c0", "d0", "f" }, rate);
        Unit u (28, { { "b0", 1.0f }, { "c0", 1.0f }, { "f", 0.999f } }, rate);
        u.render (noise (4096));
        for (int s = 0; s < TiltEqEngine::numStages; ++s)
            EXPECT_LT (vo::tone::poleRadius (u.as<TiltEqEngine>().getStageCoefs (s)), 1.0) << "stage " << s;
    }
}

//==============================================================================
// Formant

namespace
{
// Transfer function in dB from a noise input to the output, estimated over Hann windows of
// 2^order samples (half overlapping) as |sum X* Y| / sum |X|^2.
std::vector<double> transferDb (const std::vector<float>& x, const std::vector<float>& y, int order)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<std::complex<double>> cross ((size_t) size / 2 + 1);
    std::vector<double> power ((size_t) size / 2 + 1, 0.0);
    std::vector<float> fx ((size_t) size * 2), fy ((size_t) size * 2);
    for (size_t start = 0; start + (size_t) size <= x.size(); start += (size_t) size / 2)
    {
        std::fill (fx.begin(), fx.end(), 0.0f);
        std::fill (fy.begin(), fy.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const float w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size);
            fx[(size_t) i] = w * x[start + (size_t) i];
            fy[(size_t) i] = w * y[start + (size_t) i];
        }
        fft.performRealOnlyForwardTransform (fx.data(), true);
        fft.performRealOnlyForwardTransform (fy.data(), true);
        for (size_t b = 0; b < power.size(); ++b)
        {
            const std::complex<double> X (fx[2 * b], fx[2 * b + 1]), Y (fy[2 * b], fy[2 * b + 1]);
            cross[b] += std::conj (X) * Y;
            power[b] += std::norm (X);
        }
    }
    std::vector<double> db (power.size());
    for (size_t b = 0; b < db.size(); ++b)
        db[b] = toDb (std::abs (cross[b]) / (power[b] + 1.0e-30));
    return db;
}

// The strongest bin within +-width Hz of hz: (frequency, level in dB).
std::pair<double, double> peakNear (const std::vector<double>& db, double hz, double width, double rate, int order)
{
    const double binHz = rate / (1 << order);
    size_t best = (size_t) ((hz - width) / binHz);
    for (size_t b = best; b <= (size_t) ((hz + width) / binHz) && b < db.size(); ++b)
        if (db[b] > db[best])
            best = b;
    return { (double) best * binHz, db[best] };
}
} // namespace

TEST (FormantUnit, MensAHasItsThreeFormantPeaks)
{
    Unit u (27, { { "b", 0.0f }, { "c0", 0.0f } });
    u.render (noise (44100)); // the formants sweep up from 0 Hz first
    const auto in = noise (44100 * 4, 3);
    const auto out = u.render (in);
    const int order = 13;
    const double rate = 44100.0, bin = rate / (1 << order);
    const auto db = transferDb (in, out, order);
    const auto at = [&] (double hz) { return db[(size_t) std::lround (hz / bin)]; };

    // Three resonators (band-pass s / (s^2 + s / Q + 1), Q 11.5) at 730, 1090 and 2440 Hz
    // weighted -1, -5 and -28 dB: alone the third would sit 27 dB under the first; in the
    // sum the skirts of the first two add to it.
    const auto model = [rate] (double hz, bool third) {
        const double f[] = { 730.0, 1090.0, 2440.0 }, level[] = { 0.891251, 0.562341, 0.039811 };
        std::complex<double> sum = 0.0;
        const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
        for (int k = 0; k < (third ? 3 : 2); ++k)
        {
            const double g = std::tan (juce::MathConstants<double>::pi * f[k] / rate), r = 1.0 / 11.503739;
            sum += level[k] * g * (1.0 - z1 * z1) / ((1.0 + r * g + g * g) + 2.0 * (g * g - 1.0) * z1 + (1.0 - r * g + g * g) * z1 * z1);
        }
        return toDb (std::abs (sum));
    };
    for (const double hz : { 730.0, 1090.0, 2000.0, 2440.0, 3000.0 })
        EXPECT_NEAR (at (hz) - at (730.0), model (hz, true) - model (730.0, true), 0.5) << hz << " Hz";
    EXPECT_NEAR (model (2440.0, true) - model (730.0, true), -22.6, 0.1);
    EXPECT_GT ((at (2440.0) - at (730.0)) - (model (2440.0, false) - model (730.0, false)), 1.5)
        << "the third formant does not show";

    EXPECT_NEAR (peakNear (db, 730.0, 100.0, rate, order).first, 730.0, 2.0 * bin);
    EXPECT_NEAR (peakNear (db, 1090.0, 100.0, rate, order).first, 1090.0, 2.0 * bin);
    // The output gain is 0.4 x 1.2 after the resonators (gain knob 0.5 is 0 dB): the first
    // formant peaks at Q x 0.891 x 0.48.
    EXPECT_NEAR (at (730.0), toDb (11.503739 * 0.891251 * 0.48), 0.5);
}

TEST (FormantUnit, VowelKnobPicksTheVowelAndModulationHoldsTheEnds)
{
    struct Case
    {
        float knob, modulation;
        int vowel;
    };
    const Case cases[] = { { 0.0f, 0.0f, 0 }, { 0.25f, 0.0f, 1 }, { 0.5f, 0.0f, 2 }, { 0.7f, 0.0f, 3 },
                           { 0.9f, 0.0f, 4 }, { 1.0f, 0.0f, 4 }, { 0.2f, -0.5f, 0 }, { 0.8f, 0.5f, 4 } };
    for (const auto& c : cases)
    {
        Unit u (27, { { "c0", c.knob }, { "c1", 10100.0f }, { "c2", 100.0f } });
        u.rig.md.modSigMap.set (10100, c.modulation);
        u.render (noise (256));
        EXPECT_EQ (u.disp (51), (float) c.vowel) << "knob " << c.knob << " modulation " << c.modulation;
    }
}

TEST (FormantUnit, VoiceOutsideTheTableReadsTheNearestRow)
{
    for (const auto& [bad, good] : { std::pair { 7.0f, 2.0f }, std::pair { -3.0f, 0.0f }, std::pair { 2.9f, 2.0f } })
    {
        Unit a (27, { { "b", bad }, { "c0", 0.3f } });
        Unit b (27, { { "b", good }, { "c0", 0.3f } });
        const auto in = noise (8192);
        EXPECT_EQ (a.render (in), b.render (in)) << "voice " << bad;
    }
}

TEST (FormantUnit, MixAtZeroLeavesTheWetFiftyDecibelsDown)
{
    Unit u (27, { { "f0", 0.0f } });
    const auto in = votest::sine (1000.0, 44100.0, 44100, 0.25f);
    const auto out = u.render (in);
    std::vector<float> diff (out.size());
    for (size_t i = 0; i < out.size(); ++i)
        diff[i] = out[i] - in[i];
    EXPECT_LT (toDb (peakOf (diff, 22050) / 0.25), -30.0);
    EXPECT_GT (toDb (peakOf (diff, 22050) / 0.25), -80.0); // the wet share is small, not gone
}


//==============================================================================
// Ladder

namespace
{
// Cutoff knob for a frequency: 20 x 1100^x Hz.
float ladderKnob (double hz) { return (float) (std::log (hz / 20.0) / std::log (1100.0)); }

// A ladder at 1 kHz, resonance and drive at their lowest, settled (the cutoff glides up
// from 20 Hz in a new unit).
std::unique_ptr<Unit> settledLadder (int mode, float resonance = 0.0f)
{
    auto u = std::make_unique<Unit> (
        25, std::initializer_list<std::pair<const char*, float>> { { "b", (float) mode }, { "c0", ladderKnob (1000.0) },
                                                                   { "d0", resonance }, { "e0", 0.0f }, { "f", 0.0f } });
    u->render (std::vector<float> (22050, 0.0f));
    return u;
}

double ladderDb (Unit& u, double hz)
{
    const int n = (int) u.rate;
    const auto out = u.render (votest::sine (hz, u.rate, n, 0.01f));
    return toDb (votest::sineGain (out, hz, u.rate, n / 2) / 0.01);
}
} // namespace

TEST (LadderUnit, SlopesOfTheThreeModes)
{
    // Low-pass: 24 dB per octave above the cutoff; high-pass: 24 dB below it; band-pass:
    // 12 dB on each side.
    struct Case
    {
        int mode;
        double hzNear, hzFar, slopeDb, tolDb;
    };
    const Case cases[] = {
        { VoLadderFilter::lowPass, 4000.0, 8000.0, -24.0, 1.5 },
        { VoLadderFilter::highPass, 250.0, 125.0, -24.0, 1.5 },
        { VoLadderFilter::bandPass, 4000.0, 8000.0, -12.0, 1.5 },
        { VoLadderFilter::bandPass, 250.0, 125.0, -12.0, 1.5 },
    };
    for (const auto& c : cases)
    {
        auto u = settledLadder (c.mode);
        const double near = ladderDb (*u, c.hzNear), far = ladderDb (*u, c.hzFar);
        EXPECT_NEAR (far - near, c.slopeDb, c.tolDb) << "mode " << c.mode << " from " << c.hzNear << " to " << c.hzFar << " Hz";
    }

    auto lp = settledLadder (VoLadderFilter::lowPass);
    // Pass band: output weight 1.2 on u (1 + 4 R comp) / (1 + 4 R gain2), R 0.1, comp 0.5.
    EXPECT_NEAR (ladderDb (*lp, 100.0), toDb (1.2 * 1.2 / 1.4), 0.1);
}

TEST (LadderUnit, ResonancePeaksAtTheCutoffAndRingsOnItsOwnAtTheTop)
{
    auto flat = settledLadder (VoLadderFilter::lowPass, 0.0f);
    auto peaked = settledLadder (VoLadderFilter::lowPass, 0.8f);
    double flatPeak = -400.0, resPeak = -400.0;
    for (double hz = 600.0; hz <= 1400.0; hz += 50.0)
    {
        flatPeak = std::max (flatPeak, ladderDb (*flat, hz));
        resPeak = std::max (resPeak, ladderDb (*peaked, hz));
    }
    EXPECT_GT (resPeak - flatPeak, 10.0);

    // At resonance 1 the loop sits at the edge of oscillation: an impulse rings for seconds.
    auto ringing = settledLadder (VoLadderFilter::lowPass, 1.0f);
    std::vector<float> kick (44100, 0.0f);
    kick[0] = 0.5f;
    const auto out = ringing->render (kick);
    EXPECT_GT (toDb (peakOf (out, 40000)), -100.0);
    const double tail = ringing->engine->getTailSeconds();
    EXPECT_GT (tail, 2.0);
    auto after = ringing->render (std::vector<float> ((size_t) (tail * 44100.0), 0.0f));
    EXPECT_LT (peakOf (after, after.size() - 4410), 1.0e-6f) << "still ringing after the estimated tail";
    EXPECT_LT (flat->engine->getTailSeconds(), 1.0);
}

TEST (LadderUnit, ReportsTwoSamplesAndItsDryPathFollowsThe2xStage)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        Unit u (25, { { "a", 0.0f } }, rate, 64);
        EXPECT_EQ (u.engine->getNumLatency(), 2) << rate;

        std::vector<float> in (256, 0.0f);
        in[10] = 1.0f;
        const auto out = u.render (in, 64);
        const auto expected = votest::throughStageDryPath (in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], expected[i], 1.0e-6f) << "sample " << i << " at " << rate;

        u.set ({ { "a", 1.0f } });
        EXPECT_EQ (u.engine->getNumLatency(), 2);
    }

}

TEST (LadderUnit, StableAtLowRatesWithTheKnobsAtTheirEnds)
{
    for (const double rate : { 22050.0, 32000.0 })
        expectStableAtEnds (25, { "b" }, VoLadderFilter::numModes, { "c0", "d0", "e0" }, rate);
}

TEST (LadderUnit, DisplayShowsASecondOrderCurveOfTheSameMode)
{
    Unit u (25, { { "b", 2.0f }, { "c0", 0.5f }, { "d0", 0.25f } }, 96000.0);
    u.render (noise (512));
    expectShownCoefs (u, BiquadEngine::calcGuiCoefs (2, BiquadEngine::cutoffHz (0.5), BiquadEngine::qOf (0.25), 0.0), 0.5f, 0.25f);

    u.setDisp (50, 0.0f);
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 0.0f);
    u.set ({ { "d0", 0.5f } });
    u.render (noise (512));
    EXPECT_EQ (u.disp (50), 1.0f);
}

TEST (LadderUnit, GlideSpeedOfTheSmoothSetting)
{
    // Halving times of 7, 10, 14 and 82 glide steps at 44.1 kHz (88.2 kHz inside).
    const std::pair<float, double> cases[] = { { 0.0f, 0.0982 }, { 0.3f, 0.0693 }, { 0.5f, 0.0498 }, { 1.0f, 0.00838 } };
    for (const auto& [h, coef] : cases)
        EXPECT_NEAR (LadderEngine::glideCoefficient (h, 88200.0), coef, 0.0005) << "smooth " << h;

    // A new unit starts its cutoff at 20 Hz; blocks of 16 host samples are one glide step each.
    Unit u (25, { { "c0", 1.0f }, { "f", 0.0f } }, 44100.0, 16);
    auto& ladder = u.as<LadderEngine>();
    EXPECT_EQ (ladder.getGlide(), 0.0f);
    u.render (std::vector<float> (16, 0.0f), 16);
    EXPECT_NEAR (ladder.getGlide(), 0.999999f * (float) LadderEngine::glideCoefficient (0.0f, 88200.0), 1.0e-5);
}

namespace
{
// The ladder as written out pole by pole, one sample at a time: the arithmetic
// VoLadderFilter reorders for speed (in float), or the same design in double precision.
template <typename T>
class PoleByPoleLadder
{
public:
    explicit PoleByPoleLadder (double runningRate) : rate (runningRate)
    {
        sat.initialise ([] (T x) { return std::tanh (x); }, T (-5), T (5));
        constexpr int above = VoLookupTable<T>::numPoints / 2;
        centreEdge = T (-5) + T (10) * (T) above / (T) (VoLookupTable<T>::numPoints - 1);
        centreSlope = sat.point (above) / centreEdge;
        resRamp.reset (vo::rampSteps (0.05, rate));
    }

    void set (int mode, float hz, float resonance, float d)
    {
        static constexpr float weightsOf[3][5] = { { 0, 0, 0, 0, 1.2f }, { 0, 0, 1.2f, -2.4f, 1.2f }, { 1.2f, -4.8f, 7.2f, -4.8f, 1.2f } };
        std::copy (weightsOf[mode], weightsOf[mode] + 5, w.begin());
        comp = mode == 2 ? 0.0f : 0.5f;
        drive = d;
        drive2 = 0.04f * d + 0.96f;
        gain = gainOf (drive);
        gain2 = gainOf (drive2);
        a1 = (float) std::exp (-juce::MathConstants<double>::twoPi * (double) hz / rate);
        resRamp.setTargetValue (0.1f + 0.9f * resonance);
    }

    void process (float* l, float* r, int n)
    {
        const T b0 = T (0.7692308f) * (1 - a1), b1 = T (0.23076923f) * (1 - a1);
        auto step = [&] (std::array<T, 5>& st, T x, T feedback) {
            const T dx = gain * saturate (drive * x);
            const T u = dx + feedback * (gain2 * saturate (drive2 * st[4]) - comp * dx);
            const T y1 = b1 * st[0] + a1 * st[1] + b0 * u;
            const T y2 = b1 * st[1] + a1 * st[2] + b0 * y1;
            const T y3 = b1 * st[2] + a1 * st[3] + b0 * y2;
            const T y4 = b1 * st[3] + a1 * st[4] + b0 * y3;
            st = { u, y1, y2, y3, y4 };
            return w[0] * u + w[1] * y1 + w[2] * y2 + w[3] * y3 + w[4] * y4;
        };
        for (int i = 0; i < n; ++i)
        {
            const T fb = T (-4.0f * resRamp.getNextValue());
            l[i] = (float) step (s[0], l[i], fb);
            r[i] = (float) step (s[1], r[i], fb);
        }
        for (auto& ch : s)
            for (auto& v : ch)
                v = std::abs (v) < T (1.0e-15f) ? T (0) : v;
    }

private:
    static float gainOf (float d) { return 0.6103f * std::pow (d, -2.642f) + 0.3903f; }
    T saturate (T x) const { return std::abs (x) < centreEdge ? centreSlope * x : sat (x); }

    double rate;
    VoLookupTable<T> sat;
    T centreEdge = 0, centreSlope = 1;
    std::array<std::array<T, 5>, 2> s {};
    std::array<T, 5> w {};
    T comp = 0.5f, drive = 1, drive2 = 1, gain = 1, gain2 = 1, a1 = 0;
    vo::fx::Ramp resRamp { 0.1f };
};
} // namespace

// The ladder's loop reordered (each pole split into what the states make and what the
// saturated feedback adds) gives what the poles one after the other give, within float
// rounding, in every mode, from no resonance to near the edge of ringing on its own, at the
// lowest and highest drive, hot input, the cutoff moving every 64 samples and the
// resonance gliding from its start: the difference is below -120 dBFS RMS, and its peak is
// no larger than the rounding of the pole-by-pole float ladder itself (its difference from
// the same design in double precision, up to -107 dBFS in the high-pass at high resonance,
// where the output is a small difference of large poles).
TEST (LadderUnit, ReorderedLoopGivesWhatThePolesOneAfterTheOtherGive)
{
    constexpr double fs = 96000.0;
    constexpr int chunk = 64, length = 48000;
    double worstRms = -400.0, worstPeak = -400.0;
    for (const int mode : { 0, 1, 2 })
        for (const float resonance : { 0.0f, 0.5f, 0.9f, 0.97f })
            for (const float drive : { 1.00009f, 5.5f, 9.99999f })
            {
                VoLadderFilter fast;
                fast.prepare (fs);
                fast.setMode (mode);
                PoleByPoleLadder<float> slow (fs);
                PoleByPoleLadder<double> exact (fs);
                const auto l0 = noise (length, 11, 0.9f), r0 = noise (length, 12, 0.9f);
                auto l = l0, r = r0, l2 = l0, r2 = r0, l3 = l0, r3 = r0;
                for (int start = 0; start < length; start += chunk)
                {
                    // A cutoff sweeping 100 Hz .. 12 kHz and back.
                    const float hz = (float) (100.0 * std::pow (120.0, 0.5 - 0.5 * std::cos (start / 4000.0)));
                    fast.setDrive (drive);
                    fast.setResonance (resonance);
                    fast.setCutoff (hz);
                    slow.set (mode, hz, resonance, drive);
                    exact.set (mode, hz, resonance, drive);
                    fast.process (juce::dsp::AudioBlock<float> (std::array<float*, 2> { l.data() + start, r.data() + start }.data(), 2, (size_t) chunk));
                    slow.process (l2.data() + start, r2.data() + start, chunk);
                    exact.process (l3.data() + start, r3.data() + start, chunk);
                }
                float peak = 0.0f, diff = 0.0f, slowRounding = 0.0f, fastRounding = 0.0f;
                double energy = 0.0;
                for (size_t i = 0; i < (size_t) length; ++i)
                {
                    peak = std::max ({ peak, std::abs (l2[i]), std::abs (r2[i]) });
                    diff = std::max ({ diff, std::abs (l[i] - l2[i]), std::abs (r[i] - r2[i]) });
                    energy += (double) (l[i] - l2[i]) * (l[i] - l2[i]) + (double) (r[i] - r2[i]) * (r[i] - r2[i]);
                    slowRounding = std::max ({ slowRounding, std::abs (l3[i] - l2[i]), std::abs (r3[i] - r2[i]) });
                    fastRounding = std::max ({ fastRounding, std::abs (l3[i] - l[i]), std::abs (r3[i] - r[i]) });
                }
                const auto at = [&] { return "mode " + std::to_string (mode) + ", resonance " + std::to_string (resonance) + ", drive " + std::to_string (drive); };
                const double rmsDb = toDb (std::sqrt (energy / (2.0 * length)) + 1.0e-12);
                worstRms = std::max (worstRms, rmsDb);
                worstPeak = std::max (worstPeak, toDb (diff + 1.0e-12f));
                EXPECT_GT (peak, 0.05f) << at();
                EXPECT_LT (rmsDb, -120.0) << at();
                EXPECT_LT (toDb (fastRounding), std::max (toDb (slowRounding) + 4.0, -120.0)) << at();
            }
    std::cout << "difference from the poles one after the other: at most " << worstRms << " dBFS RMS, peak " << worstPeak << " dBFS\n";
}

// The loop carries its feedback's look-up from sample to sample: with the resonance settled,
// blocks of any length give the same samples.
TEST (LadderUnit, BlocksOfAnyLengthGiveTheSameSamples)
{
    const auto render = [] (int block) {
        VoLadderFilter f;
        f.prepare (88200.0);
        f.setMode (0);
        f.setDrive (7.0f);
        f.setResonance (0.95f);
        f.reset();
        f.setCutoff (900.0f);
        auto l = noise (20000, 21, 0.8f), r = noise (20000, 22, 0.8f);
        for (int start = 0; start < (int) l.size(); start += block)
        {
            const int len = std::min (block, (int) l.size() - start);
            f.process (juce::dsp::AudioBlock<float> (std::array<float*, 2> { l.data() + start, r.data() + start }.data(), 2, (size_t) len));
        }
        l.insert (l.end(), r.begin(), r.end());
        return l;
    };
    const auto whole = render (20000);
    for (const int block : { 1, 7, 64 })
        EXPECT_EQ (render (block), whole) << "blocks of " << block;
}

// The feedback's look-up masks its row number instead of limiting it: that holds because the
// poles stay within +-7.01 at every setting in range, so the look-up input stays inside the
// rows' flat margins. Driven as hard as it goes (inputs far above full scale, full resonance,
// the drive's ends, the cutoff from 20 Hz to its top), the low-pass output (1.2 x the last
// pole) stays within 1.2 x 7.01 and finite.
TEST (LadderUnit, PolesStayWithinTheLookUpsMarginsAtTheSettingsEnds)
{
    constexpr double fs = 96000.0;
    const auto square = [] (int period, float amp) {
        std::vector<float> v (48000);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = ((int) i / period) % 2 == 0 ? amp : -amp;
        return v;
    };
    const std::vector<std::vector<float>> inputs { square (4, 1.0e4f), square (480, 1.0e4f), square (4800, 3.0f), noise (48000, 5, 1.0e3f) };
    for (const float drive : { 1.00009f, 9.99999f })
        for (const float hz : { 20.0f, 2000.0f, (float) (0.49 * fs) })
            for (size_t k = 0; k < inputs.size(); ++k)
            {
                VoLadderFilter f;
                f.prepare (fs);
                f.setMode (VoLadderFilter::lowPass);
                f.setDrive (drive);
                f.setResonance (0.0f);
                f.reset();
                f.setResonance (1.0f); // the ramp's glide first, then settled at the top
                f.setCutoff (hz);
                auto l = inputs[k], r = inputs[k];
                std::reverse (r.begin(), r.end());
                float peak = 0.0f;
                for (size_t start = 0; start < l.size(); start += 64)
                {
                    f.process (juce::dsp::AudioBlock<float> (std::array<float*, 2> { l.data() + start, r.data() + start }.data(), 2, 64));
                    for (size_t i = start; i < start + 64; ++i)
                    {
                        ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << "drive " << drive << ", " << hz << " Hz, input " << k;
                        peak = std::max ({ peak, std::abs (l[i]), std::abs (r[i]) });
                    }
                }
                EXPECT_LE (peak, 1.2f * 7.01f) << "drive " << drive << ", " << hz << " Hz, input " << k;
            }
}

//==============================================================================
// All five

TEST (FilterUnits, FormantStableAtLowRatesWithTheKnobsAtTheirEnds)
{
    for (const double rate : { 22050.0, 32000.0 })
        expectStableAtEnds (27, { "b" }, FormantEngine::numVoices, { "c0", "d0", "e0", "f0" }, rate);
}

TEST (FilterUnits, AMonoBlockRunsLikeTheLeftChannel)
{
    for (const int type : { 24, 25, 26, 27, 28 })
    {
        const std::initializer_list<std::pair<const char*, float>> props { { "b0", 0.3f }, { "c0", 0.6f }, { "d0", 0.7f }, { "e0", 0.2f } };
        Unit stereo (type, props), mono (type, props);
        const auto in = noise (4096);
        const auto left = stereo.render (in, 256);

        auto x = in;
        for (size_t start = 0; start < x.size(); start += 256)
        {
            float* chans[] = { x.data() + start };
            juce::dsp::AudioBlock<float> b (chans, 1, 256);
            mono.engine->process (juce::dsp::ProcessContextReplacing<float> (b));
        }
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (x[i], left[i], 1.0e-6f) << "type " << type << " sample " << i;
    }
}
