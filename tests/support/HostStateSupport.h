#pragma once

// A plug-in state made by a test (the state XML as text), restored into the bundle the way
// a host restores a project.
#include "HostCore.h"

namespace vo::test
{
// The plug-in's state blob: magic "VC2!", length, the XML in UTF-8 and one zero byte.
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

// Loads the bundle, prepares it with the stereo layout and restores the state; the plug-in
// then rebuilds its lanes and modulation rack on its own message thread (waited for here).
inline vohost::Loaded loadWithState (const char* bundlePath, double rate, int block, const juce::String& xml)
{
    auto loaded = vohost::loadPlugin (bundlePath, rate, block);
    if (loaded.instance == nullptr)
        return loaded;
    auto& p = *loaded.instance;
    if (! vohost::setStandardLayout (p, false))
    {
        loaded.instance.reset();
        loaded.error = "the stereo layout was refused";
        return loaded;
    }
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    vohost::restoreState (p, vohost::wrapPluginState (stateBlobOf (xml)));
    juce::Thread::sleep (1500);
    return loaded;
}
} // namespace vo::test
