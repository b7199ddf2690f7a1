// What silence costs. The plug-in around the units (empty lanes) in one- and three-band mode
// with silent and noise input, and per unit type, alone in lane 0 of a one-band plug-in: busy
// (noise) against silent after a busy warm-up and the unit's reported tail, when a unit that
// may rest has stopped processing. Compare within one run:
//   unit's busy cost   = Silence/<type>/busy   - Silence/empty_1band_noise
//   unit's rested cost = Silence/<type>/rested - Silence/empty_1band_silent
#include "FxBenchSupport.h"

#include "engine/FxUnitRegistry.h"

namespace
{
void emptyPlugin (benchmark::State& state, int bandMode, bool silent)
{
    vo::bench::PluginRun run;
    run.bandMode = bandMode;
    run.silentInput = silent;
    vo::bench::processPlugin (state, run);
}

BENCHMARK_CAPTURE (emptyPlugin, one_noise, 0, false)->Name ("Silence/empty_1band_noise")->Arg (256);
BENCHMARK_CAPTURE (emptyPlugin, one_silent, 0, true)->Name ("Silence/empty_1band_silent")->Arg (256);
BENCHMARK_CAPTURE (emptyPlugin, three_noise, 2, false)->Name ("Silence/empty_3band_noise")->Arg (256);
BENCHMARK_CAPTURE (emptyPlugin, three_silent, 2, true)->Name ("Silence/empty_3band_silent")->Arg (256);

void unitInPlugin (benchmark::State& state, int type, bool rested)
{
    vo::bench::PluginRun run;
    run.type = type;
    run.silentInput = rested;
    run.warmUpSeconds = rested ? 0.5 : 0.0;
    vo::bench::processPlugin (state, run);
}

// Two rows per type: Silence/<code>_<engine>/busy and .../rested.
const bool registered = [] {
    for (int type = FxUnitRegistry::firstType; type <= FxUnitRegistry::lastType; ++type)
    {
        const auto name = "Silence/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        for (const bool rested : { false, true })
            benchmark::RegisterBenchmark ((name + (rested ? "/rested" : "/busy")).c_str(),
                                          [type, rested] (benchmark::State& s) { unitInPlugin (s, type, rested); })
                ->Arg (256);
    }
    return true;
}();
} // namespace
