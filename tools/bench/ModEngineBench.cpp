// The modulation engine's block with eight LFOs: different shapes and morphs, half of them
// tempo-synced with the host playing, two bipolar, one with phase offsets and one whose rate
// is modulated by another LFO.
#include "core/MasterData.h"
#include "modulation/ModEngineMain.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
void eightLfos (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::UndoManager undoManager;
    // Each row builds its own data hub and tree and binds them before any sources are added.
    auto hub = std::make_unique<MasterData> (&undoManager);
    juce::ValueTree tree ("mastertree");
    hub->bindMasterTree (tree);
    SharedTablesHandle tables;

    std::array<int, 8> ids {};
    // For i = 7: id 10107, "d" = 36, "e" = 19, "f0" = 0.76 and "g0" = 0.7. "b" alternates 0 and 1,
    // and "c" is 1 only for the last two.
    for (int i = 0; i < 8; ++i)
    {
        ids[(size_t) i] = 10100 + i;
        juce::ValueTree source ("M" + juce::String (ids[(size_t) i]));
        source.setProperty ("b", i % 2, nullptr);
        source.setProperty ("c", i >= 6 ? 1 : 0, nullptr);
        source.setProperty ("d", 1 + 5 * i, nullptr);
        source.setProperty ("e", 40 - 3 * i, nullptr);
        source.setProperty ("f0", 0.2f + 0.08f * (float) i, nullptr);
        source.setProperty ("g0", 0.1f * (float) i, nullptr);
        source.setProperty ("h0", 0.9f, nullptr);
        if (i == 3)
        {
            source.setProperty ("i", 0.25f, nullptr);
            source.setProperty ("j", 0.6f, nullptr);
        }
        if (i == 5)
        {
            // Points "f1" of the sixth source at the first source's id, 10100.
            source.setProperty ("f1", 10100, nullptr);
            source.setProperty ("f2", 40, nullptr);
        }
        tree.appendChild (source, nullptr);
    }

    const int n = (int) state.range (0);
    ModEngineMain engine (tree, *hub, tables);
    engine.prepare ({ 48000.0, (juce::uint32) n, 2 });

    // The order is written and flagged as changed before updateModChain, which is what takes it
    // into the engine.
    hub->modSrcData.modOrder.write (ids.data(), (int) ids.size());
    hub->modSrcData.modChainChanged = true;
    engine.updateModChain();

    hub->bpm = 120.0f;
    hub->isPlaying = true;
    float ppq = 0.0f;
    for (auto _ : state)
    {
        hub->ppqPos = ppq;
        engine.process (n);
        // At 120 bpm a quarter note lasts 0.5 s, or 24000 samples at 48 kHz, so a block of 512
        // advances 512 / 24000 ≈ 0.0213 quarter notes.
        ppq += (float) n / 24000.0f;
        // Reading the last source's signal keeps the work from being optimised away.
        benchmark::DoNotOptimize (hub->modSigMap.get (10107));
    }
    state.SetItemsProcessed (state.iterations() * n);
}
} // namespace

BENCHMARK (eightLfos)->Arg (64)->Arg (512);
