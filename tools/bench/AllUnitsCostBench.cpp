// Every unit type in the whole plug-in at 256: one band, serial routing, the unit alone in
// lane 0 at its defaults, 48 kHz, stereo noise through processBlock (vo::bench::
// processInPlugin), so one run quotes every type side by side with Plugin/empty and the
// anchor rows. The units that only work while triggered (tape stop, reverse, repeat, envelope
// trigger) run with their trigger held on, as in the golden states.
#include "FxBenchSupport.h"

#include <string>

namespace
{
// The unit in the plug-in; those that idle until triggered with their trigger's base at 1.
void unitInPlugin (benchmark::State& state, int type)
{
    switch (type)
    {
        case 44: vo::bench::processInPlugin (state, type, { { "d0", 1.0f } }); break; // tape stop
        case 45:                                                                    // reverse
        case 46: vo::bench::processInPlugin (state, type, { { "j0", 1.0f } }); break; // repeat
        case 47: vo::bench::processInPlugin (state, type, { { "h0", 1.0f } }); break; // envelope trigger
        default: vo::bench::processInPlugin (state, type); break;
    }
}

const bool registered = [] {
    for (int type = FxUnitRegistry::firstType; type <= FxUnitRegistry::lastType; ++type)
    {
        const auto name = "AllUnits/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), unitInPlugin, type)->Arg (256);
    }
    return true;
}();
} // namespace
