#pragma once

// Watches a value tree in tests.

#include <juce_data_structures/juce_data_structures.h>

namespace vo::test
{
// Counts the writes of one property of a tree (a write of an equal value is no write).
struct PropertyWriteCounter : juce::ValueTree::Listener
{
    PropertyWriteCounter (juce::ValueTree t, juce::Identifier p) : tree (t), property (p) { tree.addListener (this); }
    ~PropertyWriteCounter() override { tree.removeListener (this); }
    void valueTreePropertyChanged (juce::ValueTree& t, const juce::Identifier& p) override
    {
        if (t == tree && p == property)
            ++count;
    }
    juce::ValueTree tree;
    juce::Identifier property;
    int count = 0;
};
} // namespace vo::test
