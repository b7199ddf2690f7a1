#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <set>

// Which unit trees (children of the master tree, by name) an undo or redo changed. The editor
// records the undo manager's calls through it and, when it refreshes the racks after them,
// refreshes only the panels whose trees changed: the others show what their trees hold.
// Message thread only.
class VoUndoChanges : private juce::ValueTree::Listener
{
public:
    explicit VoUndoChanges (juce::ValueTree masterTree);
    ~VoUndoChanges() override;

    // Runs `undoOrRedo`, noting every unit tree it changes, adds or removes.
    void record (const std::function<void()>& undoOrRedo);

    // Whether the unit tree of that name changed since the last clear().
    bool changed (const juce::Identifier& unitTreeName) const { return names.count (unitTreeName) > 0; }
    bool anyChanged() const noexcept { return ! names.empty(); }
    void clear() { names.clear(); }

private:
    void note (const juce::ValueTree& within);
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override { note (tree); }
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override { note (parent); }

    juce::ValueTree master;
    std::set<juce::Identifier> names;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE (VoUndoChanges)
};
