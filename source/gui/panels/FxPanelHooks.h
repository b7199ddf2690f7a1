#pragma once

#include <vector>

// The hooks of the filter, drive, dynamics and utility panels (types 24 to 51), one row per
// panel: the power rule (what pwrStateChanged shows or enables by the power, member by member,
// in order), whether undoRedoTrigged refreshes the panel's displays after that rule, and how
// many knobs of its list the macro hook visits.
//
// FX_EffectPanelBase runs the row of its unit's type, if the table has one (the modulation
// panels keep the frame's own rule):
// - pwrStateChanged() reads the power once and applies the row's steps in order, each to every
//   member of its kind (FX_EffectPanelBase::membersOf); it writes nothing, so it can run any
//   number of times;
// - undoRedoTrigged() runs pwrStateChanged() (a panel's override included) and then, when the
//   row says so, the panel's refreshAfterUndo() (its displays take the restored values);
// - checkMacroAssignState() visits the slots of the first knobsVisited knobs of the list.
//
// Adding a panel: write its row below (rows in type order), hand the frame its display, drawn
// curve or trigger button (FX_EffectPanelBase::setHookMember) in the constructor, override
// refreshAfterUndo() if the row asks for it, and put whatever the row cannot say (a member
// switched by something besides the power) in the panel's own pwrStateChanged after the base's.
// The table's test walks every row.
namespace FxPanelHooks
{
// What a step switches. The frame builds the selectors, the caption drawable, the number
// boxes, the toggles and the knobs of every panel; a display, a drawn curve and a trigger
// button are the panel's own, handed to the frame.
enum class Member
{
    selectors, // every mode selector of the panel
    caption,   // the caption drawable (empty on a panel that draws no caption)
    display,
    curve,
    boxes,   // every number box
    toggles, // every toggle
    trigger,
    knobs // every knob of the list
};

// visible = power, or enabled = power.
enum class Effect
{
    shown,
    enabled
};

struct Step
{
    Member member;
    Effect effect;
};

struct Row
{
    int type;
    const char* panel;
    std::vector<Step> power; // in order
    bool refreshAfterUndo;   // undoRedoTrigged refreshes the panel's displays after the rule
    int knobsVisited;        // the first knobs of the list whose slots mark macros
};

// Every row, in type order.
const std::vector<Row>& table();
// The row of a type, or nullptr.
const Row* rowFor (int typeCode);

const char* nameOf (Member);
} // namespace FxPanelHooks
