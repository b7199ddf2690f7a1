/*
 * Builds the tape stop panel on the buffer base with trigger letter "d": one sync toggle and one
 * Time knob, wrapped by withTrigger. resized stacks from the bottom the centred knob, a gap and
 * the sync strip. It gives the rest of the area to the trigger inside a stroked outline.
 */
#include "FX_TapeStpPnl.h"

#include "BufferReverbTexts.h"

using namespace juce;

namespace
{
constexpr int knobWidth = 56, stripGap = 6, stripHeight = 25, stripInset = 3;
constexpr int triggerInset = 2, triggerTop = 12, triggerHeightLoss = 24;
} // namespace

FX_TapeStpPnl::FX_TapeStpPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_BufferPanelBase (id, title, tree, undo, hub, "d")
{
    FxPanelControls c;
    c.width = width;
    c.toggles = { { .letter = "b", .text = "sync", .defaultOn = true,
                    .tooltip = "BPM synced speed", .cornerFlags = "0011", .keptByInitialize = true } };
    c.knobs = { { .letter = "c", .caption = "Time", .defaultValue = 0.5,
                  .text = [this] (double x) { return vo::fxtext::tapeStopTimeText (x, isSynced(), timeData->names); },
                  .tooltip = "Sets the amout of time until tape reel stops." } };
    buildControls (withTrigger (std::move (c)));
    showTrigger ({});
}

void FX_TapeStpPnl::resized()
{
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return;

    // The work area less its top pixel; from the bottom the knob row, a gap and the sync strip.
    auto area = workArea();
    area.removeFromTop (1);
    const int top = area.getY(), w = area.getWidth();
    const auto row = area.removeFromBottom (colours->knobRowHeight);
    // The knob is knobWidth wide and centred: in a work area 80 wide it starts at x + 40 - 28 = x
    // + 12.
    getKnob (timeKnob).setBounds (area.getX() + w / 2 - knobWidth / 2, row.getY(), knobWidth, row.getHeight());
    area.removeFromBottom (stripGap);
    const auto strip = area.removeFromBottom (stripHeight);
    getToggle (syncToggle).setBounds (strip.withTrimmedTop (stripInset));

    // What remains is the trigger's area, from a pixel lower, outlined with its top corners rounded.
    const auto t = area.toFloat().translated (0.0f, 1.0f);
    const float corner = colours->unitCorner;
    Path outline;
    outline.addRoundedRectangle (t.getX(), t.getY(), t.getWidth(), t.getHeight(), corner, corner, true, true, false,
                                 false);
    Path stroke;
    // Stroking turns the panel path into a 1-pixel outline instead of a filled backing.
    PathStrokeType (1.0f).createStrokedPath (stroke, outline);
    panelPath.setPath (stroke);
    // The trigger sits 2 in from each side and 13 below the trimmed area's top, and is 24 shorter
    // than what remains. A remainder 100 high gives a trigger 76 high, and jmax keeps small panels
    // from negative sizes.
    trigger.setBounds (area.getX() + triggerInset, top + triggerTop + 1, jmax (0, w - 2 * triggerInset),
                       jmax (0, area.getHeight() - triggerHeightLoss));
}
