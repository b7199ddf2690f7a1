/*
 * Builds the table of the 33 host parameters, one row each for id, name, range, default and
 * value-to-text function, and formats the values those functions show. makeMyParamProfiles spreads
 * the rows into the profile's parallel vectors, which all share one index, and indexOf maps an id
 * back to that index. The text functions take the normalised or plain value the host shows and
 * return its display string.
 */
#include "ParamProfiles.h"

#include <cmath>

juce::String voFormatFixed (double v, int decimals)
{
    if (! std::isfinite (v))
        return "0";

    // Worked example: v = -1.25, decimals = 1 gives scaled = floor(12.5 + 0.5) = 13, so whole = 1,
    // frac = 3 and the text is "-1.3".
    const double scale = std::pow (10.0, decimals);
    const auto scaled = (long long) std::floor (std::abs (v) * scale + 0.5);
    const auto whole = scaled / (long long) scale;
    const auto frac = scaled % (long long) scale;

    juce::String s;
    if (v < 0.0)
        s << "-";
    s << juce::String (whole);
    if (decimals > 0)
        s << "." << juce::String (frac).paddedLeft ('0', decimals);
    return s;
}

namespace
{
using TextFn = std::function<juce::String (float, int)>;

juce::String bandName (float v, int)
{
    static const char* names[] = { "1Band", "2Band", "3Band" };
    // The value is truncated and clamped, so anything below 0 reads "1Band" and anything above 2
    // reads "3Band".
    const int i = juce::jlimit (0, 2, (int) v);
    return names[i];
}

juce::String frequency (float v, int)
{
    // The normalised value is mapped exponentially to a frequency, which is then cut to a whole
    // number toward zero.
    const double f = std::exp ((double) v * 6.907755278982137 + 2.995732273553991);
    return juce::String ((long long) (float) f);
}

juce::String routing (float v, int) { return "Routing" + juce::String ((int) v + 1); }
juce::String onOff (float v, int) { return v >= 0.5f ? "ON" : "OFF"; }
// Maps 0..1 onto -12..12 dB: 0.5 gives "0.0dB" and 1 gives "12.0dB".
juce::String laneGain (float v, int) { return voFormatFixed (24.0 * (double) v - 12.0, 1) + "dB"; }
juce::String decibels (float v, int) { return voFormatFixed ((double) v, 1) + "dB"; }
// The value is floored before formatting, so 0.999 shows "99%" and only exactly 1 shows "100%".
juce::String percent (float v, int) { return voFormatFixed (std::floor (100.0 * (double) v), 0) + "%"; }
juce::String macro (float v, int) { return voFormatFixed (std::floor (100.0 * (double) v), 0); }

struct Row
{
    const char* id;
    const char* name;
    float start, end, step, def;
    TextFn text;
};
} // namespace

void ZiZEDEV3_PrmProf::makeMyParamProfiles()
{
    // The rows are in host order. Their positions are the indexes that discreteIndexes refers to.
    const Row rows[numParams] = {
        { "Z_a", "Band Select", 0, 2, 1, 2, bandName },
        { "Z_d", "Band Low/Mid", 0, 1, 0, 0.3333f, frequency },
        { "Z_e", "Band Mid/Hi", 0, 1, 0, 0.6666f, frequency },
        { "Z_k", "Band Low/Hi", 0, 1, 0, 0.5f, frequency },
        { "Z_g", "2Band Routing", 0, 1, 1, 0, routing },
        { "Z_h", "1Band Routing", 0, 3, 1, 0, routing },
        { "C_a", "Hi Band Mute", 0, 1, 1, 0, onOff },
        { "C_b", "Hi Band Solo", 0, 1, 1, 0, onOff },
        { "C_c", "Hi Band Bypass", 0, 1, 1, 0, onOff },
        { "C_d", "Hi Band Gain", 0, 1, 0, 0.5f, laneGain },
        { "C_e", "Mid Band Mute", 0, 1, 1, 0, onOff },
        { "C_f", "Mid Band Solo", 0, 1, 1, 0, onOff },
        { "C_g", "Mid Band Bypass", 0, 1, 1, 0, onOff },
        { "C_h", "Mid Band Gain", 0, 1, 0, 0.5f, laneGain },
        { "C_i", "Lo Band Mute", 0, 1, 1, 0, onOff },
        { "C_j", "Lo Band Solo", 0, 1, 1, 0, onOff },
        { "C_k", "Lo Band Bypass", 0, 1, 1, 0, onOff },
        { "C_l", "Lo Band Gain", 0, 1, 0, 0.5f, laneGain },
        { "Z_i", "In Gain", -60, 6, 0.125f, 0, decibels },
        { "Z_j", "Out Gain", -60, 6, 0.125f, 0, decibels },
        { "A_a", "Macro1", 0, 1, 0, 0, macro },
        { "A_b", "Macro2", 0, 1, 0, 0, macro },
        { "A_c", "Macro3", 0, 1, 0, 0, macro },
        { "A_d", "Macro4", 0, 1, 0, 0, macro },
        { "A_e", "Macro5", 0, 1, 0, 0, macro },
        { "A_f", "Macro6", 0, 1, 0, 0, macro },
        { "A_g", "Macro7", 0, 1, 0, 0, macro },
        { "A_h", "Macro8", 0, 1, 0, 0, macro },
        { "C_m", "Hi Band Mix", 0, 1, 0, 1, percent },
        { "C_n", "Mid Band Mix", 0, 1, 0, 1, percent },
        { "C_o", "Lo Band Mix", 0, 1, 0, 1, percent },
        { "Z_p", "Master Mix", 0, 1, 0, 1, percent },
        { "Z_q", "Master Power", 0, 1, 1, 1, onOff },
    };

    // Each vector is assigned afresh, so a second call rebuilds the table rather than appending to
    // it. labels and nonAutomatableIndexes stay empty.
    IDs.assign (numParams, {});
    names.assign (numParams, {});
    labels.assign (numParams, {});
    ranges.assign (numParams, juce::NormalisableRange<float> (0.0f, 1.0f));
    defaults.assign (numParams, 0.0f);
    valueToText.assign (numParams, [] (float, int) { return juce::String(); });
    nonAutomatableIndexes.clear();
    discreteIndexes.clear();

    for (int i = 0; i < numParams; ++i)
    {
        const auto& r = rows[i];
        IDs[(size_t) i] = r.id;
        names[(size_t) i] = r.name;
        // The skew of 1 keeps each range linear. A step of 0 leaves it continuous.
        ranges[(size_t) i] = juce::NormalisableRange<float> (r.start, r.end, r.step, 1.0f, false);
        defaults[(size_t) i] = r.def;
        valueToText[(size_t) i] = r.text;
    }

    // These indexes are the band select, both routings, in and out gain, every band's mute, solo
    // and bypass, and master power.
    for (int i : { 0, 4, 5, 18, 19, 6, 7, 8, 10, 11, 12, 14, 15, 16, 32 })
        discreteIndexes.push_back (i);
}

// This is a linear search that returns -1 for an unknown id, and also for every id before
// makeMyParamProfiles has filled IDs.
int ZiZEDEV3_PrmProf::indexOf (const juce::String& id) const
{
    for (size_t i = 0; i < IDs.size(); ++i)
        if (IDs[i] == id)
            return (int) i;
    return -1;
}
