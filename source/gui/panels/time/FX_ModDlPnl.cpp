#include "FX_ModDlPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_ModDlPnl::FX_ModDlPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DelayPanelBase (id, title, tree, undo, hub)
{
    auto table = delayControls (width, -1, false);
    table.knobs.push_back ({ "p", "Rate", 0.3,
                             [this] (double x) { return modRateText (x, isRateSynced(), timeData->names); },
                             "Sets the modulation speed." });
    table.knobs.push_back ({ "q", "Depth", 0.5, percentText, "Sets the modulation depth." });
    table.knobs.push_back ({ "r", "Stereo", 0.0, percentText, "Sets the stereo width." });
    table.toggles.push_back ({ "t", "sync", false, "BPM synced speed.", "0010" });
    table.selectors.push_back ({ &modTarget, "s", 0 });
    table.selectors.push_back ({ &wave, "u", SinTriBtn::sine });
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
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return;

    const auto work = workArea();
    const auto column = FxLayout::splitRightColumn (work, rightColumnWidth);
    const auto s = placeSection (column.left);

    auto lfo = column.content;
    const auto rows = FxLayout::takeKnobRows (lfo, colours->knobRowHeight);
    const auto lower = FxLayout::columns (rows.lower, 2);
    const auto upper = FxLayout::columns (rows.upper, 2);
    getKnob (stereoKnob).setBounds (lower[0]);
    modTarget.setBounds (lower[1].getX() + 2, lower[1].getY() + 8, jmax (0, lower[1].getWidth() - 4),
                         jmax (0, lower[1].getHeight() - 16));
    getKnob (rateKnob).setBounds (upper[0]);
    getKnob (depthKnob).setBounds (upper[1]);

    lfo.removeFromBottom (stripGap);
    auto strip = lfo.removeFromBottom (stripHeight).withTrimmedTop (1);
    getToggle (rateSyncToggle).setBounds (strip.removeFromLeft (FxLayout::knobColumnWidth));
    strip.removeFromLeft (1);
    const auto waveCell = strip;
    wave.setBounds (waveCell.reduced (1));
    const auto top = lfo; // what the rows and the strip leave at the top of the column

    Path heading;
    FxLayout::addTextOutline (heading, "MODULATION", "Regular", 14.0f, top.toFloat(), Justification::centred);
    modCaptionPath.setPath (heading);

    const float corner = colours->unitCorner;
    auto backing = duckBacking (s);
    backing.addRectangle (column.separator);
    backing.addRoundedRectangle ((float) top.getX(), (float) top.getY(), (float) top.getWidth(), (float) top.getHeight(),
                                 corner, corner, true, true, false, false);
    backing.addRoundedRectangle ((float) waveCell.getX(), (float) waveCell.getY(), (float) waveCell.getWidth(),
                                 (float) waveCell.getHeight(), corner, corner, false, false, true, true);
    backing.addRectangle (s.charColumn);
    panelPath.setPath (backing);
}
