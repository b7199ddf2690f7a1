#pragma once

#include <cmath>
#include <vector>

namespace vo::test
{
// Frequency (Hz) of the strongest component of x between lo and hi Hz, found by scanning
// the correlation with sines in `step` Hz (for slow, LFO-like signals); the mean is removed.
inline double dominantFrequency (const std::vector<float>& x, double rate, double lo, double hi, double step)
{
    constexpr double twoPi = 6.283185307179586;
    double mean = 0.0;
    for (auto v : x)
        mean += v;
    mean /= (double) x.size();
    double best = lo, bestPower = -1.0;
    for (double f = lo; f <= hi; f += step)
    {
        double re = 0.0, im = 0.0;
        const double w = twoPi * f / rate;
        for (size_t i = 0; i < x.size(); ++i)
        {
            re += (x[i] - mean) * std::cos (w * (double) i);
            im += (x[i] - mean) * std::sin (w * (double) i);
        }
        const double p = re * re + im * im;
        if (p > bestPower)
        {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

// Figures of the impulse response h[from..from+n) of an all-pass path: its gain at 0 Hz (the
// sum), its energy (1 for an all-pass) and its delay at low frequencies in samples from
// `from` (the centroid: the group delay at 0 Hz).
struct AllPassFigures
{
    double dcGain, energy, delay;
};

inline AllPassFigures allPassFigures (const float* h, int from, int n)
{
    double sum = 0.0, energy = 0.0, moment = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double v = h[from + i];
        sum += v;
        energy += v * v;
        moment += (double) i * v;
    }
    return { sum, energy, sum != 0.0 ? moment / sum : 0.0 };
}
} // namespace vo::test
