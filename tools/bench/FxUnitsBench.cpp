// Cost of every registered effect unit type at its default settings: nanoseconds per
// stereo sample at 48 kHz, in blocks of 64 and 512 samples.
#include "FxBenchSupport.h"

#include <string>

namespace
{
const bool registered = [] {
    for (int type = FxUnitRegistry::firstType; type <= FxUnitRegistry::lastType; ++type)
    {
        const auto name = "FxUnit/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), vo::bench::processUnit, type)->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace
