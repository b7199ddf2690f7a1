#pragma once

// One effect unit alone in lane 0 of a one-band serial state, loaded into the real VST3
// bundle through our host as a DAW restores a project, then fed a signal.
#include "HostCore.h"

#include <gtest/gtest.h>

namespace vo::test
{
// The host state blob ("VC2!", length, XML, zero byte) of a state XML text.
inline juce::MemoryBlock stateBlobOf (const juce::String& xml)
{
    const auto text = R"(<?xml version="1.0" encoding="UTF-8"?> )" + xml;
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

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

    // Loads the bundle and restores the state; the plug-in rebuilds its lanes on its own
    // message thread, which the wait covers.
    void load (const juce::String& stateXml)
    {
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, block);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto& p = *loaded.instance;
        ASSERT_TRUE (vohost::setStandardLayout (p, false));
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
        vohost::restoreState (p, vohost::wrapPluginState (stateBlobOf (stateXml)));
        juce::Thread::sleep (1500);
    }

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
