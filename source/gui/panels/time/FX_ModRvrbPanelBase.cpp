/*
 * Shared setup for the modulated reverb panels. buildModReverb takes the reverb table with the
 * caller's rate knob and a ModDep knob, sets the caller's toggles, builds the controls and adds
 * the position selector. The selector is bound under "m" in setAttaches, set to pre by
 * initialize() and enabled with the power. resized() places the reverb block on the left and the
 * two knobs at the bottom of a right column, leaving the space above them to placeAboveKnobs.
 */
#include "FX_ModRvrbPanelBase.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;

FX_ModRvrbPanelBase::FX_ModRvrbPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                          MasterData& hub)
    : FX_ReverbPanelBase (id, title, tree, undo, hub)
{
}

void FX_ModRvrbPanelBase::buildModReverb (const FxKnobDef& rate, const String& depthTooltip,
                                          std::vector<FxToggleDef> toggleDefs)
{
    // Of the ModDep knob only the tooltip varies by panel; its letter "i", default 0.3 and percent
    // text are fixed here.
    auto c = reverbControls (width, { rate, { .letter = "i", .caption = "ModDep", .defaultValue = 0.3,
                                              .text = vo::fxtext::percentText,
                                              .tooltip = depthTooltip } });
    // This replaces the toggles rather than adding to them: any toggles reverbControls put in the
    // table are dropped for the caller's list.
    c.toggles = std::move (toggleDefs);
    buildControls (std::move (c));
    // Over the backing, under the knobs; bound by this panel.
    addAndMakeVisible (position);
    position.toBehind (&getKnob (0));
}

void FX_ModRvrbPanelBase::setAttaches (ValueTree tree)
{
    FX_ReverbPanelBase::setAttaches (tree);
    position.setAttachment (tree, &undoManager, "m");
}

void FX_ModRvrbPanelBase::initialize()
{
    FX_ReverbPanelBase::initialize();
    // The value is set on the hidden slider with an asynchronous notification, so its listeners
    // hear of the reset only after initialize() returns.
    position.hiddenSlider.setValue (ReverbPosButton::pre, sendNotificationAsync);
}

void FX_ModRvrbPanelBase::pwrStateChanged()
{
    FX_ReverbPanelBase::pwrStateChanged();
    position.setEnabled (isPowerOn());
}

void FX_ModRvrbPanelBase::resized()
{
    resizedGlobalItems();
    // A folded panel keeps the title strip from resizedGlobalItems and places nothing else.
    if (foldButton.getToggleState())
        return;

    Path backing, captions;
    const auto split = FxLayout::splitRightColumn (workArea(), columnWidth, columnGap);
    // placeBlock lays out the reverb block and its captions in the left part. blockBacking turns
    // the result into the backing that the separator and the column shapes join.
    backing = blockBacking (placeBlock (split.left, captions));
    backing.addRectangle (split.separator);

    // The two knobs from the bottom, 3 in from the column's inner edge.
    auto column = split.content;
    // The knob width is the normal column width unless the column, less the 3-pixel inset, is
    // narrower. For a 50-pixel column kw is at most 47, and a column under 3 pixels gives 0.
    const int kw = jmin (FxLayout::knobColumnWidth, jmax (0, column.getWidth() - 3));
    const auto rows = FxLayout::takeKnobRows (column, colours->knobRowHeight);
    getKnob (depthKnob).setBounds (rows.lower.getX() + 3, rows.lower.getY(), kw, rows.lower.getHeight());
    getKnob (rateKnob).setBounds (rows.upper.getX() + 3, rows.upper.getY(), kw, rows.upper.getHeight());

    // By now column holds only what lies above the knob rows. placeAboveKnobs fills that space,
    // receiving both paths before they are set.
    placeAboveKnobs (column, backing, captions);
    panelPath.setPath (backing);
    captionPath.setPath (captions);
}

void FX_ModRvrbPanelBase::addCaptionBox (Rectangle<float> box, const String& caption, Path& backing,
                                         Path& captions) const
{
    const float c = colours->unitCorner;
    // Only the box's two top corners are rounded, and the caption is centred in the same box at 12
    // pt.
    backing.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), c, c, true, true, false,
                                 false);
    FxLayout::addTextOutline (captions, caption, "Regular", 12.0f, box, Justification::centred);
}
