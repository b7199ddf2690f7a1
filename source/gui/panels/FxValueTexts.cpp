/*
 * Turns a control's normalised value, or a shift a unit applies, into the text its knob, box or
 * readout shows. Each function applies its own formula and formats the number with the two helpers
 * below, juce::String with fixed decimals, roundToInt or voFormatFixed. None keeps state, so any
 * panel may call them in any order. The tempo-synced texts only index the name list they are
 * given: rate names from its start, delay-time names from TimeData::firstDelayTime on.
 */
#include "FxValueTexts.h"

#include "core/ParamProfiles.h"
#include "engine/SharedFuncs.h"
#include "gui/rack/TimeData.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace vo::fxtext
{
namespace
{
juce::String oneDecimal (double v) { return juce::String (v, 1); }
juce::String general (double v) { return juce::String (v); }

// The integer part (toward zero) of a signed amount, as whole text.
juce::String towardZero (double v) { return juce::String ((int) v); }
} // namespace

juce::String plusRule (double x)
{
    // Exactly 0.5 gets no sign, so a centred bipolar control shows a bare zero: gain12Text (0.5)
    // gives "0.0 dB".
    return x > 0.5 ? "+" : "";
}

juce::String percentText (double x)
{
    return juce::String (juce::roundToInt (100.0 * x)) + " %";
}

juce::String numberText (double x)
{
    return juce::String (juce::roundToInt (100.0 * x));
}

juce::String floorText (double x, double k)
{
    return general (std::floor (k * x));
}

juce::String offset30Text (double x)
{
    return plusRule (x) + oneDecimal (60.0 * x - 30.0) + " %";
}

juce::String gain12Text (double x)
{
    return plusRule (x) + oneDecimal (24.0 * x - 12.0) + " dB";
}

juce::String freqText (double x, ExpCurve curve)
{
    // f is in hertz. 456.78 Hz keeps tenths, floor (4567.8) x 0.1 = 456.7 Hz, and 1234.5 Hz
    // becomes floor (123.45) x 0.01 = 1.23 kHz.
    const double f = std::exp (curve.a * x + curve.b);
    if (f < 1000.0)
        return general (std::floor (10.0 * f) * 0.1) + " Hz";
    return general (std::floor (f * 0.1) * 0.01) + " kHz";
}

juce::String delayTimeText (double x, bool synced, const juce::StringArray& tempoNames)
{
    if (synced)
    {
        // x = 0.5 gives (int) 3.75 = 3. The top name, i = 7, needs x of at least 7 / 7.5, about
        // 0.933.
        const int i = juce::jlimit (0, 7, (int) ((float) x * 7.5f + 0.0f));
        return tempoNames[TimeData::firstDelayTime + i];
    }
    const double e = juce::dsp::FastMathApproximations::exp (3.506557897319982 * (x - 1.0));
    return general (std::floor (1000.0 * e)) + " ms";
}

juce::String duckReleaseText (double x)
{
    const double t = 0.02 + 1.48 * (std::exp (4.820281565605037 * x) - 1.0) / 123.0;
    if (t < 1.0)
        return general (std::floor (10000.0 * t) * 0.1) + " ms";
    return general (std::floor (100.0 * t) * 0.01) + " s";
}

juce::String bandFreqText (double x)
{
    const double f = std::exp (5.1647859739235145 * x + 8.987196820661973) * 0.01;
    return general (std::floor (f)).paddedRight (' ', 5) + "Hz";
}

juce::String rateNameText (double x, const juce::StringArray& tempoNames)
{
    // x = 1 gives (int) 25.5 = 25, the last rate name, so the clamp keeps the index below the
    // delay-time names.
    return tempoNames[juce::jlimit (0, TimeData::firstDelayTime - 1, (int) ((float) x * 25.5f))];
}

juce::String modRateText (double x, bool synced, const juce::StringArray& tempoNames)
{
    if (synced)
        return rateNameText (x, tempoNames);
    const double hz = 0.01 + 19.99 * (std::exp (5.703782474656201 * x) - 1.0) / 299.0;
    return juce::String (hz, 2) + " Hz";
}

juce::String tuneText (double x)
{
    // (int) cuts toward zero, so 0.49 and 0.51 both give 0 semitones, but 0.51 reads "+0 st"
    // because the sign comes from x. 0.25 gives -12.25, cut to "-12 st".
    return plusRule (x) + towardZero (49.0 * x - 24.5) + " st";
}

juce::String fineText (double x)
{
    return plusRule (x) + towardZero (101.0 * x - 50.5) + " cent";
}

juce::String grainText (double x)
{
    return oneDecimal (145.0 * x + 5.0) + " ms";
}

float pitchShiftSemitones (double tune, double fine)
{
    // The semitones are cut toward zero as in tuneText, so the readout agrees with the Tune knob.
    // Fine adds -0.505 .. +0.505 of a semitone on top.
    const auto semitones = (float) (int) (49.0 * tune - 24.5);
    const auto cents = (float) (1.01 * fine - 0.505);
    return semitones + cents;
}

juce::String pitchReadoutText (double tune, double fine)
{
    return readoutText ((double) pitchShiftSemitones (tune, fine), 2, " st");
}

juce::String readoutText (double v, int decimals, const juce::String& unit)
{
    return (v > 0.0 ? "+" : "") + juce::String (v, decimals) + unit;
}

juce::String frequencyShiftText (double x)
{
    // Without this case, x = 0.5 would give L (0) = 0 and f = 1, and because x is not above 0.5
    // the text would be "-1Hz".
    if (x == 0.5)
        return "0 Hz";
    const double f = 1.0 + 1000.1 * SharedFuncs::getLogScaledLinDouble (std::abs (2.0 * x - 1.0));
    const juce::String sign = x > 0.5 ? "+" : "-";
    if (f < 100.0)
        return sign + general (std::floor (100.0 * f) * 0.01) + "Hz";
    if (f < 1000.0)
        return sign + general (std::floor (10.0 * f) * 0.1) + "Hz";
    return sign + general (std::floor (0.1 * f) * 0.01) + "kHz";
}

juce::String fineShiftText (double x)
{
    // The exact centre is fixed at "0 Hz", the same text as the coarse knob's centre.
    if (x == 0.5)
        return "0 Hz";
    const double v = 100.0 * x - 50.0;
    return (v > 0.0 ? "+" : "") + voFormatFixed (v, 1) + " Hz";
}

juce::String carrierText (double x)
{
    // 0.5 gives 100 Hz. 0.8 gives 10^3.2, about 1584.9, cut to 1584, then trunc (158.4) x 0.01 =
    // 1.58 kHz.
    const double f = std::trunc (std::pow (10.0, 4.0 * x));
    if (f < 1000.0)
        return general (f) + " Hz";
    return general (std::trunc (f * 0.1) * 0.01) + " kHz";
}

juce::String floorSignedText (double x)
{
    return plusRule (x) + general (std::floor (200.0 * x - 100.0));
}

//==============================================================================
juce::String bipolarPercentText (double x)
{
    return plusRule (x) + juce::String (juce::roundToInt (100.0 * (2.0 * x - 1.0))) + " %";
}

juce::String signedNumberText (double x)
{
    return plusRule (x) + juce::String (juce::roundToInt (200.0 * x - 100.0));
}

juce::String gainText (double x, double span)
{
    return plusRule (x) + voFormatFixed (span * (2.0 * x - 1.0), 1) + " dB";
}

juce::String filterFreqText (double x, double lo, double hi)
{
    return voFormatFixed (std::exp (x * std::log (hi / lo) + std::log (lo)), 1) + "Hz";
}

juce::String rateText (double x, double lo, double hi)
{
    const double curve = (std::exp (x * std::log (300.0)) - 1.0) / 299.0;
    return voFormatFixed (lo + (hi - lo) * curve, 2) + " Hz";
}

juce::String syncedRateText (double x, bool synced, double lo, double hi, const juce::StringArray& tempoNames)
{
    return synced ? rateNameText (x, tempoNames) : rateText (x, lo, hi);
}

juce::String chorusDelayText (double x)
{
    // L is taken in single precision. x = 0 gives floor (20) = 20 tenths, which is 2 ms. When L is
    // 1, the result is floor (200.5) = 200 tenths, which is 20 ms.
    const double tenths = std::floor (20.0 + 180.5 * (double) SharedFuncs::getLogScaledLin ((float) x));
    return general (tenths * 0.1) + " ms";
}
} // namespace vo::fxtext
