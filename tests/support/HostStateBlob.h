#pragma once

#include <juce_core/juce_core.h>

namespace vo::test
{
// The plug-in's state blob for a state document given as XML text: the magic number, the
// text's length, the UTF-8 text and a terminating zero.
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
} // namespace vo::test
