// Cost of the barber-pole flanger, phaser, dual comb, tremolo/auto-pan and wow-and-flutter
// units at 48 kHz, blocks of 64 and 512, beside the framework's own phaser as an anchor:
// nanoseconds per stereo sample. The phaser runs at 4 and at 12 stages.
#include "FxBenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void unit (benchmark::State& state, int type, int stageLetter)
{
    if (stageLetter >= 0)
        vo::bench::processUnitWith (state, type, { { "i", (float) stageLetter } });
    else
        vo::bench::processUnit (state, type);
}

// The framework's phaser (6 stages, cutoffs every 8th sample) at settings like our
// phaser's defaults.
void frameworkPhaser (benchmark::State& state)
{
    juce::dsp::Phaser<float> phaser;
    phaser.setRate (1.4f);
    phaser.setDepth (0.5f);
    phaser.setCentreFrequency (1000.0f);
    phaser.setFeedback (-0.63f);
    phaser.setMix (1.0f);
    vo::bench::processFramework (state, phaser);
}

const bool registered = [] {
    benchmark::RegisterBenchmark ("ModFx2/JucePhaser", frameworkPhaser)->Arg (64)->Arg (256)->Arg (512);
    benchmark::RegisterBenchmark ("ModFx2/Phaser4", unit, 20, 0)->Arg (64)->Arg (512);
    benchmark::RegisterBenchmark ("ModFx2/Phaser12", unit, 20, 4)->Arg (64)->Arg (512);
    for (const int type : { 19, 21, 22, 23 })
    {
        const auto name = "ModFx2/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), unit, type, -1)->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace
