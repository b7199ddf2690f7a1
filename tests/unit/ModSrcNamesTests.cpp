#include "modulation/ModSrcHandler.h"

#include <gtest/gtest.h>

TEST (ModSrcHandlerTest, DisplayAndKeyNamesBySlot)
{
    ModSrcHandler h;
    struct Case { int index; const char* display; const char* key; };
    const Case cases[] = {
        { 0, "LFO1", "LFO1" },           { 7, "LFO8", "LFO8" },         { 8, "RND1", "RND1" },
        { 15, "ENV4", "ENV4" },          { 16, "X1", "XY1" },           { 17, "Y1", "XY2" },
        { 22, "X4", "XY7" },             { 23, "Y4", "XY8" },           { 24, "STPSQ1", "STPSQ1" },
        { 31, "SHAPER4", "SHAPER4" },    { 32, "2DLFO1-X", "TDLFO1" },  { 33, "2DLFO1-Y", "TDLFO2" },
        { 39, "2DLFO4-Y", "TDLFO8" },    { 40, "MACRO1", "MACRO1" },    { 47, "MACRO8", "MACRO8" },
        { 48, "GATESQ1", "GATESQ1" },    { 51, "GATESQ4", "GATESQ4" },  { 52, "NOTEPAD", "NOTEPAD1" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (h.displayNames[(size_t) c.index], juce::String (c.display)) << c.index;
        EXPECT_EQ (h.keyNames[c.index], juce::String (c.key)) << c.index;
    }

    EXPECT_EQ (h.keyNames.size(), ModSrcHandler::numSlots);
    for (size_t i = ModSrcHandler::numSlots; i < h.displayNames.size(); ++i)
        EXPECT_TRUE (h.displayNames[i].isEmpty()) << i;

    EXPECT_TRUE (h.displayName (53).isEmpty());
    EXPECT_TRUE (h.displayName (-1).isEmpty());
    EXPECT_TRUE (h.keyName (53).isEmpty());
    EXPECT_EQ (h.keyName (17), juce::String ("XY2"));
}
