#pragma once

#include "HostCore.h"

// A plug-in state written by a test as XML, restored through the bundle as a host restores
// a project.
namespace vo::test
{
// The plug-in's own state blob around an XML text.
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

// Loads the bundle with stereo in and out, prepares it and restores the state, then gives
// the plug-in time to rebuild its lanes and modulation rack on its own message thread.
// On failure the instance is null and `error` says why.
inline vohost::Loaded loadWithState (const char* bundle, double rate, int block, const juce::String& xml)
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
    vohost::restoreState (p, vohost::wrapPluginState (pluginStateBlob (xml)));
    juce::Thread::sleep (1500);
    return loaded;
}
} // namespace vo::test
