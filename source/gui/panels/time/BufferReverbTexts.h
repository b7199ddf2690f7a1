#pragma once

#include "gui/panels/FxValueTexts.h"

// The value texts of the buffer (tape stop, reverse, repeat) and reverb panels, in the number
// forms of FxValueTexts.h. E is the framework's fast exponential, e^ the library's.
namespace vo::fxtext
{
// The plate reverbs' filters: high-pass 20.01 Hz .. 1.3 kHz, low-pass 300.01 Hz .. 20.0001 kHz.
inline constexpr ExpCurve reverbHighPass { 4.1738873948539865, 2.996232148595642 };
inline constexpr ExpCurve reverbLowPass { 4.199676745089637, 5.703815807433991 };
// The reverse and repeat units' filters: high-pass 20.05 Hz .. 5.001 kHz, low-pass 50.05 Hz ..
// 20.001 kHz (freqText).
inline constexpr ExpCurve bufferHighPass { 5.519164017666326, 2.998229153752578 };
inline constexpr ExpCurve bufferLowPass { 5.9905150455249405, 3.9130225057612296 };

// The tape stop's Time. Synced: the length name i + 2 of the tempo names, i = (int) ((float) x
// * 15.5f), "1/64" .. "1/1"; free: floor (1000 E (ln (4000 / 50) x + ln 0.05)) " ms", 50 .. 4000.
juce::String tapeStopTimeText (double x, bool synced, const juce::StringArray& tempoNames);
// The reverse and repeat units' Duration. Synced: the length name (int) ((float) x * 17.5f),
// "1/128" .. "1/1"; free: the delays' free time, 30 .. 1000 ms.
juce::String bufferLengthText (double x, bool synced, const juce::StringArray& tempoNames);
// "x1.0" at exactly 0.5; else "x" and s / 100 in the general form, s the floor of 150 x + 25
// below the centre (x0.25 ..) and of 600 (x - 0.5) + 100 above it (.. x4).
juce::String playSpeedText (double x);
// "C" at exactly 0.5; else "L: " or "R: " and (int) |200 x - 100|.
juce::String panText (double x);

// The plate reverbs' pre-delay: floor (50053 (E (ln 20 x) - 1) / 19) / 100 " ms", 0 .. 500.
juce::String preDelayText (double x);
// f = e^(a x + b) with the fractions cut off toward zero: below 100 Hz two decimals, below
// 1 kHz one, else kHz with two.
juce::String reverbFreqText (double x, ExpCurve curve);
// floor (2400 x - 1200) / 100 " dB", without a "+": -12 .. 12 dB.
juce::String reverbGainText (double x);
// The modulated reverb's rate 0.05 .. 5 Hz, floor (5 + 496 (e^(ln 300 x) - 1) / 299) / 100 in
// the general form padded with blanks to five characters, then "Hz".
juce::String modverbRateText (double x);
// The tremolo reverb's speed. Synced: the rate name of modRateText, the division the unit
// plays; free: (e^(ln 300 x) - 1) / 299 x 19.95 + 0.05 with two decimals, " Hz".
juce::String tremSpeedText (double x, bool synced, const juce::StringArray& tempoNames);
} // namespace vo::fxtext
