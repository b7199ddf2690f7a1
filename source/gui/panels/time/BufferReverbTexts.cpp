/*
 * Turns normalised knob positions (0..1) into the value texts of the buffer and reverb panels.
 * Each function maps the position through the curve its declaration describes and formats the
 * result in the shared general number form. Synced lengths pick a tempo name through lengthName,
 * which keeps the index in range.
 */
#include "BufferReverbTexts.h"

#include "gui/rack/TimeData.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace vo::fxtext
{
namespace
{
// Formats a double with the plain String conversion.
juce::String general (double v) { return juce::String (v); }

double fastExp (double b) { return juce::dsp::FastMathApproximations::exp (b); }

// Length name `index` of the tempo names, the index kept inside the eighteen lengths.
juce::String lengthName (int index, const juce::StringArray& tempoNames)
{
    // The clamp turns an out-of-range position into the first or last of the lengths after
    // firstLength.
    return tempoNames[TimeData::firstLength + juce::jlimit (0, TimeData::numNames - TimeData::firstLength - 1, index)];
}
} // namespace

juce::String tapeStopTimeText (double x, bool synced, const juce::StringArray& tempoNames)
{
    // x = 0 picks name 2 and x = 1 picks (int) 15.5 + 2 = 17.
    if (synced)
        return lengthName ((int) ((float) x * 15.5f) + 2, tempoNames);
    const double t = 1000.0 * fastExp (4.382276603429089 * x - 2.995732273553991);
    // The floor shows whole milliseconds.
    return general (std::floor (t)) + " ms";
}

juce::String bufferLengthText (double x, bool synced, const juce::StringArray& tempoNames)
{
    // x = 1 gives (int) 17.5 = 17, the last of the eighteen lengths.
    if (synced)
        return lengthName ((int) ((float) x * 17.5f), tempoNames);
    return delayTimeText (x, false, tempoNames);
}

juce::String playSpeedText (double x)
{
    // The centre is matched exactly and gets its own text.
    if (x == 0.5)
        return "x1.0";
    // x = 0.75 gives 250 and shows "x2.5"; x = 0.25 gives 62.5, floored to 62, and shows "x0.62".
    const double s = x > 0.5 ? 600.0 * (x - 0.5) + 100.0 : 150.0 * x + 25.0;
    return "x" + general (std::floor (s) * 0.01);
}

juce::String panText (double x)
{
    if (x == 0.5)
        return "C";
    // x = 0.25 gives |50 - 100| = 50, so the text is "L: 50".
    return juce::String (x > 0.5 ? "R: " : "L: ") + general ((double) (int) std::abs (200.0 * x - 100.0));
}

juce::String preDelayText (double x)
{
    const double l = (fastExp (2.995732273553991 * x) - 1.0) / 19.0;
    // l runs from 0 at x = 0 to about 1 at x = 1.
    return general (std::floor (l * 0.50053 * 100000.0) * 0.01) + " ms";
}

juce::String reverbFreqText (double x, ExpCurve curve)
{
    // The int64 casts cut the fractions toward zero rather than rounding, so 1234.5 Hz shows as
    // 1.23 kHz.
    const double f = std::exp (curve.a * x + curve.b);
    if (f < 100.0)
        return general ((double) (juce::int64) (100.0 * f) * 0.01) + " Hz";
    if (f < 1000.0)
        return general ((double) (juce::int64) (10.0 * f) * 0.1) + " Hz";
    return general ((double) (juce::int64) (f * 0.1) * 0.01) + " kHz";
}

juce::String reverbGainText (double x)
{
    // x = 0.75 gives 600, shown as 6 dB; positive values get no sign.
    return general (std::floor (2400.0 * x - 1200.0) * 0.01) + " dB";
}

juce::String modverbRateText (double x)
{
    const double hundredths = std::floor (5.0 + 496.0 * (std::exp (5.703782474656201 * x) - 1.0) / 299.0);
    // The padding to five characters keeps "Hz" in the same place for every value.
    return general (hundredths * 0.01).paddedRight (' ', 5) + "Hz";
}

juce::String tremSpeedText (double x, bool synced, const juce::StringArray& tempoNames)
{
    if (synced)
        return modRateText (x, true, tempoNames);
    const double hz = (std::exp (5.703782474656201 * x) - 1.0) / 299.0 * 19.95 + 0.05;
    // This text uses two fixed decimals, unlike the general form used elsewhere.
    return juce::String (hz, 2) + " Hz";
}
} // namespace vo::fxtext
