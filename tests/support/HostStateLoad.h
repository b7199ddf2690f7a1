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

// Loads the bundle with the standard stereo layout, prepares it and restores the state
// `xml`, then waits while the plug-in rebuilds its lanes and its modulation rack on its own
// message thread. Fails the test (and leaves `loaded` empty) when the bundle does not load.
inline void loadWithState (vohost::Loaded& loaded, const juce::String& xml, double rate, int block)
{
    loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, block);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& p = *loaded.instance;
    ASSERT_TRUE (vohost::setStandardLayout (p, false));
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    vohost::restoreState (p, vohost::wrapPluginState (pluginStateBlob (xml)));
    juce::Thread::sleep (1500);
}
} // namespace vo::test
