#pragma once

// Host tests that start from a saved state: the plug-in's state blob around an XML text and
// the bundle loaded with it, as a host restores a project.
#include "HostCore.h"

namespace vo::test
{
// The blob the plug-in writes as its state: a magic number, the text's length, the text.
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

// Loads the bundle in stereo, prepares it and restores the state; the plug-in rebuilds its
// lanes and its modulation rack on its own message thread, so this waits 1.5 s.
inline vohost::Loaded loadWithState (const juce::String& xml, double rate, int block)
{
    auto loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, block);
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
