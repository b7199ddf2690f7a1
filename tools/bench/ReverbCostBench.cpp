// Cost of the three plate reverb units per stereo sample at 48 kHz in blocks of 256: each unit
// alone, and the whole plug-in with the unit alone in lane 0 on noise and on silence. Compare
// with Plugin/anchor_juce_Reverb and Plugin/empty from the same run, e.g.
//   vo_bench --benchmark_filter='Plugin/|Reverb/' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "FxBenchSupport.h"

namespace
{
void unitAlone (benchmark::State& state, int type) { vo::bench::processUnit (state, type); }

void inPlugin (benchmark::State& state, int type) { vo::bench::processInPlugin (state, type); }

void inPluginSilent (benchmark::State& state, int type) { vo::bench::processInPlugin (state, type, {}, true); }

BENCHMARK_CAPTURE (unitAlone, plate_41, 41)->Name ("Reverb/unit/41_plate_reverb")->Arg (256);
BENCHMARK_CAPTURE (unitAlone, modulated_42, 42)->Name ("Reverb/unit/42_modulated_reverb")->Arg (256);
BENCHMARK_CAPTURE (unitAlone, tremolo_43, 43)->Name ("Reverb/unit/43_tremolo_reverb")->Arg (256);
BENCHMARK_CAPTURE (inPlugin, modulated_42, 42)->Name ("Plugin/42_modulated_reverb")->Arg (256);
BENCHMARK_CAPTURE (inPlugin, tremolo_43, 43)->Name ("Plugin/43_tremolo_reverb")->Arg (256);
BENCHMARK_CAPTURE (inPluginSilent, plate_41, 41)->Name ("Plugin/silent/41_plate_reverb")->Arg (256);
BENCHMARK_CAPTURE (inPluginSilent, modulated_42, 42)->Name ("Plugin/silent/42_modulated_reverb")->Arg (256);
BENCHMARK_CAPTURE (inPluginSilent, tremolo_43, 43)->Name ("Plugin/silent/43_tremolo_reverb")->Arg (256);
} // namespace
