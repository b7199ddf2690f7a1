#pragma once

// Host tests that start the plug-in from a saved state of their own: the plug-in's state
// blob around an XML text, and a bundle loaded, prepared and restored from it as a host
// restores a project.
#include "HostCore.h"

#include <gtest/gtest.h>

namespace vo::test
{
// The blob the processor saves: a magic number, the text's length, the UTF-8 text and a 0.
inline juce::MemoryBlock pluginStateBlob (const juce::String& xml)
{
    const auto text = R"(<?xml version="1.0" encoding="UTF-8"?> )" + xml;
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Loads the bundle with stereo in and out, prepares it and restores the plug-in state blob, as
// a host opens a project: the next block plays the loaded state (a load is complete when it
// returns). On failure the instance is null and `error` says why.
inline vohost::Loaded loadWithBlob (const char* bundle, double rate, int block, const juce::MemoryBlock& blob)
{
    auto loaded = vohost::loadPlugin (bundle, rate, block);
    if (loaded.instance == nullptr)
        return loaded;
    auto& p = *loaded.instance;
    if (! vohost::setStandardLayout (p, false))
    {
        loaded.instance.reset();
        loaded.error = "no stereo layout";
        return loaded;
    }
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    vohost::restoreState (p, vohost::wrapPluginState (blob));
    return loaded;
}

// The same from a state XML text.
inline vohost::Loaded loadWithState (const char* bundle, double rate, int block, const juce::String& xml)
{
    return loadWithBlob (bundle, rate, block, pluginStateBlob (xml));
}

// The same into `loaded`, failing the test when the bundle does not load.
inline void loadWithState (vohost::Loaded& loaded, const juce::String& xml, double rate, int block)
{
    loaded = loadWithState (VO_BUNDLE_PATH, rate, block, xml);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
}
} // namespace vo::test
