/*
 * Gives one lane a scrolling view over its rack content, with the scroll position stored under a
 * per-lane property. On every resize it hands the content the view's slot width and redraws a
 * translucent rounded drop indicator over the whole view. The indicator stays hidden until the
 * rack asks for it during a drag.
 */
#include "FX_BandMainPanel.h"

using namespace juce;

namespace
{
constexpr float dropIndicatorAlpha = 0.2f;
constexpr float dropIndicatorCorner = 2.0f;
} // namespace

FX_BandMainPanel::FX_BandMainPanel (int laneIndex, AudioProcessorValueTreeState& params, ValueTree tree,
                                    UndoManager& undo, MasterData& hub)
    : RackViewBase (tree, viewPositionProperty (laneIndex)),
      rack (laneIndex, *this, params, tree, undo, hub)
{
    attachContent (rack);
    dropIndicator.setFill (Colours::white.withAlpha (dropIndicatorAlpha));
    // Added hidden; only showDropIndicator makes it visible.
    addChildComponent (dropIndicator);
}

FX_BandMainPanel::~FX_BandMainPanel() = default;

Identifier FX_BandMainPanel::viewPositionProperty (int laneIndex)
{
    // 'm' plus the clamped lane gives "z_m", "z_n" or "z_o" for lanes 0, 1 and 2; any other index
    // falls back to the nearest of these.
    return "z_" + String::charToString ((juce_wchar) ('m' + jlimit (0, 2, laneIndex)));
}

std::vector<RackPanelBase*> FX_BandMainPanel::getRackPanels() const
{
    return RackOrder::pointersOf<RackPanelBase> (rack.getUnitPanels());
}

std::vector<AddComp*> FX_BandMainPanel::getRackSlots() const
{
    return RackOrder::pointersOf<AddComp> (rack.getAddSlots());
}

void FX_BandMainPanel::resized()
{
    RackViewBase::resized();
    // Read after the base has laid out the viewport, so the slot width reflects the new size.
    rack.slotWidth = getSlotWidth();

    Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), dropIndicatorCorner);
    dropIndicator.setPath (shape);
    dropIndicator.setBounds (getLocalBounds());
}

void FX_BandMainPanel::showDropIndicator (bool show)
{
    dropIndicator.setVisible (show);
}
