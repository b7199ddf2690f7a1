// The effect panels' value texts as free functions: one table of values and the texts shown.
#include "gui/panels/FxValueTexts.h"
#include "gui/panels/time/BufferReverbTexts.h"
#include "gui/rack/TimeData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vo::fxtext;

TEST (EffectPanelTexts, EachFormulaShowsItsFigures)
{
    // The tempo data comes through a juce::SharedResourcePointer, so this test shares one TimeData
    // with any other live holder. Its names list is the one every synced formatter below indexes
    // into.
    const juce::SharedResourcePointer<TimeData> tempo;
    // Delay time binds the names list so that rows pass only the value and the sync flag. Synced
    // rows pick an index with (int) ((float) x * 7.5f), offset by 26 into the names. For example,
    // 0.5 gives 3.75, which becomes 3 ("1/16"), and 0.55 gives 4.125, which becomes 4 ("1/8").
    // Both 14/15 (7.0) and 1 (7.5) truncate to 7 ("1/1"). Free rows run from 30 ms at 0 to 1000 ms
    // at 1.
    const auto time = [&] (double x, bool synced) { return delayTimeText (x, synced, tempo->names); };
    // Tape stop's Time starts its synced names at "1/64", not "1/128". A value past 1 (1.3) still
    // shows the last name. Free values run from 50 ms to 4000 ms.
    const auto stop = [&] (double x, bool synced) { return tapeStopTimeText (x, synced, tempo->names); };
    // Buffer length for the reverse and repeat units starts its synced names at "1/128", and 1.1
    // stays on "1/1". Its free rows match delayTimeText at both ends of the table: 30 ms at 0 and
    // 1000 ms at 1.
    const auto length = [&] (double x, bool synced) { return bufferLengthText (x, synced, tempo->names); };
    // Tremolo speed shares the synced index (int) ((float) x * 25.5f) with modRateText, so 0.3,
    // 0.5 and 1 show the same names in both. Its free curve is its own, though. At 0 it shows 0.05
    // Hz against 0.01 Hz, and at 0.5 it shows 1.14 Hz against 1.10 Hz. The two meet only at 20.00
    // Hz at the top.
    const auto trem = [&] (double x, bool synced) { return tremSpeedText (x, synced, tempo->names); };
    // LFO rate synced index is (int) ((float) x * 25.5f) over names 0 to 25. That is why the rows
    // at 0.9803 and 0.9804 differ. 0.9803 × 25.5 ≈ 24.998 truncates to 24 ("1/48"), while 0.9804 ×
    // 25.5 ≈ 25.0002 reaches 25 ("1/64"). The value 0.5 gives 12.75, which becomes 12 ("1/2").
    const auto rate = [&] (double x, bool synced) { return modRateText (x, synced, tempo->names); };
    // One semitone in normalised units. Tune spans -24 to +24 st over 0 to 1, which is 48
    // semitones. So 0.5 + 1/48 shows "+1 st" and 0.5 - 1/48 shows "-1 st". In the readout, 0.5 -
    // 1/48 with fine 0 (-50 cent, that is -0.5 st) adds up to "-1.50 st".
    const double tuneStep = 1.0 / 48.0;

    // One row of the table: a label, a deferred call to one formatter, and the exact text it must
    // return.
    struct Case
    {
        // Label streamed into the failure message, so a failing row can be found without a line
        // number.
        const char* what;
        // Wrapped in std::function so that capture-free lambdas and lambdas capturing tempo or the
        // binders above fit in one array. The capturing ones hold references, so the rows are only
        // valid while this test's locals live. They are called only in the loop at the end.
        std::function<juce::String()> text;
        // Expected text, compared character for character. Blanks, padding, signs and trailing
        // zeros all count: "80   Hz" is padded, and "0dB" has no blank.
        const char* expected;
    };
    // Rows are grouped by formatter and each is independent, so order does not matter. Sign rows
    // take the "+" or "-" from x, not from the rounded figure. For example, offset30Text(0.4995)
    // gives (0.4995 - 0.5) × 60 = -0.03, which shows "-0.0 %", while exactly 0.5 shows an unsigned
    // "0.0 %". Percent rows round halves to even: 0.125 gives 12.5, shown as 12, and 0.375 gives
    // 37.5, shown as 38. By contrast, gainText's fixed decimal rounds 0.25 up to 0.3.
    const Case cases[] = {
        // the nearest integer takes halves to the even neighbour
        { "percent 0", [] { return percentText (0.0); }, "0 %" },
        { "percent 0.125", [] { return percentText (0.125); }, "12 %" },
        { "percent 0.375", [] { return percentText (0.375); }, "38 %" },
        { "percent 1", [] { return percentText (1.0); }, "100 %" },
        { "number 0", [] { return numberText (0.0); }, "0" },
        { "number 0.5", [] { return numberText (0.5); }, "50" },
        { "feedback 0.35", [] { return floorText (0.35, 120.0); }, "42" },
        { "feedback 1", [] { return floorText (1.0, 120.0); }, "120" },
        // the sign comes from x, the "-" of a value that rounds to zero stays
        { "offset 0", [] { return offset30Text (0.0); }, "-30.0 %" },
        { "offset 0.4995", [] { return offset30Text (0.4995); }, "-0.0 %" },
        { "offset 0.5", [] { return offset30Text (0.5); }, "0.0 %" },
        { "offset 0.5005", [] { return offset30Text (0.5005); }, "+0.0 %" },
        { "offset 1", [] { return offset30Text (1.0); }, "+30.0 %" },
        { "gain 0.4995", [] { return gain12Text (0.4995); }, "-0.0 dB" },
        { "gain 0.5", [] { return gain12Text (0.5); }, "0.0 dB" },
        { "gain 0.5005", [] { return gain12Text (0.5005); }, "+0.0 dB" },
        { "gain 1", [] { return gain12Text (1.0); }, "+12.0 dB" },
        // frequencies: tenths of Hz cut off below 1 kHz, hundredths of kHz above
        { "HP 0", [] { return freqText (0.0, delayHighPass); }, "20 Hz" },
        { "HP 0.5", [] { return freqText (0.5, delayHighPass); }, "155.1 Hz" },
        { "HP 1", [] { return freqText (1.0, delayHighPass); }, "1.2 kHz" },
        { "LP 0", [] { return freqText (0.0, delayLowPass); }, "500 Hz" },
        { "LP 0.25", [] { return freqText (0.25, delayLowPass); }, "1.25 kHz" },
        { "LP 0.8", [] { return freqText (0.8, delayLowPass); }, "9.56 kHz" },
        { "LP 1", [] { return freqText (1.0, delayLowPass); }, "20 kHz" },
        // synced times: (int) ((float) x * 7.5f), names 26 ..
        { "time synced 0", [&] { return time (0.0, true); }, "1/128" },
        { "time synced 0.13", [&] { return time (0.13, true); }, "1/128" },
        { "time synced just below 2/15", [&] { return time (2.0 / 15.0 - 1.0e-4, true); }, "1/128" },
        { "time synced 0.5", [&] { return time (0.5, true); }, "1/16" },
        { "time synced 0.55", [&] { return time (0.55, true); }, "1/8" },
        { "time synced 0.8", [&] { return time (0.8, true); }, "1/2" },
        { "time synced 14/15", [&] { return time (14.0 / 15.0, true); }, "1/1" },
        { "time synced 1", [&] { return time (1.0, true); }, "1/1" },
        { "time free 0", [&] { return time (0.0, false); }, "30 ms" },
        { "time free 0.5", [&] { return time (0.5, false); }, "173 ms" },
        { "time free 0.55", [&] { return time (0.55, false); }, "206 ms" },
        { "time free 1", [&] { return time (1.0, false); }, "1000 ms" },
        { "release 0", [] { return duckReleaseText (0.0); }, "20 ms" },
        { "release 0.5", [] { return duckReleaseText (0.5); }, "141.9 ms" },
        { "release 0.8", [] { return duckReleaseText (0.8); }, "576.9 ms" },
        { "release 1", [] { return duckReleaseText (1.0); }, "1.5 s" },
        { "grain 0", [] { return grainText (0.0); }, "5.0 ms" },
        { "grain 0.6", [] { return grainText (0.6); }, "92.0 ms" },
        { "grain 1", [] { return grainText (1.0); }, "150.0 ms" },
        // whole semitones and cents toward zero, the "+" from x
        { "tune 0", [] { return tuneText (0.0); }, "-24 st" },
        { "tune just below 0.5", [] { return tuneText (0.4999); }, "0 st" },
        { "tune 0.5", [] { return tuneText (0.5); }, "0 st" },
        { "tune just above 0.5", [] { return tuneText (0.5001); }, "+0 st" },
        { "tune a step above 0.5", [&] { return tuneText (0.5 + tuneStep); }, "+1 st" },
        { "tune a step below 0.5", [&] { return tuneText (0.5 - tuneStep); }, "-1 st" },
        { "tune 1", [] { return tuneText (1.0); }, "+24 st" },
        { "fine 0", [] { return fineText (0.0); }, "-50 cent" },
        { "fine just above 0.5", [] { return fineText (0.5001); }, "+0 cent" },
        { "fine 0.55", [] { return fineText (0.55); }, "+5 cent" },
        { "fine 1", [] { return fineText (1.0); }, "+50 cent" },
        // a band's centre: the integer part padded to five characters, "Hz" without a blank
        { "band 0", [] { return bandFreqText (0.0); }, "80   Hz" },
        { "band 0.25", [] { return bandFreqText (0.25); }, "290  Hz" },
        { "band 0.5", [] { return bandFreqText (0.5); }, "1058 Hz" },
        { "band 1", [] { return bandFreqText (1.0); }, "14000Hz" },
        // LFO rates: (int) ((float) x * 25.5f) names 0 .. 25; free ones with two decimals
        { "rate synced 0", [&] { return rate (0.0, true); }, "64" },
        { "rate synced 0.3", [&] { return rate (0.3, true); }, "3" },
        { "rate synced 0.5", [&] { return rate (0.5, true); }, "1/2" },
        { "rate synced 0.9803", [&] { return rate (0.9803, true); }, "1/48" },
        { "rate synced 0.9804", [&] { return rate (0.9804, true); }, "1/64" },
        { "rate synced 1", [&] { return rate (1.0, true); }, "1/64" },
        { "rate free 0", [&] { return rate (0.0, false); }, "0.01 Hz" },
        { "rate free 0.3", [&] { return rate (0.3, false); }, "0.31 Hz" },
        { "rate free 0.5", [&] { return rate (0.5, false); }, "1.10 Hz" },
        { "rate free 1", [&] { return rate (1.0, false); }, "20.00 Hz" },
        // the grain delay's readout: semitones plus an unrounded fine part, summed in float
        { "readout at the centres", [] { return pitchReadoutText (0.5, 0.5); }, "0.00 st" },
        { "readout 12 st and 0.75", [] { return pitchReadoutText (0.75, 0.75); }, "+12.25 st" },
        { "readout fine 0.55 alone", [] { return pitchReadoutText (0.5, 0.55); }, "+0.05 st" },
        { "readout both at the top", [] { return pitchReadoutText (1.0, 1.0); }, "+24.50 st" },
        { "readout both at the bottom", [] { return pitchReadoutText (0.0, 0.0); }, "-24.50 st" },
        { "readout -1 st and fine 0", [&] { return pitchReadoutText (0.5 - tuneStep, 0.0); }, "-1.50 st" },
        // the modulation and tone panels' formats: bipolar percent and signed number, halves to
        // the even neighbour, the "+" from x
        { "bipolar percent 0.9", [] { return bipolarPercentText (0.9); }, "+80 %" },
        { "bipolar percent 0.5", [] { return bipolarPercentText (0.5); }, "0 %" },
        { "bipolar percent 0.2", [] { return bipolarPercentText (0.2); }, "-60 %" },
        { "bipolar percent 0.50125", [] { return bipolarPercentText (0.50125); }, "+0 %" },
        { "signed number 0.75", [] { return signedNumberText (0.75); }, "+50" },
        { "signed number 0.5", [] { return signedNumberText (0.5); }, "0" },
        { "signed number 0", [] { return signedNumberText (0.0); }, "-100" },
        // fixed decimals round half up at the last decimal (0.25 gives 0.3, not 0.2)
        { "gain 0", [] { return gainText (0.0); }, "-12.0 dB" },
        { "gain 0.5", [] { return gainText (0.5); }, "0.0 dB" },
        { "gain 1", [] { return gainText (1.0); }, "+12.0 dB" },
        { "gain of span 1 at 0.625", [] { return gainText (0.625, 1.0); }, "+0.3 dB" },
        { "gain of span 1 at 0.375", [] { return gainText (0.375, 1.0); }, "-0.3 dB" },
        { "filter 20..1000 at 0", [] { return filterFreqText (0.0, 20.0, 1000.0); }, "20.0Hz" },
        { "filter 20..1000 at 1", [] { return filterFreqText (1.0, 20.0, 1000.0); }, "1000.0Hz" },
        { "filter 800..20000 at 0.8", [] { return filterFreqText (0.8, 800.0, 20000.0); }, "10506.1Hz" },
        { "filter 800..20000 at 1", [] { return filterFreqText (1.0, 800.0, 20000.0); }, "20000.0Hz" },
        { "rate 0.1..5 at 0", [] { return rateText (0.0, 0.1, 5.0); }, "0.10 Hz" },
        { "rate 0.1..5 at 0.7", [] { return rateText (0.7, 0.1, 5.0); }, "0.97 Hz" },
        { "rate 0.1..5 at 1", [] { return rateText (1.0, 0.1, 5.0); }, "5.00 Hz" },
        { "synced rate on at 1", [&] { return syncedRateText (1.0, true, 0.05, 10.0, tempo->names); }, "1/64" },
        { "synced rate on at 0", [&] { return syncedRateText (0.0, true, 0.05, 10.0, tempo->names); }, "64" },
        { "synced rate off at 0", [&] { return syncedRateText (0.0, false, 0.05, 10.0, tempo->names); }, "0.05 Hz" },
        // the chorus delay: whole tenths of a millisecond cut off, no trailing zero
        { "chorus delay 0", [] { return chorusDelayText (0.0); }, "2 ms" },
        { "chorus delay 0.2", [] { return chorusDelayText (0.2); }, "2.7 ms" },
        { "chorus delay 0.5", [] { return chorusDelayText (0.5); }, "5.2 ms" },
        { "chorus delay 1", [] { return chorusDelayText (1.0); }, "20 ms" },
        // the tape stop's Time: lengths from "1/64", or 50 .. 4000 ms (not the engine's curve)
        { "stop synced 0", [&] { return stop (0.0, true); }, "1/64" },
        { "stop synced just below 1/15.5", [&] { return stop (1.0 / 15.5 - 1.0e-4, true); }, "1/64" },
        { "stop synced 0.5", [&] { return stop (0.5, true); }, "1/6" },
        { "stop synced 1", [&] { return stop (1.0, true); }, "1/1" },
        { "stop synced past the end", [&] { return stop (1.3, true); }, "1/1" }, // never past the 52 names
        { "stop free 0", [&] { return stop (0.0, false); }, "50 ms" },
        { "stop free 0.25", [&] { return stop (0.25, false); }, "149 ms" },
        { "stop free 0.5", [&] { return stop (0.5, false); }, "447 ms" },
        { "stop free 0.75", [&] { return stop (0.75, false); }, "1337 ms" },
        { "stop free 1", [&] { return stop (1.0, false); }, "4000 ms" },
        // the reverse and repeat units' Duration: lengths from "1/128", or the delays' free time
        { "length synced 0", [&] { return length (0.0, true); }, "1/128" },
        { "length synced 0.4", [&] { return length (0.4, true); }, "1/12" },
        { "length synced 0.5", [&] { return length (0.5, true); }, "1/8" },
        { "length synced 1", [&] { return length (1.0, true); }, "1/1" },
        { "length synced past the end", [&] { return length (1.1, true); }, "1/1" },
        { "length free 0", [&] { return length (0.0, false); }, "30 ms" },
        { "length free 0.4", [&] { return length (0.4, false); }, "121 ms" },
        { "length free 1", [&] { return length (1.0, false); }, "1000 ms" },
        { "speed 0", [] { return playSpeedText (0.0); }, "x0.25" },
        { "speed 0.25", [] { return playSpeedText (0.25); }, "x0.62" },
        { "speed 0.5", [] { return playSpeedText (0.5); }, "x1.0" },
        { "speed just above 0.5", [] { return playSpeedText (0.5001); }, "x1" },
        { "speed just below 0.5", [] { return playSpeedText (0.4999); }, "x0.99" },
        { "speed 0.75", [] { return playSpeedText (0.75); }, "x2.5" },
        { "speed 1", [] { return playSpeedText (1.0); }, "x4" },
        { "pan 0.5", [] { return panText (0.5); }, "C" },
        { "pan 0", [] { return panText (0.0); }, "L: 100" },
        { "pan 0.25", [] { return panText (0.25); }, "L: 50" },
        { "pan 0.499", [] { return panText (0.499); }, "L: 0" },
        { "pan 0.501", [] { return panText (0.501); }, "R: 0" },
        { "pan 1", [] { return panText (1.0); }, "R: 100" },
        { "volume 0.5", [] { return floorText (0.5, 200.0); }, "100" },
        { "buffer HP 0", [] { return freqText (0.0, bufferHighPass); }, "20 Hz" },
        { "buffer HP 1", [] { return freqText (1.0, bufferHighPass); }, "5 kHz" },
        { "buffer LP 0", [] { return freqText (0.0, bufferLowPass); }, "50 Hz" },
        { "buffer LP 0.5", [] { return freqText (0.5, bufferLowPass); }, "1 kHz" },
        { "buffer LP 1", [] { return freqText (1.0, bufferLowPass); }, "20 kHz" },
        // the reverbs
        { "pre-delay 0", [] { return preDelayText (0.0); }, "0 ms" },
        { "pre-delay 0.1", [] { return preDelayText (0.1); }, "9.2 ms" },
        { "pre-delay 0.25", [] { return preDelayText (0.25); }, "29.36 ms" },
        { "pre-delay 0.5", [] { return preDelayText (0.5); }, "91.46 ms" },
        { "pre-delay 1", [] { return preDelayText (1.0); }, "500 ms" },
        { "reverb HP 0", [] { return reverbFreqText (0.0, reverbHighPass); }, "20 Hz" },
        { "reverb HP 0.25", [] { return reverbFreqText (0.25, reverbHighPass); }, "56.8 Hz" },
        { "reverb HP 0.5", [] { return reverbFreqText (0.5, reverbHighPass); }, "161.2 Hz" },
        { "reverb HP 0.9", [] { return reverbFreqText (0.9, reverbHighPass); }, "856.3 Hz" },
        { "reverb HP 1", [] { return reverbFreqText (1.0, reverbHighPass); }, "1.3 kHz" },
        { "reverb LP 0", [] { return reverbFreqText (0.0, reverbLowPass); }, "300 Hz" },
        { "reverb LP 0.25", [] { return reverbFreqText (0.25, reverbLowPass); }, "857.2 Hz" },
        { "reverb LP 0.5", [] { return reverbFreqText (0.5, reverbLowPass); }, "2.44 kHz" },
        { "reverb LP 0.9", [] { return reverbFreqText (0.9, reverbLowPass); }, "13.14 kHz" },
        { "reverb gain 0", [] { return reverbGainText (0.0); }, "-12 dB" },
        { "reverb gain 0.3", [] { return reverbGainText (0.3); }, "-4.8 dB" },
        { "reverb gain 0.5", [] { return reverbGainText (0.5); }, "0 dB" },
        { "reverb gain 0.6", [] { return reverbGainText (0.6); }, "2.4 dB" }, // never a "+"
        { "reverb gain 1", [] { return reverbGainText (1.0); }, "12 dB" },
        // the modulated reverb's rate, padded to five characters before "Hz"
        { "mod rate 0", [] { return modverbRateText (0.0); }, "0.05 Hz" },
        { "mod rate 0.244", [] { return modverbRateText (0.244); }, "0.1  Hz" },
        { "mod rate 0.3", [] { return modverbRateText (0.3); }, "0.12 Hz" },
        { "mod rate 0.713", [] { return modverbRateText (0.713); }, "1    Hz" },
        { "mod rate 0.999", [] { return modverbRateText (0.999); }, "4.98 Hz" },
        { "mod rate 1", [] { return modverbRateText (1.0); }, "5    Hz" },
        // the tremolo's speed: rate names by trunc (25.5 x), or a free curve (not the engine's)
        { "trem free 0", [&] { return trem (0.0, false); }, "0.05 Hz" },
        { "trem free 0.3", [&] { return trem (0.3, false); }, "0.35 Hz" },
        { "trem free 0.5", [&] { return trem (0.5, false); }, "1.14 Hz" },
        { "trem free 1", [&] { return trem (1.0, false); }, "20.00 Hz" },
        { "trem synced 0", [&] { return trem (0.0, true); }, "64" },
        { "trem synced 0.3", [&] { return trem (0.3, true); }, "3" },
        { "trem synced 0.5", [&] { return trem (0.5, true); }, "1/2" },
        { "trem synced 0.75", [&] { return trem (0.75, true); }, "1/8" },
        { "trem synced 1", [&] { return trem (1.0, true); }, "1/64" },
    };
    // EXPECT_EQ rather than ASSERT_EQ, so one wrong row does not hide the others. Every failing
    // row is reported with its label. The juce::String result is compared with the const char*
    // through juce's String equality.
    for (const auto& c : cases)
        EXPECT_EQ (c.text(), c.expected) << c.what;
}
