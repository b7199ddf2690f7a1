#include "FX_DelayPanelBase.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

namespace
{
const String sensCaptionText ("Ducking Sens"), releaseCaptionText ("Release");
} // namespace

FX_DelayPanelBase::FX_DelayPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                      MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
}

FxPanelControls FX_DelayPanelBase::delayControls (int width, int charInitIndex, bool replaceBoxTooltips)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { &charButton, "o", charInitIndex } };
    c.toggles = {
        { "b", "sync", true, "BPM synced speed", "0010" },
        { "c", "PP", false, "Activates stereo pingpong mode.", "0000" },
        { "d", "Rev", false, "Activates reverse delay mode.", "0001" },
    };
    c.knobs = {
        { "e", "Time", 0.55, [this] (double x) { return delayTimeText (x, isSynced(), timeData->names); },
          "Sets the delay time." },
        { "f", "Offset", 0.5, offset30Text, "Adjusts the delay time offset.", true },
        { "g", "LR Ofst", 0.5, offset30Text, "Adjusts the delay time offset between left and right.", true },
        { "h", "FB", 0.35, [] (double x) { return floorText (x, 120.0); }, "Sets the feedback level." },
        { "i", "HP", 0.0, [] (double x) { return freqText (x, delayHighPass); },
          "Sets the frequency of the highpass filter." },
        { "j", "LP", 0.8, [] (double x) { return freqText (x, delayLowPass); },
          "Sets the frequency of the lowpass filter." },
        { "k", "Gain", 0.5, gain12Text, "Controls the input gain.", true },
        { "l", "Mix", 0.3, percentText, "Adjusts the mix balance." },
    };
    c.boxes = {
        { "m", "S", 0.0, numberText, "Sets the ducker sensitivity",
          replaceBoxTooltips ? "The higher this value, the ducking will occur at a lower threshold level." : "" },
        { "n", "R", 0.5, duckReleaseText, "Sets the ducker release time",
          replaceBoxTooltips ? "Sets the time it takes the ducking signal to return to initial value." : "" },
    };
    return c;
}

void FX_DelayPanelBase::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    getToggle (syncToggle).onClick = [this] { showCharacterSelector(); };
}

void FX_DelayPanelBase::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    showCharacterSelector();
}

void FX_DelayPanelBase::showCharacterSelector()
{
    charButton.setVisible (isSynced() && (isPowerOn() || ! characterHiddenWhileOff));
}

//==============================================================================
FX_DelayPanelBase::Section FX_DelayPanelBase::layOutSection (Rectangle<int> area) const
{
    Section s;
    const auto parts = FxLayout::takeKnobSection (area, colours->knobRowHeight, 4, stripGap, stripHeight);
    const auto& strip = parts.strip;
    s.duckArea = parts.rest;
    for (size_t i = 0; i < 4; ++i)
    {
        s.knobs[i] = parts.upper[i];
        s.knobs[4 + i] = parts.lower[i];
    }

    auto inner = strip.withTrimmedTop (1);
    s.sync = inner.removeFromLeft (FxLayout::knobColumnWidth);
    inner.removeFromLeft (1);
    s.charColumn = inner.removeFromLeft (FxLayout::knobColumnWidth);
    inner.removeFromLeft (1);
    s.pp = inner.removeFromLeft (FxLayout::knobColumnWidth);
    inner.removeFromLeft (1);
    s.rev = inner;
    s.charButton = { s.charColumn.getX() + 3, strip.getY() + 4, jmax (0, s.charColumn.getWidth() - 6),
                     jmax (0, inner.getHeight() - 6) };

    s.duckBoxes = FxLayout::boxPair (s.duckArea.toFloat().reduced (1.0f), duckBoxTrim);
    return s;
}

FX_DelayPanelBase::Section FX_DelayPanelBase::placeSection (Rectangle<int> area)
{
    const auto s = layOutSection (area);
    for (int k = 0; k < numDelayKnobs; ++k)
        getKnob (k).setBounds (s.knobs[(size_t) k]);
    getToggle (syncToggle).setBounds (s.sync);
    getToggle (ppToggle).setBounds (s.pp);
    getToggle (revToggle).setBounds (s.rev);
    charButton.setBounds (s.charButton);
    placeBoxPair (s.duckBoxes, { sensBox, releaseBox }, { sensCaptionText, releaseCaptionText });
    return s;
}

Path FX_DelayPanelBase::duckBacking (const Section& s) const
{
    const auto r = s.duckArea.toFloat();
    const float corner = colours->unitCorner;
    Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, true, true, false, false);
    return p;
}

std::optional<FX_DelayPanelBase::BesideColumn> FX_DelayPanelBase::placeSectionBesideColumn()
{
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return std::nullopt;
    const auto split = FxLayout::splitRightColumn (workArea(), columnWidth);
    return BesideColumn { placeSection (split.left), split.separator, split.content };
}

void FX_DelayPanelBase::setBacking (const BesideColumn& layout, const Path& columnShapes)
{
    auto backing = duckBacking (layout.section);
    backing.addRectangle (layout.separator);
    backing.addPath (columnShapes);
    backing.addRectangle (layout.section.charColumn);
    panelPath.setPath (backing);
}
