#pragma once

// A delay unit under test: built from its tree through the registry, prepared, and fed
// stereo signals block by block; the output is collected per channel.
#include "FxTestRig.h"
#include "effects/time/DlEngineBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace vo::test
{
using Props = std::vector<std::pair<const char*, float>>;

class DelayUnit
{
public:
    // `props` go into the unit tree before the engine is built, on top of the defaults.
    DelayUnit (int type, Props props, double rate = 48000.0, int block = 256, float bpm = 120.0f)
        : fxId (type * 1000 + 100), sampleRate (rate), maxBlock (block), buffer (2, block)
    {
        rig.md.bpm = bpm;
        rig.md.bpmRecip = 1.0f / bpm;
        engine = rig.build (fxId, props, rate, block);
        delay = dynamic_cast<DlEngineBase*> (engine.get());
    }

    // Property changes while playing (the listener passes them on at once).
    void set (Props props)
    {
        auto tree = rig.unitTree (fxId);
        for (const auto& [name, value] : props)
            tree.setProperty (name, value, nullptr);
    }

    int samples (double seconds) const { return (int) std::lround (seconds * sampleRate); }

    // Runs n samples of input(channel, index) (index counted over the whole run) through the unit.
    void run (int n, const std::function<float (int, int)>& input)
    {
        for (int done = 0; done < n;)
        {
            const int len = std::min (maxBlock, n - done);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    buffer.setSample (ch, i, input (ch, (int) out[0].size() + i));
            juce::dsp::AudioBlock<float> audio (buffer.getArrayOfWritePointers(), 2, (size_t) len);
            engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    out[ch].push_back (buffer.getSample (ch, i));
            done += len;
        }
    }

    void runSilence (int n) { run (n, [] (int, int) { return 0.0f; }); }

    // Index of the largest magnitude of a channel's output in [from, to).
    int peakIndex (int ch, int from, int to) const
    {
        int best = from;
        for (int i = from; i < to && i < (int) out[ch].size(); ++i)
            if (std::abs (out[ch][(size_t) i]) > std::abs (out[ch][(size_t) best]))
                best = i;
        return best;
    }

    float peak (int ch, int from, int to) const { return std::abs (out[ch][(size_t) peakIndex (ch, from, to)]); }

    float rms (int ch, int from, int to) const
    {
        double s = 0.0;
        for (int i = from; i < to; ++i)
            s += (double) out[ch][(size_t) i] * out[ch][(size_t) i];
        return (float) std::sqrt (s / std::max (1, to - from));
    }

    const int fxId;
    const double sampleRate;
    const int maxBlock;
    FxTestRig rig;
    std::unique_ptr<VoFxEngineBase> engine;
    DlEngineBase* delay = nullptr;
    std::vector<float> out[2];

private:
    juce::AudioBuffer<float> buffer;
};

inline float dB (float ratio) { return 20.0f * std::log10 (ratio); }

// Settings that leave only the echoes (mix fully wet, unity gain, feedback at its minimum,
// widest feedback filters), followed by `extra`, which wins where it repeats a name.
inline Props wetOnly (Props extra = {})
{
    Props p { { "l0", 1.0f }, { "k0", 0.5f }, { "h0", 0.0f }, { "i0", 0.0f }, { "j0", 1.0f } };
    p.insert (p.end(), extra.begin(), extra.end());
    return p;
}
} // namespace vo::test
