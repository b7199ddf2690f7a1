#pragma once

#include "core/MyParam.h"
#include "core/SharedMaps.h"

// Tempo and modulation arithmetic shared by the units, the modulation sources and the
// panels. It keeps no state: every operation depends only on its arguments, so an instance
// is free to construct anywhere (including the audio thread) and the functions may also be
// called statically.
struct CalcUtils
{
    static constexpr int numRateDivisions = 26;   // 64 bars .. 1/64 bar
    static constexpr int numDelayDivisions = 18;  // 1/128 .. 1/1
    static constexpr float minSyncBpm = 10.0f;

    // Index of the tempo division that a normalised rate control selects: the integer part
    // of norm x 25.5, clamped to 0..25 (NaN reads 0). This is the index the value texts show.
    static int getSyncedRateIndex (float norm) noexcept;

    // Tempo-synced rate in Hz: one cycle per division trunc(norm x 25.5) of a 4/4 bar.
    // Tempos at or below 10 BPM (or not finite) count as 10 BPM. A norm whose index falls
    // outside 0..25 (or NaN) gives 1 Hz.
    static float getSyncedRateHz2 (float norm, float bpm) noexcept;

    // Delay time of division 0..17 ("1/128" .. "1/1"): x times the division's factor; with
    // x = 1 / BPM the result is in seconds (factor 240 is one bar). Outside 0..17 gives 0;
    // a non-finite product gives 0.
    static float getSyncedDelayTime3 (int division, float x) noexcept;

    // Adds a parameter's modulation to `sum`: bus value of each slot's source times the
    // slot's depth, then clamps the sum to -1..1. Does nothing when the parameter is not
    // modulated. Reads the bus only, never inserting (a source missing from the bus reads 0);
    // a NaN sum reads 0.
    static void modSigHandler (float& sum, const vo::ModSigMap& bus, const MyParam<float>& param) noexcept;

    // Names of the divisions, as the panels show them (index clamped to the table).
    static const char* getSyncedRateName (int index) noexcept;   // "64" .. "1/64"
    static const char* getSyncedDelayName (int division) noexcept; // "1/128" .. "1/1"
};
