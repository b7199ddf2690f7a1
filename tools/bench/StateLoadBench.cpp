// What a host's state load costs on the thread that loads it, on `editor_full` (every unit
// type over three lanes, the eight macros in their slots): `setStateInformation` as hosts call
// it, which builds every lane's units from the loaded trees before it returns, beside the
// same load with a unit factory that builds nothing (the anchor: the trees restored and the
// lanes told, as a load was while the units were built later by the engine's poll). Their
// difference is what the units' building adds to a load.
#include "core/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
juce::MemoryBlock editorFullBlob()
{
    juce::MemoryBlock mb;
    juce::File (VO_GOLDEN_DIR).getChildFile ("states").getChildFile ("editor_full.vc2").loadFileAsData (mb);
    return mb;
}

std::unique_ptr<VoFxEngineBase> buildNothing (int, juce::ValueTree&, MasterData&) { return nullptr; }

void stateLoad (benchmark::State& state, bool buildUnits)
{
    static juce::ScopedJuceInitialiser_GUI juceInit;

    const auto blob = editorFullBlob();
    if (blob.getSize() < 9)
    {
        state.SkipWithError ("no editor_full.vc2");
        return;
    }

    AudioPluginAudioProcessor proc;
    if (! buildUnits)
        proc.getEngine().setUnitFactory (&buildNothing);
    proc.setRateAndBufferSizeDetails (48000.0, 512);
    proc.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> io (3, 512);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        proc.setStateInformation (blob.getData(), (int) blob.getSize());

        // Outside the timing: the lanes take the new units in behind their fades and hand the
        // old ones back, which the message side then deletes.
        state.PauseTiming();
        for (int i = 0; i < 8; ++i)
        {
            io.clear();
            proc.processBlock (io, midi);
        }
        proc.getEngine().handleMessageThreadWork();
        proc.getEngine().getModEngine().updateModChain();
        state.ResumeTiming();
    }
    proc.releaseResources();
}
} // namespace

BENCHMARK_CAPTURE (stateLoad, editor_full, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (stateLoad, editor_full_trees_only_anchor, false)->Unit (benchmark::kMillisecond);
