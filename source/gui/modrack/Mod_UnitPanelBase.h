#pragma once

#include "gui/rack/RackPanelBase.h"

#include <vector>

// Base of every modulation-source panel in the modulation rack. On the unit panel frame it
// adds the numbered title (the source's name and its number, instance - 99), the strip's
// buttons, the forwarding of duplicate and delete to the rack content, and reordering by
// dropping one source's title strip onto another.
//
// Displays: a panel registers its displays (addDisplay); they run only while the unit is
// powered and unfolded. After each of the panel's own steps that may enable them (the power
// click, the power step 300 ms after construction, an undo or redo, a fold) the base holds
// every display disabled while the unit is off or folded, whatever the panel's step did.
class Mod_UnitPanelBase : public RackPanelBase
{
public:
    // A panel applies its power state this long after it is built.
    static constexpr int powerStepDelayMs = 300;
    // After a fold, the rack's order text is written this long after (only when it changed).
    static constexpr int foldSaveDelayMs = 50;

    Mod_UnitPanelBase (int unitId, const juce::String& name, const juce::ValueTree& unitTree, juce::UndoManager&,
                       MasterData&);
    ~Mod_UnitPanelBase() override;

    // The number a source shows after its name: instance - 99 (unit 10100 is number 1).
    static int numberOf (int unitId) noexcept { return unitId % 1000 - 99; }
    // The source id that a modulation unit's reorder drag carries: its description is the
    // plain text of the id's digits followed by "_panel". 0 for any other description (an
    // effect unit's list, a source's "MA" assignment drag).
    static int draggedSourceId (const juce::var& description);

    void duplicate() override;
    // Another source's reorder drag: not its own, no effect unit's, no assignment drag.
    bool canAcceptDragSrc (const SourceDetails&) override;
    // The dropped source and this one swap places in the rack; a source that is not in the
    // rack changes nothing.
    void unitPaelIsDropped (const SourceDetails&) override;
    juce::String getDragSrcIdStr() override;
    void deleteThisModule() override;

    // Whether the panel's full-size editor is open (true in the base).
    virtual bool isAdvPnlActive();

    // What the rack and the editor call: the panel's own step, then its displays follow the
    // power and the fold.
    void applyPowerState();
    void refreshAfterUndoRedo();

    // A display of the panel: enabled only while the unit is powered and unfolded.
    void addDisplay (juce::Component& display);
    // The unit is powered ("a" on) and unfolded ("z" off).
    bool displaysMayRun() const;
    // Disables every display while the unit is off or folded, enables it otherwise.
    void syncDisplays();

private:
    std::vector<juce::Component::SafePointer<juce::Component>> displays;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_UnitPanelBase)
};
