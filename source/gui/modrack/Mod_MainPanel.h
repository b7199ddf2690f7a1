#pragma once

#include "Mod_CenterContent.h"

#include "gui/rack/RackViewBase.h"

class MasterData;
class VoUndoChanges;
class RackPanelBase;

// The modulation rack view: the rack content (the source panels and their "+" slots) in a
// horizontally scrolling viewport, laid out as the lanes are (the rack view they share), its
// scroll position kept in "Z_l". The editor reaches the rack through it: a rebuild after a
// state or preset load, the refresh after an undo or redo, and scrolling to a source.
class Mod_MainPanel : public RackViewBase
{
public:
    static const juce::Identifier viewPositionProperty; // "Z_l"

    Mod_MainPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree, juce::UndoManager&, MasterData&);
    ~Mod_MainPanel() override;

    // The model was replaced (a state or preset load): the rack is rebuilt from its order text,
    // shows the stored view position again and binds each panel anew (presetChanged).
    void rebuildFromModel();
    // After an undo or redo: the rack re-syncs with its order text and tells each panel whose
    // tree the undo or redo changed (every panel without `changes`).
    void undoRedoRefresh (const VoUndoChanges* changes = nullptr);
    // Scrolls the rack so that the panel of this source is visible; the second output of a
    // 2-D LFO or an XY pad (types 12, 16) shows its source's panel.
    void trigAutoScrl (int unitId);

    // The rack's panels in rack order (the macro strip asks each which macros it uses).
    std::vector<RackPanelBase*> getUnitPanels() const { return getRackPanels(); }
    // The panel of a source; nullptr when the rack shows none.
    Mod_UnitPanelBase* findPanel (int unitId) const { return content.findPanel (unitId); }

    Mod_CenterContent& getContent() noexcept { return content; }

private:
    std::vector<RackPanelBase*> getRackPanels() const override;
    std::vector<AddComp*> getRackSlots() const override;

    Mod_CenterContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MainPanel)
};
