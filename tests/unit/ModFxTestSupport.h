#pragma once

// Rig and measurements for the modulated-delay units (chorus, tri-chorus, vibrato, flanger):
// a unit built from its tree through the registry, stereo signals run through it block by
// block, and the delay of an LFO-swept line read back from the output.
#include "FxTestRig.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vo::test
{
struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo (size_t n = 0) : l (n, 0.0f), r (n, 0.0f) {}
    size_t size() const { return l.size(); }
};

// One unit alone, as a lane runs it.
class ModUnit
{
public:
    ModUnit (int type, std::initializer_list<std::pair<const char*, float>> props, double rate = 48000.0, int block = 256)
        : fxId (type * 1000 + 100), sampleRate (rate), maxBlock (block)
    {
        engine = rig.build (fxId, props, rate, block);
    }

    void set (const char* name, float value) { rig.unitTree (fxId).setProperty (name, value, nullptr); }

    // In place, in blocks of the prepared size; `channels` 1 runs channel l alone.
    void run (Stereo& s, int channels = 2) { FxTestRig::run (*engine, s.l.data(), s.r.data(), s.size(), maxBlock, channels); }

    float display (int k) const { return rig.md.fxDispSigMap.get (fxId * 100 + k); }

    const int fxId;
    const double sampleRate;
    const int maxBlock;
    FxTestRig rig;
    std::unique_ptr<VoFxEngineBase> engine;
};

// A click every `period` samples (both channels unless one is named).
inline Stereo clickTrain (int period, int clicks, float level = 1.0f, int channel = -1)
{
    Stereo s ((size_t) period * (size_t) clicks);
    for (int k = 0; k < clicks; ++k)
    {
        if (channel != 1)
            s.l[(size_t) (k * period)] = level;
        if (channel != 0)
            s.r[(size_t) (k * period)] = level;
    }
    return s;
}

// One echo of a click: where it peaks in its window (sub-sample, parabolic) and when.
struct Echo
{
    double lag;  // samples after its click
    double time; // samples from the start, when it left the line
};

// The strongest echo after each click, searched from `minLag` on (the dry share and a
// direct part sit at lag 0).
inline std::vector<Echo> echoTrace (const std::vector<float>& y, int period, int minLag)
{
    std::vector<Echo> trace;
    for (size_t start = 0; start + (size_t) period <= y.size(); start += (size_t) period)
    {
        const float* w = y.data() + start;
        int best = minLag;
        for (int i = minLag; i < period - 1; ++i)
            if (std::abs (w[i]) > std::abs (w[best]))
                best = i;
        double shift = 0.0;
        if (best > minLag)
        {
            const double a = std::abs (w[best - 1]), b = std::abs (w[best]), c = std::abs (w[best + 1]);
            const double den = a - 2.0 * b + c;
            shift = den != 0.0 ? 0.5 * (a - c) / den : 0.0;
        }
        trace.push_back ({ best + shift, (double) start + best + shift });
    }
    return trace;
}

// Period (in samples) of a swinging trace, from the spacing of its upward crossings of the
// middle of its range.
inline double crossingPeriod (const std::vector<double>& t, const std::vector<double>& v)
{
    const auto [lo, hi] = std::minmax_element (v.begin(), v.end());
    const double mid = 0.5 * (*lo + *hi);
    std::vector<double> crossings;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < mid && v[i] >= mid)
            crossings.push_back (t[i - 1] + (t[i] - t[i - 1]) * (mid - v[i - 1]) / (v[i] - v[i - 1]));
    if (crossings.size() < 2)
        return 0.0;
    return (crossings.back() - crossings.front()) / (double) (crossings.size() - 1);
}

inline double echoPeriod (const std::vector<Echo>& trace)
{
    std::vector<double> t, v;
    for (const auto& e : trace)
    {
        t.push_back (e.time);
        v.push_back (e.lag);
    }
    return crossingPeriod (t, v);
}

// The delay (in samples) of a fully wet line fed with a sine of `hz`, per sample: the
// output's phase against the input's, from a quadrature demodulation averaged over one
// period of the sine, unwrapped. Entry j belongs to the window that ends at sample
// `skip` + j (its middle is half a sine period earlier); `skip` must pass the first
// arrival, and `firstDelay` (within half a sine period) fixes the whole cycles.
inline std::vector<double> sineDelayTrace (const std::vector<float>& y, double hz, double rate, double firstDelay, size_t skip)
{
    const double w = juce::MathConstants<double>::twoPi * hz / rate;
    const auto span = (size_t) std::lround (rate / hz);
    std::complex<double> acc;
    std::vector<double> d;
    double unwrapped = 0.0, last = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
    {
        acc += (double) y[i] * std::polar (1.0, -w * (double) i);
        if (i >= span)
            acc -= (double) y[i - span] * std::polar (1.0, -w * (double) (i - span));
        if (i < skip)
            continue;
        // A sine delayed by D averages to (A / 2) e^(-i (w D + pi / 2)).
        const double ph = std::arg (acc * std::polar (1.0, juce::MathConstants<double>::halfPi));
        if (d.empty())
            unwrapped = ph + juce::MathConstants<double>::twoPi * std::round ((-w * firstDelay - ph) / juce::MathConstants<double>::twoPi);
        else
            unwrapped += std::remainder (ph - last, juce::MathConstants<double>::twoPi);
        last = ph;
        d.push_back (-unwrapped / w);
    }
    return d;
}

// The strongest sample of y in [from, to) and the sum of the nine samples around it: the
// area of a click after a line and the wet path's filters, with little of their slow tails.
inline std::pair<size_t, double> clusterAt (const std::vector<float>& y, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < to; ++i)
        if (std::abs (y[i]) > std::abs (y[best]))
            best = i;
    double sum = 0.0;
    for (size_t i = best - 4; i <= best + 4; ++i)
        sum += y[i];
    return { best, sum };
}

inline double rms (const std::vector<float>& v, size_t from = 0, size_t to = 0)
{
    to = to == 0 ? v.size() : to;
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += (double) v[i] * v[i];
    return std::sqrt (s / (double) std::max<size_t> (1, to - from));
}
} // namespace vo::test
