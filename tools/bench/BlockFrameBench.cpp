// Cost of the processor's block frame around the engine with empty lanes, per sample, at
// 48 kHz in each band mode, for host blocks of 64 and 512 samples.
#include "core/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
void blockFrame (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juceInit;

    const int bandMode = (int) state.range (0);
    const int block = (int) state.range (1);
    AudioPluginAudioProcessor proc;
    proc.getMasterData().setParamVal ("Z_a", (float) bandMode);
    proc.getMasterData().setParamVal ("Z_p", 0.7f);
    proc.setRateAndBufferSizeDetails (48000.0, block);
    proc.prepareToPlay (48000.0, block);

    // Noise input (stereo main plus mono side-chain), copied in before every block as a
    // host's buffer would be filled.
    juce::AudioBuffer<float> source (3, block), io (3, block);
    juce::Random r (1);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < block; ++i)
            source.setSample (ch, i, 0.5f * r.nextFloat() - 0.25f);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 3; ++ch)
            io.copyFrom (ch, 0, source, ch, 0, block);
        proc.processBlock (io, midi);
        benchmark::DoNotOptimize (io.getReadPointer (0));
    }
    proc.releaseResources();

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) block * 1.0e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (blockFrame)->ArgNames ({ "bandMode", "block" })->ArgsProduct ({ { 0, 1, 2 }, { 64, 512 } });
