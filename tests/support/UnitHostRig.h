#pragma once

// One effect unit alone in lane 0 of a one-band serial state, loaded into the real VST3
// bundle through our host as a DAW restores a project, then fed a signal.
#include "HostStateLoad.h"

#include <gtest/gtest.h>

namespace vo::test
{
// A state with unit `fxId` alone in lane 0; `attributes` are its properties as XML
// attributes (e.g. R"(a="1" b0="0.25")").
inline juce::String singleUnitState (int fxId, const juce::String& attributes)
{
    const auto id = juce::String (fxId);
    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"unit\">"
           "<mainparams><PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
           "<mastertree Z_c0=\"FX:" + id + "\"><F" + id + " " + attributes + "/></mastertree></ZIZEDEV3>";
}

class UnitHostRig
{
public:
    UnitHostRig (double sampleRate = 48000.0, int blockSize = 256) : rate (sampleRate), block (blockSize) {}

    // Loads the bundle and restores the state as a host restores a project.
    void load (const juce::String& stateXml) { loadWithState (loaded, stateXml, rate, block); }

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input)
    {
        return vohost::render (*loaded.instance, input, nullptr, {}, { rate, block, false });
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    const double rate;
    const int block;
    vohost::Loaded loaded;
};
} // namespace vo::test
