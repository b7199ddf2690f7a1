/*
 * Designs and runs the parallel complex one-pole sections of the Hilbert filter. prepare scales
 * each base pole by the frequency factor and exponentiates it into a discrete pole. It scales each
 * coefficient by the factor and the gain, and packs section k into group k / 4, lane k % 4.
 * analyse and synthesise then advance the same per-channel state, so one instance serves one role
 * only. flushTiny can run between blocks to zero decayed states.
 */
#include "HilbertProcessor.h"

#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace stdx = std::experimental;

// Base pole and base coefficient of each section (real, imaginary), for a frequency factor of 1.
constexpr float basePoles[HilbertProcessor::numSections][2] = {
    { -0.004953f, 0.009257f }, { -0.017859f, 0.027349f }, { -0.041371f, 0.074475f }, { -0.088214f, 0.178349f },
    { -0.179229f, 0.396013f }, { -0.338261f, 0.829229f }, { -0.557688f, 1.612985f }, { -0.735157f, 2.799873f },
    { -0.719057f, 4.163961f }, { -0.517871f, 5.297248f }, { -0.280197f, 5.995986f }, { -0.085275f, 6.304849f },
};

constexpr float baseCoefs[HilbertProcessor::numSections][2] = {
    { -0.000224f, 0.005434f },  { 0.01075f, -0.017389f },          { -0.0456795879f, 0.0229166932f },
    { 0.112825f, 0.002784f },   { -0.208067f, -0.104628f },        { 0.287178f, 0.3361924f },
    { -0.2546753f, -0.683033f }, { 0.048108f, 0.954061f },         { 0.227861f, -0.891273f },
    { -0.365411f, 0.525088f },  { 0.280729f, -0.155131f },         { -0.093506f, 0.005122f },
};

constexpr float baseDirect = 0.000524f;
} // namespace

void HilbertProcessor::prepare (const juce::dsp::ProcessSpec& spec, float gain)
{
    // A missing or non-positive rate falls back to 44100 Hz so the division below never sees zero.
    const double rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    // At 48000 Hz, 20000 / 48000 gives 0.4167, which is kept; at 32000 Hz the 0.625 is capped to
    // 0.46.
    const double f = std::min (0.46, 20000.0 / rate);

    for (int k = 0; k < numSections; ++k)
    {
        const auto g = (size_t) k / 4, lane = (size_t) k % 4;
        // Every base pole has a negative real part, so |exp (f p)| = exp (f re) < 1 and each
        // section decays.
        const auto pole = std::exp (std::complex<double> (f * basePoles[k][0], f * basePoles[k][1]));
        poleRe[g][lane] = (float) pole.real();
        poleIm[g][lane] = (float) pole.imag();
        coefRe[g][lane] = (float) (f * gain * baseCoefs[k][0]);
        coefIm[g][lane] = (float) (f * gain * baseCoefs[k][1]);
    }
    direct = (float) (gain * baseDirect * f);
    // The old states belong to the old poles, so they are cleared.
    reset();
}

void HilbertProcessor::reset() noexcept
{
    states = {};
}

void HilbertProcessor::flushTiny() noexcept
{
    for (auto& s : states)
        for (auto* group : { &s.re, &s.im })
            for (auto& v : *group)
                stdx::where (stdx::abs (v) < Vec (vo::fx::kTiny), v) = 0.0f;
}

std::complex<float> HilbertProcessor::analyse (size_t ch, float x) noexcept
{
    auto& s = states[ch];
    const Vec in (x);
    Vec sumRe (0.0f), sumIm (0.0f);
    for (size_t g = 0; g < numGroups; ++g)
    {
        // This is p s + c x expanded into real and imaginary parts, with the real input x
        // multiplying each coefficient part directly.
        const Vec re = poleRe[g] * s.re[g] - poleIm[g] * s.im[g] + coefRe[g] * in;
        const Vec im = poleRe[g] * s.im[g] + poleIm[g] * s.re[g] + coefIm[g] * in;
        s.re[g] = re;
        s.im[g] = im;
        sumRe += re;
        sumIm += im;
    }
    // reduce adds the four lanes of each sum; the direct path is real, so it adds to the real part
    // only.
    return { direct * x + stdx::reduce (sumRe), stdx::reduce (sumIm) };
}

float HilbertProcessor::synthesise (size_t ch, std::complex<float> b) noexcept
{
    auto& s = states[ch];
    const Vec bRe (b.real()), bIm (b.imag());
    Vec sumRe (0.0f);
    for (size_t g = 0; g < numGroups; ++g)
    {
        // The input is complex here, so c b needs the full product; the imaginary states are still
        // kept because they feed the next real part.
        const Vec re = poleRe[g] * s.re[g] - poleIm[g] * s.im[g] + coefRe[g] * bRe - coefIm[g] * bIm;
        const Vec im = poleRe[g] * s.im[g] + poleIm[g] * s.re[g] + coefRe[g] * bIm + coefIm[g] * bRe;
        s.re[g] = re;
        s.im[g] = im;
        sumRe += re;
    }
    return direct * b.real() + stdx::reduce (sumRe);
}
