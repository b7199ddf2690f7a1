/*
 * Converts rack order text to a vector of unit ids and back, picks the lowest free instance number
 * for a type, and writes order text and unit trees into the master tree. readIds and textOf are
 * inverses for ids that survive filtering and de-duplication; saveIfChanged, unitTreeFor and
 * attachCopy each change the master tree through the undo manager given to them.
 */
#include "RackOrder.h"

#include "core/StateIO.h"
#include "gui/base/VoGuiBase.h"

#include <array>

using namespace juce;

namespace RackOrder
{
std::vector<int> readIds (const String& orderText, int prefixLength, const std::function<bool (int)>& keep)
{
    StringArray pieces;
    // Everything from prefixLength on is split, so the prefix is never parsed: with prefixLength
    // 3, "FX: 2101  3100" gives the pieces "2101" and "3100", and removeEmptyStrings drops the
    // gaps left by repeated separators.
    pieces.addTokens (orderText.substring (prefixLength), " \t\r\n", {});
    pieces.removeEmptyStrings();

    std::vector<int> ids;
    for (const auto& piece : pieces)
    {
        const int id = vo::state::wholeNumberValue (piece);
        // An empty keep accepts every id; only the first copy of a repeated id is kept, so "FX:
        // 2101 2101 3100" yields {2101, 3100}.
        if ((! keep || keep (id)) && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    return ids;
}

String textOf (const String& prefix, const std::vector<int>& ids)
{
    StringArray texts;
    for (const int id : ids)
        texts.add (String (id));
    return prefix + texts.joinIntoString (" ");
}

int freeInstance (int typeCode, const std::vector<int>& used)
{
    // Indexed directly by instance number, so slots below firstInstance are never set or read.
    std::array<bool, lastInstance + 1> taken {};
    for (const int id : used)
    {
        // Example: id 2105 with typeCode 2 gives 2105 / 1000 == 2 and instance 105, which marks
        // slot 105; id 3105 fails the type check and is ignored.
        const int instance = id - typeCode * 1000;
        if (id / 1000 == typeCode && instance >= firstInstance && instance <= lastInstance)
            taken[(size_t) instance] = true;
    }
    for (int n = firstInstance; n <= lastInstance; ++n)
        if (! taken[(size_t) n])
            return n;
    return -1;
}

bool saveIfChanged (ValueTree masterTree, const Identifier& property, const String& text, const String& missingText,
                    UndoManager& undo)
{
    // Equal text makes no undo step at all; with an absent property, missingText stands in for the
    // stored value.
    if (masterTree.getProperty (property, missingText).toString() == text)
        return false;
    undo.beginNewTransaction();
    masterTree.setProperty (property, text, &undo);
    return true;
}

ValueTree unitTreeFor (ValueTree masterTree, const Identifier& name, UndoManager* undo)
{
    auto tree = masterTree.getChildWithName (name);
    if (! tree.isValid())
    {
        tree = ValueTree (name);
        masterTree.appendChild (tree, undo);
    }
    return tree;
}

ValueTree attachCopy (ValueTree masterTree, const ValueTree& source, const Identifier& name, UndoManager& undo)
{
    ValueTree copy (name);
    VoGuiBase::syncValueTreeNotifyListeners (source, copy);
    // The stale child goes before the copy is appended, so getChildWithName afterwards finds only
    // the new tree.
    if (auto stale = masterTree.getChildWithName (name); stale.isValid())
        masterTree.removeChild (stale, &undo);
    masterTree.appendChild (copy, &undo);
    return copy;
}
} // namespace RackOrder
