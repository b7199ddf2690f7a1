/*
 * Runs a per-channel state-variable filter. prepare fixes the sample rate, the cutoff ceiling and
 * one pair of states per channel, then calls update. update sanitises the owner's cutoffs and Q
 * and turns them into the g, h and k coefficient sets. processSample advances one channel by one
 * sample, process mixes the three outputs in place, and flushStates and reset maintain the states
 * between blocks.
 */
#include "VoMorphSvf.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;

void flush (std::vector<float>& states) noexcept
{
    // Tiny leftover states are zeroed, so decaying values do not linger near zero.
    for (auto& s : states)
        if (std::abs (s) <= 1.0e-8f)
            s = 0.0f;
}
} // namespace

void VoMorphSvf::prepare (double newSampleRate, int numChannels)
{
    // NaN counts as low too, because NaN > 1000 is false; rates above 1e7 are capped.
    const bool low = ! (newSampleRate > 1000.0);
    sampleRate = low ? 1000.0f : (float) std::min (newSampleRate, 1.0e7);
    invSampleRate = low ? 0.001f : 1.0f / sampleRate;
    // At 44100 Hz this is 22000; at 32000 Hz it is 16000.
    maxCutoff = std::min (sampleRate * 0.5f, 22000.0f);
    s1.assign ((size_t) std::max (numChannels, 0), 0.0f);
    s2.assign (s1.size(), 0.0f);
    update();
}

void VoMorphSvf::update() noexcept
{
    const float fs = 1.0f / invSampleRate;
    // At 32000 Hz the limit is min(16000, 15680) = 15680 Hz.
    const float limit = std::min (vo::clampFinite (maxCutoff, 1.0f, 22000.0f, 22000.0f), 0.49f * fs);
    cutoff = vo::clampFinite (cutoff, 1.0f, limit, 1000.0f);
    cutoff2 = vo::clampFinite (cutoff2, 1.0f, limit, 1000.0f);
    q = vo::clampFinite (q, 0.05f, 50.0f, 0.70710677f);

    // For example, Q 0.70710677 gives a damping of about 1.414.
    const float damping = 1.0f / q;
    k = { damping, damping };

    const auto coefficients = [&] (float fc, size_t c) {
        // At 1000 Hz and 48000 Hz, g = tan(π / 48) ≈ 0.0655.
        g[c] = std::tan (pi * fc * invSampleRate);
        h[c] = 1.0f / (1.0f + damping * g[c] + g[c] * g[c]);
    };
    coefficients (cutoff, 0);
    // A split of 0 or NaN gives channel 1 the same coefficients as channel 0.
    coefficients (split != 0.0f && ! std::isnan (split) ? cutoff2 : cutoff, 1);
}

VoMorphSvf::Outputs VoMorphSvf::processSample (int c, float x) noexcept
{
    if (c < 0 || (size_t) c >= s1.size())
        return { x, 0.0f, 0.0f };

    const size_t i = (size_t) c;
    // Channel 0 uses set 0; every channel from 1 up uses set 1.
    const size_t set = std::min<size_t> (i, 1);
    const float gc = g[set], hc = h[set], kc = k[set];
    float& a = s1[i];
    float& b = s2[i];
    const float in = std::isfinite (x) ? x : 0.0f;

    Outputs o;
    o.hp = (in - (kc + gc) * a - b) * hc;
    const float p = gc * o.hp;
    // The band-pass output is saturated by tanh, which also bounds the first integrator's input.
    o.bp = std::tanh (a + p);
    a = p + o.bp;
    const float m = gc * o.bp;
    o.lp = b + m;
    b = m + o.lp;
    return o;
}

void VoMorphSvf::process (int c, float* data, int n, float wLP, float wBP, float wHP) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const auto o = processSample (c, data[j]);
        // For example, weights 1, 0, 0 give a pure low-pass, and 0, 0, 1 a pure high-pass.
        data[j] = o.lp * wLP + o.bp * wBP + o.hp * wHP;
    }
}

void VoMorphSvf::flushStates() noexcept
{
    flush (s1);
    flush (s2);
}

void VoMorphSvf::reset() noexcept
{
    // The states are zeroed but the vectors keep their size, so the channel count set by prepare
    // stays.
    std::fill (s1.begin(), s1.end(), 0.0f);
    std::fill (s2.begin(), s2.end(), 0.0f);
}
