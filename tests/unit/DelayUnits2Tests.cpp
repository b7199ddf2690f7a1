// The filter delay (type 12), the modulated delay (type 13) and the tape delay (type 14),
// measured at their outputs: the band-pass in the loop and the panel's curve, the LFO's
// time swing, rates and shapes, and where the wow and flutter act.
#include "DelayTestSupport.h"
#include "FxTestSupport.h"
#include "effects/modpitch/VoWowFlutter.h"
#include "effects/time/FltDlEngine.h"

#include <cmath>
#include <complex>
#include <functional>

namespace
{
using vo::test::DelayUnit;
using vo::test::Props;
using vo::test::wetOnly;

constexpr int simpleType = 10, filterType = 12, modType = 13, tapeType = 14;
constexpr double pi = juce::MathConstants<double>::pi;
constexpr int modSource = 10100;

Props operator+ (Props a, const Props& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Centre and quality factor of a band-pass from its magnitude response: the -3 dB points
// f1, f2 below and above the peak, prewarped (W = tan (pi f / fs)), give the centre
// sqrt (W1 W2) and Q = sqrt (W1 W2) / (W2 - W1), exactly for a bilinear-transformed
// second-order band-pass.
struct Band
{
    double peak, centreHz, q;
};

Band measureBand (const std::function<double (double)>& mag, double fs)
{
    // Peak: a logarithmic grid, then a golden-section refinement around its best point.
    const double lo = 5.0, hi = 0.45 * fs;
    const int gridPoints = 400;
    auto gridHz = [&] (int i) { return lo * std::pow (hi / lo, (double) i / (gridPoints - 1)); };
    int best = 0;
    for (int i = 1; i < gridPoints; ++i)
        if (mag (gridHz (i)) > mag (gridHz (best)))
            best = i;
    double a = gridHz (std::max (0, best - 1)), b = gridHz (std::min (gridPoints - 1, best + 1));
    const double r = 0.5 * (std::sqrt (5.0) - 1.0);
    for (int k = 0; k < 60; ++k)
    {
        const double c = b - r * (b - a), d = a + r * (b - a);
        (mag (c) > mag (d) ? b : a) = (mag (c) > mag (d) ? d : c);
    }
    const double fPeak = 0.5 * (a + b), peak = mag (fPeak);

    // -3 dB points by bisection on either side.
    auto crossing = [&] (double from, double to) {
        const double level = peak / std::sqrt (2.0);
        const bool risingAtFrom = mag (from) < level;
        for (int k = 0; k < 60; ++k)
        {
            const double mid = std::sqrt (from * to);
            ((mag (mid) < level) == risingAtFrom ? from : to) = mid;
        }
        return std::sqrt (from * to);
    };
    const double w1 = std::tan (pi * crossing (lo, fPeak) / fs);
    const double w2 = std::tan (pi * crossing (fPeak, hi) / fs);
    const double w0 = std::sqrt (w1 * w2);
    return { peak, std::atan (w0) * fs / pi, w0 / (w2 - w1) };
}

// Fourier transform of x[from, from + len) at frequency hz.
std::complex<double> dft (const std::vector<float>& x, int from, int len, double hz, double fs)
{
    std::complex<double> s;
    const std::complex<double> step = std::polar (1.0, -2.0 * pi * hz / fs);
    std::complex<double> w = 1.0;
    for (int i = 0; i < len; ++i, w *= step)
        s += (double) x[(size_t) (from + i)] * w;
    return s;
}

// Magnitude of a biquad {b0, b1, b2, a0, a1, a2} at hz.
double biquadMagnitude (const float* c, double hz, double fs)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * hz / fs), z2 = z1 * z1;
    return std::abs (((double) c[0] + (double) c[1] * z1 + (double) c[2] * z2) / ((double) c[3] + (double) c[4] * z1 + (double) c[5] * z2));
}

std::vector<float> readCoefs (DelayUnit& u)
{
    std::vector<float> c (6, 0.0f);
    int n = 0;
    if (auto* slot = u.rig.md.filterCoefMap.find (u.fxId))
        n = slot->read (c.data());
    c.resize ((size_t) n);
    return c;
}

float dispKey (DelayUnit& u, int k) { return u.rig.md.fxDispSigMap.get (u.fxId * 100 + k); }
} // namespace

//==============================================================================
TEST (FilterDelay, BandPassInTheLoopAndThePanelCurve)
{
    // The first echo of an impulse, divided by the simple delay's echo under the same
    // settings, is the band-pass alone. The panel's curve uses its own centre and width.
    struct Case { float freq, width; double hz, q, shownHz, shownQ; };
    const Case cases[] = {
        { 0.5f, 0.0f, 774.6, 1.6, 948.7, 2.5 },  // 50 x 240^0.5, 50 x 360^0.5
        { 0.5f, 1.0f, 774.6, 0.05, 948.7, 0.1 },
        { 1.0f, 0.0f, 12000.0, 1.6, 18000.0, 2.5 },
    };
    constexpr double fs = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "freq " << c.freq << ", width " << c.width);
        const Props props = wetOnly ({ { "e0", 0.3f }, { "p0", c.freq }, { "q0", c.width } }); // 62.5 ms
        DelayUnit flt (filterType, props, fs, 64), ref (simpleType, props, fs, 64);

        // Let the centre settle (1 % per block), then one impulse.
        const int warm = flt.samples (2.0), len = 16384, from = warm + 2900;
        for (auto* u : { &flt, &ref })
            u->run (warm + 3000 + len, [warm] (int, int i) { return i == warm ? 1.0f : 0.0f; });

        const auto band = measureBand ([&] (double hz) { return std::abs (dft (flt.out[0], from, len, hz, fs) / dft (ref.out[0], from, len, hz, fs)); }, fs);
        EXPECT_NEAR (band.peak, 1.0, 0.01) << "0 dB at the centre";
        EXPECT_NEAR (band.centreHz, c.hz, 0.001 * c.hz);
        EXPECT_NEAR (band.q, c.q, 0.002 * c.q);

        const auto coefs = readCoefs (flt);
        ASSERT_EQ (coefs.size(), 6u);
        const auto shown = measureBand ([&] (double hz) { return biquadMagnitude (coefs.data(), hz, 44100.0); }, 44100.0);
        EXPECT_NEAR (shown.peak, 1.0, 1.0e-3);
        EXPECT_NEAR (shown.centreHz, c.shownHz, 0.001 * c.shownHz);
        EXPECT_NEAR (shown.q, c.shownQ, 0.002 * c.shownQ);
    }
}

TEST (FilterDelay, CentreGlidesOnePercentPerBlockWhateverTheBlockLength)
{
    // After a reset the centre starts from 0 (used as at least 20 Hz) and closes 1 % of the
    // distance per block: 63.4 % after 100 blocks.
    struct Case { float freq; float targetHz; };
    for (const Case c : { Case { 1.0f, 12000.0f }, Case { 0.0f, 50.0f } })
        for (const int block : { 32, 512 })
        {
            SCOPED_TRACE (testing::Message() << "freq " << c.freq << ", blocks of " << block);
            DelayUnit u (filterType, { { "p0", c.freq } }, 48000.0, block);
            for (int pass = 0; pass < 2; ++pass)
            {
                u.runSilence (block);
                auto* flt = dynamic_cast<FltDlEngine*> (u.engine.get());
                EXPECT_NEAR (flt->getBandCentreHz(), std::max (20.0f, 0.01f * c.targetHz), 0.001f * c.targetHz);
                u.runSilence (99 * block);
                EXPECT_NEAR (flt->getBandCentreHz(), std::max (20.0f, (1.0f - std::pow (0.99f, 100.0f)) * c.targetHz), 0.001f * c.targetHz);
                u.engine->reset(); // the second pass starts again from the floor
            }
        }
}

TEST (FilterDelay, QualityFactorTakesAHundredthOfASecondInBlocks)
{
    // floor (48000 x 0.01) = 480 blocks from Q 1.6 (width 0) to Q 0.05 (width 1).
    DelayUnit u (filterType, { { "q0", 0.0f } }, 48000.0, 16);
    auto* flt = dynamic_cast<FltDlEngine*> (u.engine.get());
    u.runSilence (16);
    EXPECT_NEAR (flt->getBandQ(), 1.6f, 1.0e-4f);

    u.set ({ { "q0", 1.0f } });
    u.runSilence (240 * 16);
    EXPECT_NEAR (flt->getBandQ(), 0.5f * (1.6f + 0.05f), 0.004f);
    u.runSilence (240 * 16);
    EXPECT_NEAR (flt->getBandQ(), 0.05f, 1.0e-4f);
}

TEST (FilterDelay, PublishesItsCurveWhenItChangesOrWhenAsked)
{
    DelayUnit u (filterType, { { "p0", 0.5f }, { "q0", 0.25f }, { "p1", modSource }, { "p2", 20.0f } });
    u.rig.md.modSigMap.set (modSource, 0.5f);
    u.runSilence (64);
    const auto first = readCoefs (u);
    ASSERT_EQ (first.size(), 6u);
    EXPECT_EQ (dispKey (u, 50), 1.0f);
    EXPECT_EQ (dispKey (u, 60), 1.0f);
    EXPECT_EQ (dispKey (u, 51), 0.5f) << "base value of the centre";
    EXPECT_EQ (dispKey (u, 52), 0.25f) << "base value of the width";
    EXPECT_NEAR (dispKey (u, 8), 0.1f, 1.0e-6f) << "modulation sum of the centre";
    EXPECT_EQ (dispKey (u, 9), 0.0f);

    // The panel takes the coefficients and clears key 50; nothing changes: no new publish.
    const float zeros[6] {};
    u.rig.md.filterCoefMap.obtain (u.fxId).write (zeros, 6);
    u.rig.md.fxDispSigMap.set (u.fxId * 100 + 50, 0.0f);
    u.runSilence (64);
    EXPECT_EQ (readCoefs (u), std::vector<float> (6, 0.0f));
    EXPECT_EQ (dispKey (u, 50), 0.0f);

    // A 0 in key 60 asks for them again.
    u.rig.md.fxDispSigMap.set (u.fxId * 100 + 60, 0.0f);
    u.runSilence (64);
    EXPECT_EQ (readCoefs (u), first);
    EXPECT_EQ (dispKey (u, 50), 1.0f);
    EXPECT_EQ (dispKey (u, 60), 1.0f);

    // A moving modulation changes the curve.
    u.rig.md.modSigMap.set (modSource, -0.5f);
    u.runSilence (64);
    EXPECT_NE (readCoefs (u), first);
}

// A panel opened while the unit rests in silence (a stopped transport) asks for the curve; the
// resting unit answers at its next block without waking.
TEST (FilterDelay, AnswersTheCurveRequestWhileResting)
{
    vo::test::FxTestRig rig;
    const int fxId = 12100, block = 256;
    auto unit = rig.build (fxId, Props { { "h0", 0.0f }, { "p0", 0.7f }, { "q0", 0.4f } }, 48000.0, block);
    juce::AudioBuffer<float> buffer (2, block);
    const auto runBlock = [&] (bool noise)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, noise ? 0.5f * std::sin (0.37f * (float) i) : 0.0f);
        juce::dsp::AudioBlock<float> audio (buffer);
        unit->processOrRest (juce::dsp::ProcessContextReplacing<float> (audio));
        unit->updateDispSig();
    };
    for (int b = 0; b < 100; ++b)
        runBlock (true);
    for (int b = 0; b < 48000 * 30 / block && ! unit->isResting(); ++b)
        runBlock (false);
    ASSERT_TRUE (unit->isResting());

    std::vector<float> published (6, 0.0f);
    ASSERT_EQ (rig.md.filterCoefMap.find (fxId)->read (published.data()), 6);
    const auto takeCurve = [&]
    {
        const float zeros[6] {};
        rig.md.filterCoefMap.obtain (fxId).write (zeros, 6);
        rig.md.fxDispSigMap.set (fxId * 100 + 50, 0.0f);
    };
    std::vector<float> read (6, 0.0f);

    // Nobody asks: nothing is published while it rests.
    takeCurve();
    runBlock (false);
    EXPECT_EQ (rig.md.fxDispSigMap.get (fxId * 100 + 50), 0.0f);

    // The panel's request is answered within a block, the unit still at rest.
    rig.md.fxDispSigMap.set (fxId * 100 + 60, 0.0f);
    runBlock (false);
    EXPECT_TRUE (unit->isResting());
    EXPECT_EQ (rig.md.fxDispSigMap.get (fxId * 100 + 50), 1.0f);
    EXPECT_EQ (rig.md.fxDispSigMap.get (fxId * 100 + 60), 1.0f);
    ASSERT_EQ (rig.md.filterCoefMap.find (fxId)->read (read.data()), 6);
    EXPECT_EQ (read, published) << "the curve of its settings";
    EXPECT_EQ (rig.md.fxDispSigMap.get (fxId * 100 + 51), 0.7f);
    EXPECT_EQ (rig.md.fxDispSigMap.get (fxId * 100 + 52), 0.4f);
}

TEST (FilterDelay, CentreStaysBelowNyquistAtLowRates)
{
    for (const double rate : { 16000.0, 22050.0 })
    {
        DelayUnit u (filterType, wetOnly ({ { "p0", 1.0f }, { "h0", 0.95f }, { "e0", 0.0f } }), rate, 128);
        vo::test::TestRandom rnd (17);
        u.run (u.samples (2.0), [&] (int, int) { return 0.5f * rnd.bipolar(); });
        const auto* flt = dynamic_cast<const FltDlEngine*> (u.engine.get());
        EXPECT_LE (flt->getBandCentreHz(), 0.49f * (float) rate) << rate;
        EXPECT_GT (flt->getBandCentreHz(), 0.45f * (float) rate) << rate;
        const float p = u.peak (0, 0, u.samples (2.0));
        EXPECT_TRUE (std::isfinite (p)) << rate;
        EXPECT_LT (p, 10.0f) << rate;
        EXPECT_GT (u.rms (0, u.samples (1.5), u.samples (2.0)), 1.0e-3f) << rate;
    }
}

//==============================================================================
namespace
{
// Delay (samples) of each click of a train, per channel: the centroid of its echo, which
// is exact for the linear read and shifted by a constant by the feedback filters.
struct Swing
{
    std::vector<double> left, right;          // per click
    std::vector<double> leftAt, rightAt;      // arrival of each echo (samples)

    // The right delay at a given arrival time (linear between neighbouring clicks).
    double rightDelayAt (double when) const
    {
        size_t k = 1;
        while (k + 1 < rightAt.size() && rightAt[k] < when)
            ++k;
        const double f = (when - rightAt[k - 1]) / (rightAt[k] - rightAt[k - 1]);
        return right[k - 1] + f * (right[k] - right[k - 1]);
    }
};

Swing measureSwing (Props props, bool prepareTwice)
{
    constexpr double fs = 44100.0;
    constexpr int spacing = 882; // 20 ms
    DelayUnit u (modType, wetOnly ({ { "e0", 0.3f }, { "j0", 0.5f }, { "p0", 0.2f } }) + props, fs, 128);
    if (prepareTwice)
        u.engine->prepare ({ fs, 128, 2 });
    const int n = u.samples (3.2);
    u.run (n, [] (int, int i) { return i % spacing == 0 ? 1.0f : 0.0f; });

    const double t = 0.0625 * 0.9999995 * fs; // 1/32 at 120 BPM
    Swing s;
    // (from the fourth click on: the high-pass's slow tails of the earlier echoes have settled)
    for (int click = 3 * spacing; click + spacing + (int) t + 300 < n; click += spacing)
        for (int ch = 0; ch < 2; ++ch)
        {
            const int p = u.peakIndex (ch, click + (int) t - 4, click + (int) t + 275);
            double m = 0.0, w = 0.0;
            for (int i = p - 20; i <= p + 20; ++i)
            {
                m += i * (double) u.out[ch][(size_t) i];
                w += (double) u.out[ch][(size_t) i];
            }
            (ch == 0 ? s.left : s.right).push_back (m / w - click);
            (ch == 0 ? s.leftAt : s.rightAt).push_back (m / w);
        }
    return s;
}
} // namespace

TEST (ModulatedDelay, TimeModeLengthensTheDelayBySixMilliseconds)
{
    // Depth 1: between the set time and the set time + 264.6 samples (6 ms at 44.1 kHz).
    const auto still = measureSwing ({ { "q0", 0.0f } }, false);
    const double base = *std::min_element (still.left.begin(), still.left.end());
    EXPECT_LT (*std::max_element (still.left.begin(), still.left.end()) - base, 0.01) << "depth 0 keeps the time";

    for (const bool twice : { false, true })
    {
        SCOPED_TRACE (twice ? "prepared twice" : "prepared once");
        const auto s = measureSwing ({ { "q0", 1.0f } }, twice);
        EXPECT_NEAR (*std::min_element (s.left.begin(), s.left.end()), base, 0.1);
        EXPECT_NEAR (*std::max_element (s.left.begin(), s.left.end()), base + 264.6, 0.2);
        for (size_t k = 0; k < s.left.size(); ++k)
            ASSERT_NEAR (s.right[k], s.left[k], 0.01) << "stereo 0: both channels alike, click " << k;
    }

    // Stereo 1: the right LFO runs half a cycle from the left, so at any moment the two
    // delays add up to one full range (sine shape: w (x) + w (x + 0.5) = 1).
    const auto s = measureSwing ({ { "q0", 1.0f }, { "r0", 1.0f } }, false);
    EXPECT_NEAR (*std::max_element (s.right.begin(), s.right.end()), base + 264.6, 0.2);
    for (size_t k = 1; k + 1 < s.left.size(); ++k)
        ASSERT_NEAR (s.left[k] + s.rightDelayAt (s.leftAt[k]), 2.0 * base + 264.6, 0.2) << "click " << k;
}

namespace
{
// Amp mode on a steady 1 kHz carrier (fs / 16): the envelope of the echoes, one value per
// carrier period, normalised to its largest value.
std::vector<double> ampEnvelope (DelayUnit& u, double seconds)
{
    const int n = u.samples (seconds);
    u.run (n, [] (int, int i) { return 0.5f * (float) std::sin (2.0 * pi * i / 16.0); });
    std::vector<double> env;
    for (int k = 0; (k + 1) * 16 <= n; ++k)
    {
        double s = 0.0;
        for (int i = 16 * k; i < 16 * (k + 1); ++i)
            s += (double) u.out[0][(size_t) i] * u.out[0][(size_t) i];
        env.push_back (std::sqrt (s));
    }
    const double top = *std::max_element (env.begin(), env.end());
    for (auto& e : env)
        e /= top;
    return env;
}

// LFO rate from the times (in envelope steps) where the envelope crosses the middle of
// its range: consecutive crossings lie half a cycle apart.
double rateFromEnvelope (const std::vector<double>& env, size_t skip, double stepSeconds)
{
    const double lo = *std::min_element (env.begin() + (long) skip, env.end());
    const double mid = 0.5 * (1.0 + lo);
    std::vector<double> crossings;
    for (size_t k = skip + 1; k < env.size(); ++k)
        if ((env[k - 1] - mid) * (env[k] - mid) < 0.0)
            crossings.push_back ((double) (k - 1) + (mid - env[k - 1]) / (env[k] - env[k - 1]));
    if (crossings.size() < 2)
        return 0.0;
    const double halfCycles = (double) (crossings.size() - 1);
    return 0.5 * halfCycles / ((crossings.back() - crossings.front()) * stepSeconds);
}
} // namespace

TEST (ModulatedDelay, AmpModeRatesAndDepth)
{
    struct Case { const char* what; Props props; float bpm; double hz; double seconds; double lowest; };
    const Case cases[] = {
        { "free 0", { { "p0", 0.0f } }, 120.0f, 0.05, 26.0, 0.0 },
        { "free 0.5", { { "p0", 0.5f } }, 120.0f, 0.05 + 19.95 * 8.798 / 95.0, 3.0, 0.0 },
        { "free 0.5, depth 0.5", { { "p0", 0.5f }, { "q0", 0.5f } }, 120.0f, 0.05 + 19.95 * 8.798 / 95.0, 3.0, 0.5 },
        { "free 1", { { "p0", 1.0f } }, 120.0f, 20.0, 2.0, 0.0 },
        { "synced 1/64 bar", { { "t", 1 }, { "p0", 1.0f } }, 120.0f, 32.0, 2.0, 0.0 },
        { "synced below 10 BPM", { { "t", 1 }, { "p0", 1.0f } }, 5.0f, 32.0 * 10.0 / 120.0, 3.0, 0.0 },
    };
    constexpr double fs = 16000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DelayUnit u (modType, wetOnly ({ { "s", 1 }, { "q0", 1.0f }, { "e0", 0.0f } }) + c.props, fs, 256, c.bpm);
        const auto env = ampEnvelope (u, c.seconds);
        const size_t skip = (size_t) (0.2 * fs / 16.0); // the first echo and the filters' start
        EXPECT_NEAR (rateFromEnvelope (env, skip, 16.0 / fs), c.hz, 0.003 * c.hz);
        EXPECT_NEAR (*std::min_element (env.begin() + (long) skip, env.end()), c.lowest, 0.02);
    }
}

TEST (ModulatedDelay, ShapeSelectorPlaysSineOutsideItsRange)
{
    auto run = [] (float wave) {
        DelayUnit u (modType, wetOnly ({ { "s", 1 }, { "q0", 1.0f }, { "p0", 0.5f }, { "u", wave } }), 16000.0, 256);
        return ampEnvelope (u, 2.5);
    };
    const auto sine = run (0.0f);
    EXPECT_EQ (run (7.0f), sine);
    EXPECT_EQ (run (-2.0f), sine);

    // Mean of the shape over whole cycles: sine 0.5, 1 - |cos (pi x)| 1 - 2 / pi. The
    // envelope sampled over 4 cycles of 1.898 Hz from 0.2 s on.
    auto mean = [] (const std::vector<double>& env) {
        const size_t from = 200, len = (size_t) std::lround (4.0 / 1.8976 * 1000.0);
        double s = 0.0;
        for (size_t k = from; k < from + len; ++k)
            s += env[k];
        return s / (double) len;
    };
    EXPECT_NEAR (mean (sine), 0.5, 0.01);
    EXPECT_NEAR (mean (run (1.0f)), 1.0 - 2.0 / pi, 0.01);
}

//==============================================================================
TEST (TapeDelay, WowRateShowsInThePublishedPhase)
{
    // Key 50: the wow phase of each block's last sample.
    struct Case { float speed; double hz; };
    for (const Case c : { Case { 0.0f, 0.3 }, Case { 0.5f, 0.3 + 5.7 * 7.0 / 63.0 }, Case { 1.0f, 6.0 } })
    {
        constexpr int block = 64;
        DelayUnit u (tapeType, { { "p0", c.speed } }, 48000.0, block);
        double unwrapped = 0.0, last = 0.0;
        const int blocks = u.samples (4.0) / block;
        for (int b = 0; b < blocks; ++b)
        {
            u.runSilence (block);
            const double ph = dispKey (u, 50);
            double step = ph - last;
            step -= std::floor (step + 0.5);
            unwrapped += step;
            last = ph;
        }
        EXPECT_NEAR (unwrapped / (blocks * block / 48000.0), c.hz, 0.001 * c.hz) << "speed " << c.speed;
    }
}

TEST (TapeDelay, EveryRepeatPassesTheWobbleOnceOnItsWayOut)
{
    // The tape delay's output equals the simple delay's output sent once through a wow and
    // flutter processor with the tape's rates and depths, repeats and all; with both depths
    // at their minimum it equals the simple delay's output.
    struct Case { const char* what; Props props; float wowHz, wowDepth, flutterHz, flutterIndex; };
    const Case cases[] = {
        { "fast, deep", { { "p0", 1.0f }, { "q0", 1.0f }, { "r0", 1.0f }, { "s0", 1.0f } }, 6.0f, 1.0f, 80.0f, 0.9f },
        { "slow, flutter 0.1", { { "p0", 0.0f }, { "q0", 1.0f }, { "r0", 0.0f }, { "s0", 0.1f } }, 0.3f, 1.0f, 7.0f, 0.009f },
        { "minimum depths", { { "q0", 0.0f }, { "s0", 0.0f } }, 0.0f, 0.0f, 0.0f, 0.0f },
    };
    constexpr double fs = 48000.0;
    constexpr int block = 64;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Props delay = wetOnly ({ { "e0", 0.3f }, { "h0", 0.6f } }); // 62.5 ms, repeats for 1.5 s
        DelayUnit tape (tapeType, delay + c.props, fs, block), simple (simpleType, delay, fs, block);
        const int n = tape.samples (1.5), burst = tape.samples (0.01);
        auto input = [burst] (int ch, int i) { return i == 10 * ch ? 1.0f : (i < burst ? 0.3f * (float) std::sin (0.13 * i) : 0.0f); };
        tape.run (n, input);
        simple.run (n, input);

        std::vector<float> expected[2] = { simple.out[0], simple.out[1] };
        if (c.wowDepth > 0.0f)
        {
            VoWowFlutter wobble;
            wobble.prepare ({ fs, (juce::uint32) block, 2 });
            wobble.setWowRateHz (c.wowHz);
            wobble.setFlutterRateHz (c.flutterHz);
            wobble.setDepth (c.wowDepth);
            wobble.setFlutterIndex (c.flutterIndex);
            wobble.reset();
            vo::test::runStereo (wobble, expected[0], expected[1], block);
        }

        // (the dry part of the almost fully wet mix, 4e-4 of the input, is not wobbled)
        const float tolerance = c.wowDepth > 0.0f ? 1.0e-3f : 5.0e-3f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR (tape.out[ch][(size_t) i], expected[ch][(size_t) i], tolerance) << "channel " << ch << ", sample " << i;
        EXPECT_GT (simple.peak (0, tape.samples (1.0), n), 1.0e-4f) << "the 16th repeat is still there";
    }
}
