#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vo::test
{
// Runs a processor over a stereo signal in place, `block` samples at a time.
inline void runStereo (juce::dsp::ProcessorBase& p, std::vector<float>& l, std::vector<float>& r, int block)
{
    for (size_t start = 0; start < l.size(); start += (size_t) block)
    {
        const auto n = std::min ((size_t) block, l.size() - start);
        float* chans[] = { l.data() + start, r.data() + start };
        juce::dsp::AudioBlock<float> b (chans, 2, n);
        p.process (juce::dsp::ProcessContextReplacing<float> (b));
    }
}

inline bool allFinite (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return std::isfinite (x); });
}

inline bool allZero (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return x == 0.0f; });
}

// Alternating +-1e6 bursts, then NaN and infinities: what a broken upstream unit may send.
inline std::vector<float> hostileSignal (size_t n)
{
    std::vector<float> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = ((i / 64) % 2 ? 1.0e6f : -1.0e6f);
    for (size_t i = n / 2; i < n / 2 + 256 && i < n; ++i)
        v[i] = (i % 3 == 0) ? std::numeric_limits<float>::quiet_NaN()
                            : (i % 3 == 1 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());
    return v;
}
} // namespace vo::test
