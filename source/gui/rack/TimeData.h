#pragma once

#include <juce_core/juce_core.h>

// The 52 tempo-division names that the unit panels' value texts show, in one fixed order:
// 0-25 synced rates (slowest first, "64" .. "1/64"), 26-33 synced delay times ("1/128" ..
// "1/1"), 34-51 synced lengths of the buffer effects ("1/128" .. "1/1"). One instance is
// shared by every panel (hold a juce::SharedResourcePointer<TimeData>); the rate and length
// names are the engine's own (CalcUtils), so a panel labels exactly what the unit plays.
struct TimeData
{
    static constexpr int numNames = 52;
    static constexpr int firstDelayTime = 26;
    static constexpr int firstLength = 34;

    TimeData();

    juce::StringArray names;
};
