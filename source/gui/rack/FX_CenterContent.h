#pragma once

#include "gui/base/VoGuiBase.h"

// What an effect unit panel asks of the lane rack that holds it. The rack implements it;
// panels and their title strips find it among their parents (findOf) and do nothing
// without one.
class FxRackLink
{
public:
    virtual ~FxRackLink() = default;

    // The lane (0, 1, 2) whose units the rack shows.
    virtual int getLane() const = 0;
    // Inserts a copy of the unit right after it.
    virtual void duplicate (int unitId) = 0;
    // Removes the unit from the lane and destroys its panel; its unit tree stays.
    virtual void deleteModule (int unitId) = 0;
    // A unit was dropped on a unit of this lane (targetId) or on the rack (-1): a unit from
    // another lane (sourceLane; -1 when the drag carried none) moves into this lane first,
    // then the two swap places.
    virtual void unitOrderChanged (int sourceLane, int draggedId, int targetId) = 0;

    static FxRackLink* findOf (const juce::Component& c) { return c.findParentComponentOfClass<FxRackLink>(); }
};

// The content of one effect lane: its unit panels and "+" slots in lane order, kept in step
// with the lane's order text. For now it only answers for its lane; the three requests of
// the unit panels do nothing yet.
class FX_CenterContent : public VoGuiBase, public FxRackLink
{
public:
    explicit FX_CenterContent (int laneIndex) : lane (laneIndex) {}

    int getLane() const override { return lane; }
    void duplicate (int /*unitId*/) override {}
    void deleteModule (int /*unitId*/) override {}
    void unitOrderChanged (int /*sourceLane*/, int /*draggedId*/, int /*targetId*/) override {}

private:
    const int lane;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_CenterContent)
};
