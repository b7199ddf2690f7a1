#include "VoUndoChanges.h"

using namespace juce;

VoUndoChanges::VoUndoChanges (ValueTree masterTree) : master (std::move (masterTree)) {}

VoUndoChanges::~VoUndoChanges()
{
    if (listening)
        master.removeListener (this);
}

void VoUndoChanges::record (const std::function<void()>& undoOrRedo)
{
    // Listening only while the undo manager acts: the edits between cost nothing here.
    master.addListener (this);
    listening = true;
    undoOrRedo();
    master.removeListener (this);
    listening = false;
}

void VoUndoChanges::note (const ValueTree& within)
{
    // Up to the child of the master tree that holds the change; a change of the master
    // tree's own properties (order texts, view state) is no unit's.
    ValueTree t = within;
    for (auto parent = t.getParent(); parent.isValid() && parent != master; parent = parent.getParent())
        t = parent;
    if (t.getParent() == master)
        names.insert (t.getType());
}

void VoUndoChanges::valueTreeChildAdded (ValueTree& parent, ValueTree& child)
{
    note (parent == master ? child : parent);
}

void VoUndoChanges::valueTreeChildRemoved (ValueTree& parent, ValueTree& child, int)
{
    // A removed child has no parent any more: a unit tree itself is named directly.
    if (parent == master)
        names.insert (child.getType());
    else
        note (parent);
}
