#pragma once

// A modulation unit (types 19..23) alone, built from its tree the way a lane builds it and
// driven block by block.
#include "FxTestRig.h"
#include "ToneScan.h"
#include "TreeBuilders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vo::test
{
struct ModUnitRig
{
    ModUnitRig (int type, double sampleRate, int blockSize,
                std::initializer_list<std::pair<const char*, juce::var>> properties = {})
        : fxId (type * 1000 + 100), rate (sampleRate), block (blockSize)
    {
        rig.prepareScratch (block);
        setProperties (rig.unitTree (fxId), properties);
        engine = rig.create (fxId);
        engine->prepare ({ rate, (juce::uint32) block, 2 });
    }

    void set (const char* name, juce::var value) { rig.unitTree (fxId).setProperty (name, value, nullptr); }

    // In place, `block` samples at a time (1 or 2 channels).
    void render (std::vector<float>& l, std::vector<float>* r = nullptr)
    {
        for (size_t start = 0; start < l.size(); start += (size_t) block)
        {
            const auto n = std::min ((size_t) block, l.size() - start);
            float* chans[] = { l.data() + start, r != nullptr ? r->data() + start : nullptr };
            juce::dsp::AudioBlock<float> b (chans, r != nullptr ? 2u : 1u, n);
            engine->process (juce::dsp::ProcessContextReplacing<float> (b));
            engine->updateDispSig();
        }
    }

    float disp (int k) const { return rig.md.fxDispSigMap.get (fxId * 100 + k); }

    int samples (double seconds) const { return (int) std::lround (seconds * rate); }

    FxTestRig rig;
    const int fxId;
    const double rate;
    const int block;
    std::unique_ptr<VoFxEngineBase> engine;
};

inline std::vector<float> constant (int n, float v) { return std::vector<float> ((size_t) n, v); }

inline std::vector<float> impulseAt (int n, int at, float v = 1.0f)
{
    std::vector<float> x ((size_t) n, 0.0f);
    x[(size_t) at] = v;
    return x;
}

// Index of the first sample at or after `from` whose magnitude reaches `threshold`; -1 if none.
inline int firstAbove (const std::vector<float>& x, int from, float threshold)
{
    for (size_t i = (size_t) std::max (0, from); i < x.size(); ++i)
        if (std::abs (x[i]) >= threshold)
            return (int) i;
    return -1;
}
} // namespace vo::test

namespace vo::test
{
// Renders with block lengths taken in turn from `pattern`.
inline void renderPattern (ModUnitRig& u, std::vector<float>& l, std::vector<float>& r, std::initializer_list<int> pattern)
{
    size_t start = 0;
    while (start < l.size())
        for (const int len : pattern)
        {
            if (start >= l.size())
                break;
            const auto n = std::min ((size_t) len, l.size() - start);
            float* chans[] = { l.data() + start, r.data() + start };
            juce::dsp::AudioBlock<float> b (chans, 2, n);
            u.engine->process (juce::dsp::ProcessContextReplacing<float> (b));
            start += n;
        }
}

// Per-window peak magnitude: an envelope with one point per `window` samples.
inline std::vector<float> peakEnvelope (const std::vector<float>& x, int window, int skip = 0)
{
    std::vector<float> env;
    for (size_t s = (size_t) skip; s + (size_t) window <= x.size(); s += (size_t) window)
    {
        float p = 0.0f;
        for (size_t i = s; i < s + (size_t) window; ++i)
            p = std::max (p, std::abs (x[i]));
        env.push_back (p);
    }
    return env;
}
} // namespace vo::test
