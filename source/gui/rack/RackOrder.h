#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// What the lane racks and the modulation rack share about their units: the order text (a
// prefix, "FX:" or "MOD:", followed by the unit ids, one blank between them), the instance
// numbers of new units, the unit trees in the master tree, and their lists of panels.
//
// A unit id is type code x 1000 + an instance number 100..399. A unit keeps its state in a
// child of the master tree named by a prefix ("F", "M") and its id; that child outlives the
// unit's panel.
namespace RackOrder
{
constexpr int firstInstance = 100, lastInstance = 399;

// The ids of an order text, each once, in the order of their first appearance: the text less
// its first `prefixLength` characters (whatever they are), split at blanks, tabs and line
// ends, each piece read from its leading digits; ids that `keep` refuses are left out.
std::vector<int> readIds (const juce::String& orderText, int prefixLength, const std::function<bool (int)>& keep);

// `prefix` followed by the ids, one blank between them.
juce::String textOf (const juce::String& prefix, const std::vector<int>& ids);

// The smallest instance number 100..399 that no id of the type among `used` takes; -1 when
// all 300 are taken.
int freeInstance (int typeCode, const std::vector<int>& used);

// Writes `text` to the order property through the undo manager, as an undo step of its own,
// only when the stored text (a missing property reads `missingText`) differs. True when written.
bool saveIfChanged (juce::ValueTree masterTree, const juce::Identifier& property, const juce::String& text,
                    const juce::String& missingText, juce::UndoManager& undo);

// The unit tree of that name; a missing one is made and appended to the master tree, through
// `undo` (a new unit's step) or outside the history when it is null (a rebuild adds no step).
juce::ValueTree unitTreeFor (juce::ValueTree masterTree, const juce::Identifier& name, juce::UndoManager* undo);

// A duplicate's tree: a copy of `source` named `name`, made before it is attached anywhere (the
// copy itself is no undo step); a kept tree of that name (left by a deleted unit) is removed
// first. Removing and attaching go through the undo manager.
juce::ValueTree attachCopy (juce::ValueTree masterTree, const juce::ValueTree& source, const juce::Identifier& name,
                            juce::UndoManager& undo);

// A rack's panels in order (anything with a `unitId`).
template <typename Panel>
std::vector<int> idsOf (const std::vector<std::unique_ptr<Panel>>& panels)
{
    std::vector<int> ids;
    ids.reserve (panels.size());
    for (const auto& p : panels)
        ids.push_back (p->unitId);
    return ids;
}

template <typename Panel>
Panel* findById (const std::vector<std::unique_ptr<Panel>>& panels, int unitId)
{
    for (const auto& p : panels)
        if (p->unitId == unitId)
            return p.get();
    return nullptr;
}

// Where the panel of `unitId` stands; the end when there is none.
template <typename Panel>
auto positionOf (std::vector<std::unique_ptr<Panel>>& panels, int unitId)
{
    return std::find_if (panels.begin(), panels.end(), [unitId] (const auto& p) { return p->unitId == unitId; });
}

// The panels as plain pointers of a base class, in order.
template <typename Base, typename Panel>
std::vector<Base*> pointersOf (const std::vector<std::unique_ptr<Panel>>& panels)
{
    std::vector<Base*> out;
    out.reserve (panels.size());
    for (const auto& p : panels)
        out.push_back (p.get());
    return out;
}

// Brings the panels into the order of `ids` (every panel is listed there).
template <typename Panel>
void sortIntoListOrder (std::vector<std::unique_ptr<Panel>>& panels, const std::vector<int>& ids)
{
    const auto rank = [&ids] (const std::unique_ptr<Panel>& p) { return std::find (ids.begin(), ids.end(), p->unitId) - ids.begin(); };
    std::stable_sort (panels.begin(), panels.end(), [&rank] (const auto& a, const auto& b) { return rank (a) < rank (b); });
}

// Swaps the panels of the two ids; false (and nothing changes) when either is not there.
template <typename Panel>
bool swapPanels (std::vector<std::unique_ptr<Panel>>& panels, int firstId, int secondId)
{
    const auto a = positionOf (panels, firstId), b = positionOf (panels, secondId);
    if (a == panels.end() || b == panels.end())
        return false;
    std::iter_swap (a, b);
    return true;
}
} // namespace RackOrder
