// Cost of the whole plug-in per stereo sample with one unit alone in lane 0 (one band, serial
// routing, 48 kHz, blocks of 256), next to the framework's reverb on the same noise and blocks.
#include "FxBenchSupport.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
void pluginEmpty (benchmark::State& state) { vo::bench::processInPlugin (state, 0); }

void pluginWithUnit (benchmark::State& state, int type) { vo::bench::processInPlugin (state, type); }

void juceReverbAnchor (benchmark::State& state)
{
    juce::dsp::Reverb reverb;
    vo::bench::processFramework (state, reverb);
}

BENCHMARK (juceReverbAnchor)->Name ("Plugin/anchor_juce_Reverb")->Arg (256);
BENCHMARK (pluginEmpty)->Name ("Plugin/empty")->Arg (256);
BENCHMARK_CAPTURE (pluginWithUnit, simple_delay_10, 10)->Name ("Plugin/10_simple_delay")->Arg (256);
BENCHMARK_CAPTURE (pluginWithUnit, plate_41, 41)->Name ("Plugin/41_plate_reverb")->Arg (256);
} // namespace
