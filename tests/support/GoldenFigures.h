#pragma once

// The reference figures of a golden render: a fixed input, rendered at 48 kHz in blocks of
// 256, measured per 100 ms window and channel as RMS and peak in dB.
//
// Two renders match when every window's RMS and peak agree within 0.01 dB (windows below
// -120 dB count as equal): a change of a mapping, a default or an intake rule moves them by
// far more, while float rounding that differs between compilers or processors (vectorised
// sums, fused multiply-adds) moves them by far less. A hash of the quantised output would
// break on such rounding at the edge of a quantisation step.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace vo::golden
{
inline constexpr double rate = 48000.0;
inline constexpr int blockSize = 256;
inline constexpr int windowSamples = 4800; // 100 ms
inline constexpr int renderSamples = 72000; // 1.5 s: 0.5 s of signal, then the tails
inline constexpr double toleranceDb = 0.01;
inline constexpr double silentDb = -120.0;

// Noise and a 220 Hz tone for 0.5 s, then silence.
inline juce::AudioBuffer<float> goldenInput()
{
    juce::AudioBuffer<float> in (2, renderSamples);
    in.clear();
    uint32_t state = 0x1234567u;
    for (int i = 0; i < renderSamples / 3; ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            state = state * 1664525u + 1013904223u;
            const float noise = (float) (state >> 8) / 8388608.0f - 1.0f;
            const float tone = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate + ch);
            in.setSample (ch, i, 0.2f * noise + 0.25f * tone);
        }
    return in;
}

// A golden state's blob as the plug-in saves it ("states/<name>.vc2"; empty when missing).
inline juce::MemoryBlock stateBlob (const juce::String& name)
{
    juce::MemoryBlock mb;
    juce::File (VO_GOLDEN_DIR).getChildFile ("states").getChildFile (name + ".vc2").loadFileAsData (mb);
    return mb;
}

// The difference of two renders against the first one's level, in dB (both channels; -300
// for identical renders).
inline double residualDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double diff = 0.0, level = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double d = (double) a.getSample (ch, i) - (double) b.getSample (ch, i);
            diff += d * d;
            level += (double) a.getSample (ch, i) * a.getSample (ch, i);
        }
    if (diff == 0.0)
        return -300.0;
    return level > 0.0 ? 10.0 * std::log10 (diff / level) : 300.0;
}

struct Figures
{
    // [channel][window]
    std::vector<double> rms[2], peak[2];

    static double db (double g) { return g > 1.0e-9 ? 20.0 * std::log10 (g) : -180.0; }

    static Figures of (const juce::AudioBuffer<float>& out)
    {
        Figures f;
        for (int ch = 0; ch < 2; ++ch)
            for (int start = 0; start + windowSamples <= out.getNumSamples(); start += windowSamples)
            {
                f.rms[ch].push_back (db (out.getRMSLevel (ch, start, windowSamples)));
                f.peak[ch].push_back (db (out.getMagnitude (ch, start, windowSamples)));
            }
        return f;
    }

    juce::String toText() const
    {
        juce::String s ("# window channel rmsDb peakDb (48 kHz, blocks of 256, 100 ms windows)\n");
        for (size_t w = 0; w < rms[0].size(); ++w)
            for (int ch = 0; ch < 2; ++ch)
                s << (int) w << " " << ch << " " << juce::String (rms[ch][w], 4) << " " << juce::String (peak[ch][w], 4) << "\n";
        return s;
    }

    static Figures fromText (const juce::String& text)
    {
        Figures f;
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            if (line.startsWith ("#") || line.trim().isEmpty())
                continue;
            const auto t = juce::StringArray::fromTokens (line, " ", "");
            if (t.size() != 4)
                continue;
            const int ch = t[1].getIntValue() == 1 ? 1 : 0;
            f.rms[ch].push_back (t[2].getDoubleValue());
            f.peak[ch].push_back (t[3].getDoubleValue());
        }
        return f;
    }

    // Empty when equal within the tolerance; else the first difference.
    juce::String differenceFrom (const Figures& ref) const
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            if (rms[ch].size() != ref.rms[ch].size())
                return "window count differs";
            for (size_t w = 0; w < rms[ch].size(); ++w)
            {
                const auto near = [] (double a, double b) {
                    return (a <= silentDb && b <= silentDb) || std::abs (a - b) <= toleranceDb;
                };
                if (! near (rms[ch][w], ref.rms[ch][w]) || ! near (peak[ch][w], ref.peak[ch][w]))
                    return "window " + juce::String ((int) w) + " channel " + juce::String (ch) + ": rms "
                           + juce::String (rms[ch][w], 4) + " dB (reference " + juce::String (ref.rms[ch][w], 4)
                           + "), peak " + juce::String (peak[ch][w], 4) + " dB (reference " + juce::String (ref.peak[ch][w], 4) + ")";
            }
        }
        return {};
    }
};

} // namespace vo::golden
