/*
 * Fills both name lists in one walk over a table of slot groups kept in slot order. Each group
 * gives a key prefix, a slot count and a function that builds the display name from the index
 * within the group. Lookups outside the range return a static empty string.
 */
#include "ModSrcHandler.h"

ModSrcHandler::ModSrcHandler()
{
    struct Group
    {
        const char* keyPrefix;
        int count;
        juce::String (*display) (int); // display name of the group's i-th slot (0-based)
    };

    static const Group groups[] = {
        { "LFO", 8, [] (int i) { return "LFO" + juce::String (i + 1); } },
        { "RND", 4, [] (int i) { return "RND" + juce::String (i + 1); } },
        { "ENV", 4, [] (int i) { return "ENV" + juce::String (i + 1); } },
        { "XY", 8, [] (int i) { return juce::String (i % 2 == 0 ? "X" : "Y") + juce::String (i / 2 + 1); } },
        { "STPSQ", 4, [] (int i) { return "STPSQ" + juce::String (i + 1); } },
        { "SHAPER", 4, [] (int i) { return "SHAPER" + juce::String (i + 1); } },
        { "TDLFO", 8, [] (int i) { return "2DLFO" + juce::String (i / 2 + 1) + (i % 2 == 0 ? "-X" : "-Y"); } },
        { "MACRO", 8, [] (int i) { return "MACRO" + juce::String (i + 1); } },
        { "GATESQ", 4, [] (int i) { return "GATESQ" + juce::String (i + 1); } },
        { "NOTEPAD", 1, [] (int) { return juce::String ("NOTEPAD"); } },
    };

    // `slot` keeps counting across groups. For example, the fourth TDLFO slot (i = 3) gets the
    // display name "2DLFO2-Y" and the key "TDLFO4".
    size_t slot = 0;
    for (const auto& g : groups)
    {
        for (int i = 0; i < g.count; ++i, ++slot)
        {
            displayNames[slot] = g.display (i);
            keyNames.add (g.keyPrefix + juce::String (i + 1));
        }
    }
    // The counts 8+4+4+8+4+4+8+8+4+1 add up to 53, and a table that gives any other total trips
    // this.
    jassert (slot == (size_t) numSlots);
}

const juce::String& ModSrcHandler::displayName (int index) const noexcept
{
    // A returned reference needs an object that outlives the call, so the empty fallback is
    // static.
    static const juce::String none;
    return (index >= 0 && index < numSlots) ? displayNames[(size_t) index] : none;
}

const juce::String& ModSrcHandler::keyName (int index) const noexcept
{
    static const juce::String none;
    return (index >= 0 && index < keyNames.size()) ? keyNames.getReference (index) : none;
}
