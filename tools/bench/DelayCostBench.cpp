// Cost of the delay and buffer units of the time family, per stereo sample at 48 kHz in
// blocks of 256: the whole plug-in with the unit alone in lane 0 (one band, serial routing),
// and the unit's engine alone. The looping buffer units run with their trigger on, so they
// record and play instead of passing the dry signal. Compare with Plugin/10_simple_delay
// and Plugin/anchor_juce_Reverb of the same run, e.g.
//     vo_bench --benchmark_filter='Plugin/(anchor|10_)|DelayCost/' --benchmark_repetitions=5
//              --benchmark_report_aggregates_only=true
#include "FxBenchSupport.h"

#include <string>

namespace
{
struct DelayCostCase
{
    int type;
    const char* name;
    const char* trigger = nullptr; // switched on when set
};

// Tape stop's trigger is "d", reverse's and repeat's "j".
const DelayCostCase delayCostCases[] = {
    { 10, "10_simple_delay" },
    { 11, "11_grain_delay" },
    { 12, "12_filter_delay" },
    { 13, "13_mod_delay" },
    { 14, "14_tape_delay" },
    { 44, "44_tape_stop_triggered", "d" },
    { 45, "45_reverse_triggered", "j" },
    { 46, "46_repeat_triggered", "j" },
};

// The processors the delays share with the modulation and pitch family.
const DelayCostCase sharedProcessorCases[] = {
    { 23, "23_wow_flutter" },
    { 35, "35_grain_pitch_shifter" },
};

void inPlugin (benchmark::State& state, DelayCostCase c)
{
    if (c.trigger != nullptr)
        vo::bench::processInPlugin (state, c.type, { { c.trigger, 1.0f } });
    else
        vo::bench::processInPlugin (state, c.type);
}

void unitAlone (benchmark::State& state, DelayCostCase c)
{
    if (c.trigger != nullptr)
        vo::bench::processUnitWith (state, c.type, { { c.trigger, 1.0f } });
    else
        vo::bench::processUnit (state, c.type);
}

const bool registered = [] {
    for (const auto& c : delayCostCases)
        benchmark::RegisterBenchmark (("DelayCost/plugin/" + std::string (c.name)).c_str(), inPlugin, c)->Arg (256);
    for (const auto& c : delayCostCases)
        benchmark::RegisterBenchmark (("DelayCost/unit/" + std::string (c.name)).c_str(), unitAlone, c)->Arg (256);
    for (const auto& c : sharedProcessorCases)
        benchmark::RegisterBenchmark (("DelayCost/unit/" + std::string (c.name)).c_str(), unitAlone, c)->Arg (256);
    return true;
}();
} // namespace
