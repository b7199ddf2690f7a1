#pragma once

// Checks that every effect panel's tests make: a unit added to a lane through its rack holds
// the panel's defaults and goes again in two undo steps; a folded panel keeps its controls
// where they were and a squeezed one gives no child a negative size; and the display curve an
// engine publishes for a filter display.
#include "EffectPanelTestRig.h"
#include "LanesTestRig.h"

#include <array>

namespace vo::test
{
// A unit of `type` added at the front of lane 0 (id type x 1000 + 100, written to the order
// text): the panel the rack built, its unit tree holding `expected` and empty slots for
// `knobLetters`. Null, with a failure, when the rack built none.
inline FX_UnitPanelBase* addUnitToLane0 (LanesRig& rig, int type, const std::vector<Expected>& expected,
                                         const char* knobLetters)
{
    const int id = rig.rack (0).addUnit (type, 0);
    EXPECT_EQ (id, type * 1000 + 100);
    EXPECT_TRUE (rig.orderBecomes (0, "FX:" + juce::String (id)));
    auto* panel = rig.rack (0).findPanel (id);
    EXPECT_NE (panel, nullptr);
    const auto tree = rig.tree().getChildWithName ("F" + juce::String (id));
    EXPECT_TRUE (holds (tree, expected));
    EXPECT_TRUE (slotsClearOf (tree, knobLetters));
    return panel;
}

// The add's first Undo takes the unit out of lane 0, its panel with it, and the second its tree;
// nothing is left to undo.
inline void expectAddUndoneInTwoSteps (LanesRig& rig, int id)
{
    rig.undoStep();
    EXPECT_EQ (rig.order (0), "FX:");
    EXPECT_TRUE (rig.rack (0).getUnitPanels().empty());
    rig.undoStep();
    EXPECT_FALSE (rig.tree().getChildWithName ("F" + juce::String (id)).isValid());
    EXPECT_FALSE (rig.undo().canUndo());
}

// Folded and narrowed to its strip, the panel leaves its controls where they were (`control`
// among them); unfolded and squeezed to tiny sizes, no child (nor a child's child) gets a
// negative size. The panel is left unfolded at `size`.
inline void expectFoldKeepsAndSqueezeNeverNegative (RackPanelBase& panel, juce::Component& control, juce::Point<int> size)
{
    panel.setSize (size.x, size.y);
    const auto placed = control.getBounds();
    panel.foldButton.setToggleState (true, juce::dontSendNotification);
    panel.setSize (24, size.y);
    EXPECT_EQ (control.getBounds(), placed) << "folded";
    panel.foldButton.setToggleState (false, juce::dontSendNotification);
    for (const auto& squeezed : { juce::Point<int> (30, 20), juce::Point<int> (100, 60), juce::Point<int> (0, 0),
                                  juce::Point<int> (size.x, size.y / 2) })
    {
        panel.setSize (squeezed.x, squeezed.y);
        for (auto* child : panel.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << squeezed.toString();
            EXPECT_GE (child->getHeight(), 0) << squeezed.toString();
            for (auto* grandChild : child->getChildren())
            {
                EXPECT_GE (grandChild->getWidth(), 0) << squeezed.toString();
                EXPECT_GE (grandChild->getHeight(), 0) << squeezed.toString();
            }
        }
    }
    panel.setSize (size.x, size.y);
}

// Publishes a display biquad for the unit as its engine does: the coefficients, then the flag.
inline void publishCurve (MasterData& md, int unitId, std::array<float, 6> coefficients)
{
    md.filterCoefMap.obtain (unitId).write (coefficients.data(), 6);
    md.fxDispSigMap.set (unitId * 100 + 50, 1.0f);
}
} // namespace vo::test
