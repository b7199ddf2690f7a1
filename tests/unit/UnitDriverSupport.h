#pragma once

// One effect unit driven as a lane drives it, for tests that follow its output and display
// values over time: built from its tree (as a panel writes it) and prepared, then fed a
// stereo signal block by block (each block followed by updateDispSig), with the host's
// transport and the modulation bus written before every block.
#include "FxTestRig.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vo::test
{
using UnitSettings = std::vector<std::pair<const char*, float>>;

class UnitDriver
{
public:
    // The source id that the tests put into knob slots; its bus value is `modValue`.
    static constexpr int modSource = 10100;

    UnitDriver (int type, const UnitSettings& settings, double sampleRate = 48000.0, int blockSize = 64, int instance = 100)
        : fxId (type * 1000 + instance), rate (sampleRate), block (blockSize), buffer (2, blockSize)
    {
        unit = rig.build (fxId, settings, rate, block);
        tree = rig.unitTree (fxId);
    }

    // The stereo input at a sample index of the run (channel 0 or 1).
    using Signal = std::function<float (int64_t index, int channel)>;

    static Signal silence() { return [] (int64_t, int) { return 0.0f; }; }

    // A sine of `hz` at `amplitude`; the right channel a quarter period later.
    Signal sine (double hz, float amplitude) const
    {
        const double w = juce::MathConstants<double>::twoPi * hz / rate;
        return [w, amplitude] (int64_t i, int ch) { return amplitude * (float) std::sin (w * (double) i - (ch == 1 ? 1.5707963 : 0.0)); };
    }

    static Signal constant (float value) { return [value] (int64_t, int) { return value; }; }

    // Noise from a fixed seed (the same for every run of a test).
    Signal noise (float amplitude, uint64_t seed = 3) const
    {
        auto rnd = std::make_shared<TestRandom> (seed);
        return [rnd, amplitude] (int64_t, int) { return amplitude * rnd->bipolar(); };
    }

    // Whole blocks covering at least `count` samples of the signal; appends both output
    // channels. With `rest` set the unit runs as a lane runs it (it may rest in silence).
    void run (int64_t count, const Signal& signal, bool rest = false)
    {
        for (int64_t done = 0; done < count; done += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, signal (position + i, ch));
            beforeBlock();
            juce::dsp::AudioBlock<float> b (buffer);
            const juce::dsp::ProcessContextReplacing<float> context (b);
            if (rest)
                unit->processOrRest (context);
            else
                unit->process (context);
            unit->updateDispSig();
            for (int ch = 0; ch < 2; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
            position += block;
            if (afterBlock)
                afterBlock();
        }
    }

    void runSeconds (double seconds, const Signal& signal, bool rest = false) { run (samples (seconds), signal, rest); }

    int64_t samples (double seconds) const { return (int64_t) std::llround (seconds * rate); }

    void set (const char* name, float value) { tree.setProperty (name, value, nullptr); }

    // Every knob letter in `letters` follows the test source at `depth` per cent.
    void modulate (const char* letters, float depth)
    {
        for (const char* c = letters; *c != 0; ++c)
        {
            const juce::String l = juce::String::charToString ((juce::juce_wchar) *c);
            tree.setProperty (juce::Identifier (l + "1"), modSource, nullptr);
            tree.setProperty (juce::Identifier (l + "2"), depth, nullptr);
        }
    }

    // The host plays from `quarterNotes` on at `bpm`, advancing with every block.
    void play (double quarterNotes, float bpm = 120.0f)
    {
        playing = true;
        ppq = quarterNotes;
        rig.md.bpm = bpm;
    }

    float display (int k) const { return rig.md.fxDispSigMap.get (fxId * 100 + k); }
    void setDisplay (int k, float v) { rig.md.fxDispSigMap.set (fxId * 100 + k, v); }

    const std::vector<float>& left() const { return out[0]; }
    const std::vector<float>& right() const { return out[1]; }
    void clearOutput() { out = {}; }

    const int fxId;
    const double rate;
    const int block;
    FxTestRig rig;
    std::unique_ptr<VoFxEngineBase> unit;
    juce::ValueTree tree;
    float modValue = 0.5f;
    int64_t position = 0;
    bool playing = false;
    double ppq = 0.0;
    std::function<void()> afterBlock;

private:
    void beforeBlock()
    {
        rig.md.modSigMap.set (modSource, modValue);
        if (playing)
        {
            rig.md.isPlaying = true;
            rig.md.ppqPos = ppq;
            ppq += (double) block * (double) rig.md.bpm.load() / (60.0 * rate);
        }
    }

    juce::AudioBuffer<float> buffer;
    std::array<std::vector<float>, 2> out;
};
} // namespace vo::test
