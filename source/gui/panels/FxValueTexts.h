#pragma once

#include <juce_core/juce_core.h>

// The value texts of the effect panels' knobs and number boxes: free functions of the
// control's normalised value x (0..1), so that every panel shows a value the same way and
// each text can be checked on its own. A text need not follow the engine's mapping.
//
// Number forms (all of them the framework's own, so the rounding is exact and predictable):
// - one and two decimals: juce::String (v, n), rounded to nearest from the exact double
//   value; a negative value that rounds to zero keeps its sign ("-0.0");
// - the general form: juce::String (v), at most six significant digits, trailing zeros and
//   point dropped;
// - the nearest integer: juce::roundToInt, a half to the even neighbour (12.5 gives 12);
// - the "+" rule: "+" in front exactly when x > 0.5; the number carries its own "-".
//
// The modulation and tone panels' formats (below, from percentText on) round their fixed
// decimals half up at the last decimal (voFormatFixed), not from the exact double value; their
// whole numbers take halves to the even neighbour as above, and their "+" follows the same rule.
namespace vo::fxtext
{
// e^(a x + b): a frequency curve of a knob, its constants given as they are (not recomputed
// from the ends, so that the texts at the ends stay what they are).
struct ExpCurve
{
    double a, b;
};

// The delays' feedback filters: high-pass 20.05 Hz .. 1.2 kHz, low-pass 500.05 Hz .. 20.001 kHz.
inline constexpr ExpCurve delayHighPass { 4.091847682023514, 2.998229153752578 };
inline constexpr ExpCurve delayLowPass { 3.688829457863646, 6.214708093422525 };
// The biquad's and the ladder's Cutoff: 20.05 Hz .. 22.001 kHz.
inline constexpr ExpCurve filterCutoff { 7.0006140321003025, 2.998229153752578 };

juce::String plusRule (double x);

// roundToInt (100 x) + " %": 0.125 gives "12 %", 0.375 "38 %".
juce::String percentText (double x);
// roundToInt (100 x), no unit.
juce::String numberText (double x);
// floor (k x) in the general form, no unit.
juce::String floorText (double x, double k);
// "+" rule, 60 x - 30 with one decimal, " %".
juce::String offset30Text (double x);
// "+" rule, 24 x - 12 with one decimal, " dB".
juce::String gain12Text (double x);
// f = e^(a x + b): below 1000 floor (10 f) / 10 " Hz", else floor (f / 10) / 100 " kHz".
juce::String freqText (double x, ExpCurve curve);
// Synced: the delay-time name 26 + i of the tempo names, i = (int) ((float) x * 7.5f)
// clamped to 0..7 ("1/128" .. "1/1"); free: floor (1000 E (ln (1000 / 30) (x - 1))) " ms",
// E the framework's fast exponential (30 .. 1000 ms).
juce::String delayTimeText (double x, bool synced, const juce::StringArray& tempoNames);
// The ducker's release time t = 0.02 + 1.48 (e^(ln 124 x) - 1) / 123 s: below 1 s in ms with
// one decimal cut off, else in s with two.
juce::String duckReleaseText (double x);
// A band's centre, 80 x 175^x Hz (80 .. 14000): its integer part in the general form, padded
// with blanks to five characters, then "Hz" with no blank ("80   Hz", "1058 Hz", "14000Hz").
juce::String bandFreqText (double x);
// A synced LFO rate: the rate name i of the tempo names, i = (int) ((float) x * 25.5f)
// clamped to 0..25 ("64" .. "1/64").
juce::String rateNameText (double x, const juce::StringArray& tempoNames);
// An LFO rate. Synced: rateNameText; free: 0.01 + 19.99 (300^x - 1) / 299 Hz with two
// decimals (0.01 .. 20.00 Hz).
juce::String modRateText (double x, bool synced, const juce::StringArray& tempoNames);
// "+" rule, (int) (49 x - 24.5) " st": whole semitones -24 .. +24. A Tune knob moves in
// steps of semitoneStep: 49 values from 0 to 1, 0.5 among them, where the sign of x and the
// sign of the semitones agree.
inline constexpr double semitoneStep = 1.0 / 48.0;
juce::String tuneText (double x);
// "+" rule, (int) (101 x - 50.5) " cent".
juce::String fineText (double x);
// 145 x + 5 with one decimal, " ms".
juce::String grainText (double x);

// The grain delay's total pitch shift from its Tune and Fine values: whole semitones
// (int) (49 tune - 24.5) plus 1.01 fine - 0.505, summed in single precision, two decimals,
// "+" when the sum is above 0, " st".
float pitchShiftSemitones (double tune, double fine);
juce::String pitchReadoutText (double tune, double fine);

// A shift a unit applies now: "+" when v > 0, v with `decimals` decimals, the unit
// (readoutText (-0.04, 1, " Hz") gives "-0.0 Hz").
juce::String readoutText (double v, int decimals, const juce::String& unit);
// The frequency shifter's coarse shift: "0 Hz" at exactly 0.5, else 1 + 1000.1 L (|2 x - 1|)
// Hz (L the log-scaled map in double), cut to hundredths below 100 Hz, tenths below 1 kHz and
// hundredths of kHz above, in the general form, signed by the side of 0.5, with no blank before
// "Hz" / "kHz": 0.6 gives "+44.19Hz", 0 "-1kHz".
juce::String frequencyShiftText (double x);
// The frequency shifter's fine shift: "0 Hz" at exactly 0.5, else 100 x - 50 with one
// decimal, "+" above 0, " Hz".
juce::String fineShiftText (double x);
// The ring modulator's carrier: f = 10^(4 x) cut to whole hertz, below 1000 as " Hz", else
// cut to hundredths of kHz, " kHz", both in the general form (1 Hz .. 10 kHz).
juce::String carrierText (double x);
// "+" rule, floor (200 x - 100), no unit: 0.5001 gives "+0", 0.4999 "-1".
juce::String floorSignedText (double x);

// The formats the modulation and tone panels name. Percent and plain number are percentText
// and numberText above.

// "+" rule, N (100 (2 x - 1)) " %": 0.9 gives "+80 %", 0.2 "-60 %".
juce::String bipolarPercentText (double x);
// "+" rule, N (200 x - 100), no unit: 0.75 gives "+50".
juce::String signedNumberText (double x);
// "+" rule, span (2 x - 1) with one decimal, " dB": gainText (1, 12) gives "+12.0 dB".
juce::String gainText (double x, double span = 12.0);
// A filter frequency from lo to hi: e^(x ln (hi / lo) + ln lo) with one decimal, then "Hz"
// with no blank: filterFreqText (0.8, 800, 20000) gives "10506.1Hz".
juce::String filterFreqText (double x, double lo, double hi);
// An LFO rate from lo to hi: lo + (hi - lo) (300^x - 1) / 299 with two decimals, " Hz"
// (300^x as e^(x ln 300)): rateText (0.7, 0.1, 5) gives "0.97 Hz".
juce::String rateText (double x, double lo, double hi);
// Synced: rateNameText; free: rateText.
juce::String syncedRateText (double x, bool synced, double lo, double hi, const juce::StringArray& tempoNames);
// A chorus delay: floor (20 + 180.5 L (x)) x 0.1 in the general form, " ms", L the log-scaled
// map (20^x - 1) / 19 of SharedFuncs (2 .. 20 ms; 0.2 gives "2.7 ms").
juce::String chorusDelayText (double x);
} // namespace vo::fxtext
