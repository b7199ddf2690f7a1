/*
 * Turns normalised controls and tempo into synced LFO rates, delay times and division names, and
 * sums a parameter's modulation from the bus. The rate, delay and name functions index fixed
 * tables kept in the same order, and each one rejects or clamps an index outside its table.
 */
#include "CalcUtils.h"

#include "core/Intake.h"

#include <cmath>

namespace
{
// Length of each rate division in bars; the thirds are stored rounded.
constexpr float rateBars[CalcUtils::numRateDivisions] = {
    64.0f, 32.0f, 16.0f, 12.0f, 8.0f, 6.0f, 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f,
    0.375f, 0.333333f, 0.3125f, 0.25f, 0.1875f, 0.166666f, 0.125f, 0.083333f, 0.0625f,
    0.041666f, 0.03125f, 0.020833f, 0.015625f,
};

constexpr const char* rateNames[CalcUtils::numRateDivisions] = {
    "64", "32", "16", "12", "8", "6", "4", "3", "2", "1.5", "1", "3/4", "1/2",
    "3/8", "1/3", "5/16", "1/4", "3/16", "1/6", "1/8", "1/12", "1/16", "1/24", "1/32", "1/48", "1/64",
};

// Beats x 60 of each delay division (240 = one bar of four beats); the triplets are the
// stored single-precision values.
constexpr float delayFactors[CalcUtils::numDelayDivisions] = {
    1.875f, 2.49996f, 3.75f, 4.99998f, 7.5f, 9.999996f, 15.0f, 19.999979f, 30.0f,
    39.999958f, 45.0f, 60.0f, 75.0f, 79.999985f, 90.0f, 120.0f, 180.0f, 240.0f,
};

constexpr const char* delayNames[CalcUtils::numDelayDivisions] = {
    "1/128", "1/96", "1/64", "1/48", "1/32", "1/24", "1/16", "1/12", "1/8",
    "1/6", "3/16", "1/4", "5/16", "1/3", "3/8", "1/2", "3/4", "1/1",
};
} // namespace

int CalcUtils::getSyncedRateIndex (float norm) noexcept
{
    // Example: norm 0.5 gives 12.75, which truncates to index 12 ("1/2").
    return vo::truncToRange (norm * 25.5f, 0, numRateDivisions - 1);
}

float CalcUtils::getSyncedRateHz2 (float norm, float bpm) noexcept
{
    // Only NaN fails a self-comparison, so a NaN norm gives 1 Hz.
    if (! (norm == norm))
        return 1.0f;

    const int index = vo::truncToInt (norm * 25.5f);
    if (index < 0 || index >= numRateDivisions)
        return 1.0f;

    const float tempo = (std::isfinite (bpm) && bpm > minSyncBpm) ? bpm : minSyncBpm;
    // Example: 120 BPM gives a 2 s bar; index 12 (half a bar) then gives 1 / (2 x 0.5) = 1 Hz.
    const float barSeconds = 4.0f * 60.0f / tempo;
    return vo::finiteOr0 (1.0f / (barSeconds * rateBars[index]));
}

float CalcUtils::getSyncedDelayTime3 (int division, float x) noexcept
{
    if (division < 0 || division >= numDelayDivisions)
        return 0.0f;
    // Example: x = 1/120 with division 11 (factor 60) gives 0.5 s, a quarter note at 120 BPM.
    return vo::finiteOr0 (x * delayFactors[division]);
}

void CalcUtils::modSigHandler (float& sum, const vo::ModSigMap& bus, const MyParam<float>& param) noexcept
{
    if (! param.modulated.load())
        return;

    // The clamp comes only after all three slots are added, so a partial sum may pass +-1 on the
    // way.
    sum += bus.get (param.source1.load()) * param.depth1.load();
    sum += bus.get (param.source2.load()) * param.depth2.load();
    sum += bus.get (param.source3.load()) * param.depth3.load();
    sum = vo::clampFinite (sum, -1.0f, 1.0f, 0.0f);
}

const char* CalcUtils::getSyncedRateName (int index) noexcept
{
    // An out-of-range index returns the first or last name rather than failing.
    return rateNames[vo::clampInt (index, 0, numRateDivisions - 1)];
}

const char* CalcUtils::getSyncedDelayName (int division) noexcept
{
    return delayNames[vo::clampInt (division, 0, numDelayDivisions - 1)];
}
