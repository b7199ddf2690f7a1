/*
 * Builds the modulated delay's panel. Rate, Depth and Stereo are appended as knobs 8 to 10, a
 * second sync toggle goes after Rev, and the target and wave selectors follow the delay's
 * character selector. resized() fills the right column from the bottom up: the knob rows, the
 * rate's strip, then the heading. The Rate text reads its own toggle whenever it is drawn, so a
 * click on it changes the text with nothing else to update.
 */
#include "FX_ModDlPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_ModDlPnl::FX_ModDlPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DelayPanelBase (id, title, tree, undo, hub)
{
    auto table = delayControls (width, -1, false);
    table.knobs.push_back ({ .letter = "p", .caption = "Rate", .defaultValue = 0.3,
                             .text = [this] (double x) { return modRateText (x, isRateSynced(), timeData->names); },
                             .tooltip = "Sets the modulation speed." });
    table.knobs.push_back ({ .letter = "q", .caption = "Depth", .defaultValue = 0.5, .text = percentText,
                             .tooltip = "Sets the modulation depth." });
    table.knobs.push_back ({ .letter = "r", .caption = "Stereo", .defaultValue = 0.0, .text = percentText,
                             .tooltip = "Sets the stereo width." });
    // This toggle follows sync, PP and Rev, so its index is revToggle + 1, which rateSyncToggle
    // names. No toggle may be pushed before it.
    table.toggles.push_back ({ .letter = "t", .text = "sync", .defaultOn = false,
                               .tooltip = "BPM synced speed.", .cornerFlags = "0010" });
    table.selectors.push_back ({ .selector = &modTarget, .letter = "s", .initIndex = 0 });
    // The initIndex values are what initialize() selects: target index 0 and the sine wave.
    table.selectors.push_back ({ .selector = &wave, .letter = "u", .initIndex = SinTriBtn::sine });
    buildControls (std::move (table));

    addAndMakeVisible (modCaptionPath);
    modCaptionPath.setFill (Colour (captionColour));
    modCaptionPath.setInterceptsMouseClicks (false, false);
}

bool FX_ModDlPnl::isRateSynced() const
{
    return getToggle (rateSyncToggle).getToggleState();
}

void FX_ModDlPnl::pwrStateChanged()
{
    FX_DelayPanelBase::pwrStateChanged();
    modCaptionPath.setVisible (isPowerOn());
}

void FX_ModDlPnl::resized()
{
    const auto layout = placeSectionBesideColumn();
    if (! layout)
        return;

    auto lfo = layout->column;
    placeColumnRows (lfo, rateKnob, depthKnob, stereoKnob, modTarget);

    // The rate's strip above the rows (as the delay's), the heading's area above it.
    lfo.removeFromBottom (stripGap);
    auto strip = lfo.removeFromBottom (stripHeight).withTrimmedTop (1);
    getToggle (rateSyncToggle).setBounds (strip.removeFromLeft (FxLayout::knobColumnWidth));
    strip.removeFromLeft (1);
    // waveCell keeps the full cell for the backing, while the button itself sits 1 pixel inside
    // it.
    const auto waveCell = strip.toFloat();
    wave.setBounds (strip.reduced (1));
    // Whatever remains of the column above the strip is the heading's area.
    const auto top = lfo.toFloat();

    Path heading;
    FxLayout::addTextOutline (heading, "MODULATION", "Regular", 14.0f, top, Justification::centred);
    modCaptionPath.setPath (heading);

    const float corner = colours->unitCorner;
    Path columnBacking;
    // The heading's backing rounds its two top corners, and the wave cell's backing rounds its two
    // bottom corners.
    columnBacking.addRoundedRectangle (top.getX(), top.getY(), top.getWidth(), top.getHeight(), corner, corner, true, true,
                                       false, false);
    columnBacking.addRoundedRectangle (waveCell.getX(), waveCell.getY(), waveCell.getWidth(), waveCell.getHeight(), corner,
                                       corner, false, false, true, true);
    setBacking (*layout, columnBacking);
}
