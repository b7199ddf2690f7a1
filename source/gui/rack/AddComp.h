#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "+" slot a rack places before each unit and after the last one: slot n inserts before
// the unit at position n. For now it only holds its place in the lane's layout; its drawing
// and the effect chooser it opens come with the add slots.
class AddComp : public juce::Component
{
public:
    explicit AddComp (int index) : slotIndex (index) {}

    const int slotIndex;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddComp)
};
