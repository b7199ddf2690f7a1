#pragma once

#include "ModTestSupport.h"

#include <memory>
#include <vector>

namespace vo::test
{
// A modulation source built as the modulation engine builds it (tree, replay, prepare),
// with helpers to run blocks and read what it published.
template <typename Engine>
struct SourceEngineRig : ModRig
{
    std::unique_ptr<Engine> make (int id, Props props, double fs = 48000.0, int maxBlock = 512)
    {
        setSourceProps (tree, id, props);
        auto engine = std::make_unique<Engine> (id, tree, data(), tables);
        engine->loadUnitStateFromVt (engine->getUnitTree());
        engine->prepare ({ fs, (juce::uint32) maxBlock, 1 });
        return engine;
    }

    void build (int id, Props props, double fs = 48000.0, int maxBlock = 512)
    {
        sourceId = id;
        source = make (id, props, fs, maxBlock);
    }

    static void run (Engine& engine, int n)
    {
        runBlock (engine, n);
        engine.updateDispSig();
    }
    void run (int n) { run (*source, n); }

    // One block, then a reset: phase 0, increments and the level at their targets.
    void settle()
    {
        run (1);
        source->reset();
    }

    // n samples of output channel `channel`, in blocks of `block`.
    std::vector<float> record (int n, int block = 512, int channel = 0)
    {
        std::vector<float> out;
        out.reserve ((size_t) n);
        while ((int) out.size() < n)
        {
            const int len = std::min (block, n - (int) out.size());
            run (len);
            for (int i = 0; i < len; ++i)
                out.push_back (source->getOutBlock().getSample (channel, i));
        }
        return out;
    }

    void set (const char* name, juce::var value) { setSourceProps (tree, sourceId, { { name, value } }); }

    float out (int i, int channel = 0) const { return source->getOutBlock().getSample (channel, i); }
    float disp (int k) const { return hub->modDispSigMap.get (sourceId * 100 + k); }
    float bus (int id) const { return hub->modSigMap.get (id); }
    float bus() const { return bus (sourceId); }
    int polarity (int id) const { return hub->modPolarityMap.get (id); }

    int sourceId = 0;
    std::unique_ptr<Engine> source;
};

// A normalised synced-rate control that selects tempo division `division` (0 = 64 bars,
// 10 = one bar, 25 = 1/64 bar).
inline float divisionNorm (int division) { return ((float) division + 0.5f) / 25.5f; }
} // namespace vo::test
