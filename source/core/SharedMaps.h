#pragma once

#include "LockFree.h"

// The maps of MasterData that the audio thread and the message thread share. Each is a
// fixed-capacity table created once with the hub: keys are claimed lock-free on first use,
// and the entries of an effect unit are freed once no engine of it is left
// (MasterData::giveBackUnitEntries); nothing allocates afterwards.
namespace vo
{
// Modulation bus: source id -> current output (Y outputs at id + 1000, macros 20100..20107).
using ModSigMap = AtomicValueMap<float, 1024>;
// Source display values: source id x 100 + k.
using ModDispSigMap = AtomicValueMap<float, 8192>;
// Source polarity: source id -> 1 when bipolar.
using ModPolarityMap = AtomicValueMap<int, 1024>;
// Unit display values: unit id x 100 + k (k < 50 modulation offsets, 50.. readouts).
using FxDispSigMap = AtomicValueMap<float, 16384>;

// Six biquad coefficients of a unit's filter, published whole.
using FilterCoefs = SeqBuffer<float, 6>;
using FilterCoefMap = FixedTable<FilterCoefs, 512>;

// Curve data of a unit's display: room for every unit the lanes hold, twice (while a preset
// load replaces them all, old and new engines live side by side).
using CurveData = SeqBuffer<double, 1024>;
using CurveDataMap = FixedTable<CurveData, 256>;

// One point of a drawn shaper shape.
struct ShaperPoint
{
    float x = 0.0f, y = 0.0f, curve = 0.0f;

    friend bool operator== (const ShaperPoint&, const ShaperPoint&) = default;
};
using ShaperPoints = SeqBuffer<ShaperPoint, 256>;
// Every shaper panel hands its list over as it is built, and an entry stays for the life of
// the instance: room for a full modulation rack of shapers (32) twice over.
using ShaperPointMap = FixedTable<ShaperPoints, 64>;

// Last value / 128 of every MIDI controller, and whether one has arrived.
struct MidiCcTable
{
    Relaxed<float> value[128];
    Relaxed<bool> received[128];

    void set (int cc, float v) noexcept
    {
        if (cc < 0 || cc > 127)
            return;
        value[cc] = v;
        received[cc] = true;
    }

    float get (int cc) const noexcept { return (cc < 0 || cc > 127) ? 0.0f : value[cc].load(); }

    void zeroAll() noexcept
    {
        for (auto& v : value)
            v = 0.0f;
    }
};
} // namespace vo
