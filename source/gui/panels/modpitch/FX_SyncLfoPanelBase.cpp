/*
 * Supplies the shared parts of the LFO panels. syncLfoControls starts the control table with the
 * wave selector and the sync toggle. rateKnobDef builds a Rate knob whose text asks isSynced()
 * each time it is formatted. layOutSyncRow places six knobs, the toggle and the wave selector,
 * then shapes the body plate, and resized() adds the filter box pair into the returned grid.
 */
#include "FX_SyncLfoPanelBase.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;

FX_SyncLfoPanelBase::FX_SyncLfoPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                          MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
}

FxPanelControls FX_SyncLfoPanelBase::syncLfoControls (const String& syncLetter)
{
    FxPanelControls c;
    c.width = width;
    // The wave is always bound to "b"; only the sync toggle's letter is passed in.
    c.selectors = { { .selector = &wave, .letter = "b", .initIndex = SinTriBtn::sine, .hiddenWhenOff = true } };
    c.toggles = { { .letter = syncLetter, .text = "sync", .defaultOn = false,
                    .tooltip = "BPM synced speed", .cornerFlags = "0010" } };
    return c;
}

FxKnobDef FX_SyncLfoPanelBase::rateKnobDef (const String& letter, double defaultValue, double hiHz)
{
    return { .letter = letter, .caption = "Rate", .defaultValue = defaultValue,
             .text = [this, hiHz] (double x) { return vo::fxtext::syncedRateText (x, isSynced(), 0.05, hiHz, timeData->names); },
             .tooltip = "Sets the modulation speed." };
}

void FX_SyncLfoPanelBase::resized()
{
    if (const auto grid = layOutSyncRow())
        placeBoxPair (*grid, 0, 1);
}

std::optional<FxLayout::FrameGrid> FX_SyncLfoPanelBase::layOutSyncRow()
{
    auto grid = layOutFrame (3);
    // A folded panel yields no grid. The empty optional is returned so that callers skip their
    // top-box content too.
    if (! grid)
        return grid;
    placeKnobs (*grid, { 0, 1, 2 }, { 3, 4, 5 });

    // The row splits into the toggle, at syncToggleWidth, and the plate beside it. The wave
    // selector sits 1 pixel inside the plate.
    const auto row = FxLayout::splitSelectorRow (*grid, syncToggleWidth);
    getToggle (syncToggle).setBounds (row.toggle);
    wave.setBounds (row.plate.reduced (1));

    const float corner = colours->unitCorner;
    const auto plate = row.plate.toFloat();
    auto body = FxLayout::topBoxPlate (*grid, corner);
    // The last flag rounds only the plate's bottom-right corner, its outer corner at the row's
    // right end. It is added to the top box's path so both fill as one shape.
    body.addRoundedRectangle (plate.getX(), plate.getY(), plate.getWidth(), plate.getHeight(), corner, corner, false,
                              false, false, true);
    panelPath.setPath (body);
    return grid;
}
