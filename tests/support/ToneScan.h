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
} // namespace vo::test
