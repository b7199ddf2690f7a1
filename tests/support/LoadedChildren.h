#pragma once

// What a saved state's master tree must hold after a load: the loaded file's own children,
// and one tree for each unit and source that its orders list (a unit listed without its tree
// gets one when its engine is built), each once. For tests that load states from a host's
// thread and save them again.
#include <juce_core/juce_core.h>

#include <map>

namespace vo::test
{
// The tags of the master tree's children, in order (repeats kept).
inline juce::StringArray masterChildren (const juce::XmlElement& state)
{
    juce::StringArray names;
    if (const auto* master = state.getChildByName ("mastertree"))
        for (const auto* child : master->getChildIterator())
            names.add (child->getTagName());
    return names;
}

inline juce::StringArray expectedMasterChildren (const juce::XmlElement& state)
{
    auto names = masterChildren (state);
    const auto* master = state.getChildByName ("mastertree");
    if (master == nullptr)
        return names;
    const auto addListed = [&] (const juce::String& order, const char* prefix, const char* tag) {
        for (const auto& id : juce::StringArray::fromTokens (order.fromFirstOccurrenceOf (prefix, false, false), " ", ""))
            if (id.isNotEmpty())
                names.addIfNotAlreadyThere (tag + id);
    };
    for (const auto* lane : { "Z_c0", "Z_c1", "Z_c2" })
        addListed (master->getStringAttribute (lane), "FX:", "F");
    addListed (master->getStringAttribute ("Z_b"), "MOD:", "M");
    return names;
}

// The same state with every unit's and source's tree taken out of the master tree (their ids
// stay in the orders): the engines then create the trees while they build.
inline std::unique_ptr<juce::XmlElement> withoutUnitTrees (const juce::XmlElement& state)
{
    auto copy = std::make_unique<juce::XmlElement> (state);
    if (auto* master = copy->getChildByName ("mastertree"))
        for (auto* child = master->getFirstChildElement(); child != nullptr;)
        {
            auto* next = child->getNextElement();
            const auto tag = child->getTagName();
            if ((tag[0] == 'F' || tag[0] == 'M') && tag.substring (1).containsOnly ("0123456789"))
                master->removeChildElement (child, true);
            child = next;
        }
    return copy;
}

// Empty when the saved state holds what the loaded one must leave, else what differs.
inline juce::String childrenMismatch (const juce::XmlElement& loaded, const juce::XmlElement* saved)
{
    if (saved == nullptr)
        return "the saved state is unreadable";
    const auto expected = expectedMasterChildren (loaded);
    const auto got = masterChildren (*saved);
    std::map<juce::String, int> count;
    for (const auto& name : got)
        ++count[name];
    juce::StringArray problems;
    for (const auto& [name, n] : count)
        if (n > 1)
            problems.add (name + " x" + juce::String (n));
    for (const auto& name : expected)
        if (! got.contains (name))
            problems.add ("missing " + name);
    for (const auto& name : got)
        if (! expected.contains (name))
            problems.addIfNotAlreadyThere ("extra " + name);
    return problems.joinIntoString (", ");
}
} // namespace vo::test
