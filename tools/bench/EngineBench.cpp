// Cost of the engine per stereo sample at 48 kHz, for blocks of 64 and 512 samples: the
// empty engine in each band mode and routing, and three lanes of four pass-through units.
#include "../../tests/support/FxTestRig.h"
#include "engine/EngineMain.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
// args: band mode, one-band routing, units per lane, block length
void engineBlock (benchmark::State& state)
{
    // Created on the first row and kept static, so every later row reuses the same framework
    // initialisation instead of starting it again.
    static juce::ScopedJuceInitialiser_GUI juceInit;

    const int bandMode = (int) state.range (0);
    const int routing = (int) state.range (1);
    const int unitsPerLane = (int) state.range (2);
    const int block = (int) state.range (3);

    vo::test::FxTestRig rig;
    rig.md.bindMasterTree (rig.masterTree);
    rig.prepareScratch (block);
    for (auto& lane : rig.md.fxData)
        lane.gain = 0.5f;
    // Parameters are set on the rig's data before the engine is constructed from that same data
    // and tree.
    rig.md.setParamVal ("Z_a", (float) bandMode);
    rig.md.setParamVal ("Z_h", (float) routing);

    EngineMain engine (rig.masterTree, rig.md);
    for (int lane = 0; lane < 3; ++lane)
    {
        juce::String ids;
        for (int u = 0; u < unitsPerLane; ++u)
        {
            // Utility-type ids: pass-through units until their engines exist.
            const int id = (48 + u % 4) * 1000 + 100 + lane * 10 + u;
            // The id packs type, lane and position: lane 1, u = 2 gives (48 + 2) * 1000 + 100 + 10
            // + 2 = 50112.
            rig.unitTree (id);
            ids << id << " ";
        }
        // Lane 1 with four units gets "FX:48110 49111 50112 51113 "; with zero units the lane
        // string is just "FX:".
        rig.masterTree.setProperty ("Z_c" + juce::String (lane), "FX:" + ids, nullptr);
    }
    // Done once by hand, after every lane string is set and before prepare, since no message loop
    // runs in this benchmark.
    engine.handleMessageThreadWork();
    engine.prepare ({ 48000.0, (juce::uint32) block, 2 });

    juce::AudioBuffer<float> source (2, block), io (2, block);
    juce::Random r (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            source.setSample (ch, i, 0.5f * r.nextFloat() - 0.25f);
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;

    for (auto _ : state)
    {
        // Processing replaces the buffer in place, so each iteration restores the noise; without
        // this, later iterations would process earlier output. The copy is timed too.
        for (int ch = 0; ch < 2; ++ch)
            io.copyFrom (ch, 0, source, ch, 0, block);
        juce::dsp::AudioBlock<float> audio (io);
        engine.process (juce::dsp::ProcessContextReplacing<float> (audio), position);
        benchmark::ClobberMemory();
    }

    state.counters["per_sample"] = benchmark::Counter ((double) block,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

// Eight rows per block size: the four routings of the empty one-band engine, empty two- and
// three-band modes, then four units per lane in one-band and three-band mode.
void cases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "mode", "routing", "units", "block" });
    for (const int block : { 64, 512 })
    {
        for (const int routing : { 0, 1, 2, 3 })
            b->Args ({ 0, routing, 0, block });
        b->Args ({ 1, 0, 0, block });
        b->Args ({ 2, 0, 0, block });
        b->Args ({ 0, 0, 4, block });
        b->Args ({ 2, 0, 4, block });
    }
}

BENCHMARK (engineBlock)->Apply (cases);
} // namespace
