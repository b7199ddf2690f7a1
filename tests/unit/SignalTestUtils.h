#pragma once

// Measurement helpers shared by the signal tests: impulse responses, magnitude spectra.

#include "effects/FxOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace votest
{
inline double toDb (double g) { return g > 0.0 ? 20.0 * std::log10 (g) : -400.0; }

// Magnitudes of the first `length` samples of `ir` (zero-padded to a power of two), bins
// 0..size/2.
inline std::vector<double> magnitudeSpectrum (const std::vector<float>& ir, int order)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (size_t i = 0; i < ir.size() && i < (size_t) size; ++i)
        data[i] = ir[i];
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    return { data.begin(), data.begin() + size / 2 + 1 };
}

// Largest deviation in dB of a magnitude spectrum from `expectedDb` over all bins.
inline double maxDeviationDb (const std::vector<double>& mags, double expectedDb)
{
    double worst = 0.0;
    for (auto m : mags)
        worst = std::max (worst, std::abs (toDb (m) - expectedDb));
    return worst;
}

// Magnitude of the response to a sine of `freq` (settled part, by correlation).
inline double sineGain (const std::vector<float>& out, double freq, double sampleRate, int skip)
{
    double re = 0.0, im = 0.0;
    const int n = (int) out.size() - skip;
    for (int i = skip; i < (int) out.size(); ++i)
    {
        const double ph = 2.0 * juce::MathConstants<double>::pi * freq * i / sampleRate;
        re += out[(size_t) i] * std::cos (ph);
        im += out[(size_t) i] * std::sin (ph);
    }
    return 2.0 * std::sqrt (re * re + im * im) / n;
}

// Reverberation time of a stereo impulse response from its backward-integrated energy
// between -5 and -35 dB, scaled to 60 dB. Returns 0 when the curve never falls that far.
inline double schroederT60 (const std::vector<float>& l, const std::vector<float>& r, double rate)
{
    std::vector<double> edc (l.size() + 1, 0.0);
    for (size_t i = l.size(); i-- > 0;)
        edc[i] = edc[i + 1] + (double) l[i] * l[i] + (double) r[i] * r[i];
    const auto ref = edc[0];
    long i5 = -1, i35 = -1;
    for (size_t i = 0; i < l.size(); ++i)
    {
        const auto db = 10.0 * std::log10 (edc[i] / ref + 1e-300);
        if (i5 < 0 && db <= -5.0)
            i5 = (long) i;
        if (i35 < 0 && db <= -35.0)
        {
            i35 = (long) i;
            break;
        }
    }
    if (i5 < 0 || i35 < 0)
        return 0.0;
    return 2.0 * (double) (i35 - i5) / rate;
}

// Frequency of the strongest partial between loHz and hiHz in out[from, from + 8192): Hann
// window, FFT, parabolic interpolation of the peak bin.
inline double dominantHz (const std::vector<float>& out, size_t from, double sampleRate, double loHz = 0.0,
                          double hiHz = 1.0e9)
{
    constexpr int order = 13, size = 1 << order;
    std::vector<float> frame ((size_t) size);
    for (size_t i = 0; i < (size_t) size; ++i)
        frame[i] = out[from + i] * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (size - 1)));
    const auto mags = magnitudeSpectrum (frame, order);
    const auto binHz = sampleRate / size;
    const auto first = std::max<size_t> (1, (size_t) std::ceil (loHz / binHz));
    const auto last = std::min (mags.size() - 2, (size_t) (hiHz / binHz));
    size_t k = first;
    for (size_t i = first; i <= last; ++i)
        if (mags[i] > mags[k])
            k = i;
    const double a = std::log (mags[k - 1] + 1e-30), b = std::log (mags[k] + 1e-30), c = std::log (mags[k + 1] + 1e-30);
    const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return ((double) k + shift) * binHz;
}

// A signal through the dry path of a unit with a 2x stage (one channel, from silence).
inline std::vector<float> throughStageDryPath (std::vector<float> x,
                                               const vo::fx::StageDryPath::Tuning& tuning = vo::fx::StageDryPath::stage)
{
    vo::fx::StageDryPath path;
    path.setTuning (tuning);
    path.process (0, x.data(), x.data(), (int) x.size());
    return x;
}

inline std::vector<float> sine (double freq, double sampleRate, int n, float amp = 1.0f)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amp * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freq * i / sampleRate);
    return v;
}
} // namespace votest
