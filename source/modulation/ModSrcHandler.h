#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Names of the 53 source slots of the modulation rack: a display name ("LFO1", "2DLFO1-X")
// and a key name (group prefix plus running number in the group, "TDLFO1"). Slot order:
// 8 LFOs, 4 random sources, 4 envelope followers, the XY pads' 8 outputs (X, Y alternating),
// 4 step sequencers, 4 shapers, the 2-D LFOs' 8 outputs (X, Y alternating), 8 macros,
// 4 gate sequencers and the note pad. Built in the constructor, read-only afterwards.
class ModSrcHandler
{
public:
    static constexpr int numSlots = 53;

    ModSrcHandler();

    // Empty for an index outside 0..52.
    const juce::String& displayName (int index) const noexcept;
    const juce::String& keyName (int index) const noexcept;

    std::array<juce::String, 64> displayNames; // entries 53..63 stay empty
    juce::StringArray keyNames;                // 53 entries

    JUCE_DECLARE_NON_COPYABLE (ModSrcHandler)
};
