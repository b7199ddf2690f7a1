// The modulated-delay units (chorus, tri-chorus, vibrato, flanger) at their default settings
// beside juce::dsp::Chorus (the anchor row): nanoseconds per stereo sample at 48 kHz, in
// blocks of 64 and 512 samples. Compare rows of one run.
#include "FxBenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void modUnit (benchmark::State& state, int type) { vo::bench::processUnitWith (state, type, { { "a", 1.0f } }); }

// The anchor: the framework's chorus at settings close to the chorus unit's defaults.
void juceChorus (benchmark::State& state)
{
    juce::dsp::Chorus<float> chorus;
    chorus.setRate (0.9f);
    chorus.setDepth (0.4f);
    chorus.setCentreDelay (2.8f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.5f);
    vo::bench::processFramework (state, chorus);
}

const bool registered = [] {
    benchmark::RegisterBenchmark ("ModFx/juce_dsp_Chorus", juceChorus)->Arg (64)->Arg (256)->Arg (512);
    for (int type = 15; type <= 18; ++type)
    {
        const auto name = "ModFx/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), modUnit, type)->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace
