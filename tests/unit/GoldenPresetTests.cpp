// Golden presets: preset files (".vozrv3") that this version wrote must load and sound the same
// in every later build. A fresh processor reads each file under tests/golden/presets, renders
// the fixed golden signal and compares the figures kept beside it (GoldenFigures.h); the
// preset it writes again from what it loaded must equal the file byte for byte.
//
// The files are made by the processor's own preset writer (GoldenPresetMake below, run by
// scripts/make-golden.sh with VO_GOLDEN_MAKE=1).
#include "DataModelTestSupport.h"
#include "GoldenCases.h"
#include "GoldenFigures.h"
#include "core/PluginProcessor.h"
#include "core/StateIO.h"

#include <gtest/gtest.h>

namespace
{
using vo::golden::Figures;

juce::File presetDir() { return juce::File (VO_GOLDEN_DIR).getChildFile ("presets"); }

// The whole-product cases, kept as presets under these names.
const std::pair<const char*, const char*> presetCases[] = { { "whole_1band", "GoldenOneBand" },
                                                            { "whole_2band", "GoldenTwoBands" },
                                                            { "whole_3band", "GoldenThreeBands" } };

struct Processor
{
    Processor()
    {
        p.prepareToPlay (vo::golden::rate, vo::golden::blockSize);
    }

    // Loads a state or preset XML as the preset browser does, then lets the processor's timers
    // rebuild the lanes and sources.
    void load (const juce::XmlElement& xml, const juce::String& name)
    {
        p.loadStateFromXML (&xml, name);
        vo::test::pumpMessages (1500);
    }

    juce::AudioBuffer<float> render()
    {
        const auto in = vo::golden::goldenInput();
        const int bs = vo::golden::blockSize;
        juce::AudioBuffer<float> out (2, in.getNumSamples());
        juce::AudioBuffer<float> io (3, bs); // main stereo + mono side-chain
        juce::MidiBuffer midi;
        for (int pos = 0; pos < in.getNumSamples(); pos += bs)
        {
            const int n = std::min (bs, in.getNumSamples() - pos);
            io.setSize (3, n, false, false, true);
            io.clear();
            for (int ch = 0; ch < 2; ++ch)
                io.copyFrom (ch, 0, in, ch, pos, n);
            p.processBlock (io, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, pos, io, ch, 0, n);
        }
        return out;
    }

    juce::String presetText (const juce::String& name)
    {
        const auto xml = p.getXmlStateForSaveingPreset (name);
        return xml != nullptr ? vo::state::presetFileText (*xml) : juce::String();
    }

    AudioPluginAudioProcessor p;
};

TEST (GoldenPreset, EveryPresetReloadsWithTheSameSoundAndWritesTheSameFile)
{
    for (const auto& [caseName, presetName] : presetCases)
    {
        SCOPED_TRACE (presetName);
        const auto file = presetDir().getChildFile (juce::String (presetName) + ".vozrv3");
        ASSERT_TRUE (file.existsAsFile()) << "missing golden preset " << file.getFullPathName();
        const auto xml = vo::state::readPresetFile (file);
        ASSERT_NE (xml, nullptr);

        Processor fresh;
        fresh.load (*xml, presetName);
        const auto figures = Figures::of (fresh.render());
        const auto reference = Figures::fromText (presetDir().getChildFile (juce::String (caseName) + ".ref").loadFileAsString());
        ASSERT_FALSE (reference.rms[0].empty()) << "no reference figures";
        EXPECT_EQ (figures.differenceFrom (reference), juce::String());
        EXPECT_EQ (fresh.presetText (presetName), file.loadFileAsString()) << "the preset written again differs";
    }
}

// Remakes the golden presets (only with VO_GOLDEN_MAKE=1; see scripts/make-golden.sh).
TEST (GoldenPresetMake, RemakeThePresets)
{
    if (juce::SystemStats::getEnvironmentVariable ("VO_GOLDEN_MAKE", {}) != "1")
        GTEST_SKIP() << "set VO_GOLDEN_MAKE=1 to remake the golden presets";

    ASSERT_TRUE (presetDir().createDirectory());
    const auto cases = vo::golden::allCases();
    for (const auto& [caseName, presetName] : presetCases)
    {
        SCOPED_TRACE (presetName);
        const auto source = std::find_if (cases.begin(), cases.end(), [&] (const auto& c) { return c.name == caseName; });
        ASSERT_NE (source, cases.end());
        const auto xml = juce::parseXML (source->xml);
        ASSERT_NE (xml, nullptr);

        juce::String text;
        {
            Processor maker;
            maker.load (*xml, presetName);
            const auto state = maker.p.getXmlStateForSaveingPreset (presetName);
            ASSERT_NE (state, nullptr);
            const auto file = presetDir().getChildFile (juce::String (presetName) + ".vozrv3");
            ASSERT_TRUE (vo::state::writePresetFile (file, *state));
            text = file.loadFileAsString();
        }

        const auto loaded = juce::parseXML (text);
        ASSERT_NE (loaded, nullptr);
        Processor first, second;
        first.load (*loaded, presetName);
        second.load (*loaded, presetName);
        const auto figures = Figures::of (first.render());
        ASSERT_EQ (Figures::of (second.render()).differenceFrom (figures), juce::String()) << "not deterministic";
        ASSERT_TRUE (presetDir().getChildFile (juce::String (caseName) + ".ref").replaceWithText (figures.toText()));
    }
}
} // namespace
