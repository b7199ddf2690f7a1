/*
 * Builds the grain delay's panel. Tune, Fine and Grain are appended to the delay table as knobs 8
 * to 10, the pitch position selector goes under "s", and a readout path is drawn in the column.
 * Tune and Fine changes don't redraw at once; they restart the single readout timer, whose
 * callback stops it and redraws. The readout also redraws on resize and power changes, and 300 ms
 * after enabling while the panel shows.
 */
#include "FX_GrnDlPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_GrnDlPnl::FX_GrnDlPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DelayPanelBase (id, title, tree, undo, hub)
{
    auto table = delayControls (width, -1, false);
    // Restarting the same timer id on each change pushes the redraw back, so a burst of changes
    // ends in one redraw 10 ms after the last.
    const auto followPitch = [this] { startTimer (readoutTimer, readoutFollowMs); };
    table.knobs.push_back ({ .letter = "p", .caption = "Tune", .defaultValue = 0.5, .text = tuneText,
                             .tooltip = "Shifts the pitch of the delayed signal +/- 24st.", .bipolar = true,
                             .step = tuneStep, .onChange = followPitch });
    table.knobs.push_back ({ .letter = "q", .caption = "Fine", .defaultValue = 0.5, .text = fineText,
                             .tooltip = "Shifts the pitch of the delayed signal +/- 50cents.", .bipolar = true,
                             .onChange = followPitch });
    table.knobs.push_back ({ .letter = "r", .caption = "Grain", .defaultValue = 0.6, .text = grainText,
                             .tooltip = "Sets the grain length." });
    table.selectors.push_back ({ .selector = &pitchPosition, .letter = "s", .initIndex = 0 });
    buildControls (std::move (table));

    addAndMakeVisible (readoutPath);
    readoutPath.setFill (Colour (captionColour));
    // The readout ignores the mouse, so clicks pass through to whatever lies under it.
    readoutPath.setInterceptsMouseClicks (false, false);
}

FX_GrnDlPnl::~FX_GrnDlPnl()
{
    // The timer is stopped here, before the members are destroyed, so no callback draws into a
    // readoutPath that is going away.
    stopTimer (readoutTimer);
}

void FX_GrnDlPnl::pwrStateChanged()
{
    FX_DelayPanelBase::pwrStateChanged();
    updatePtchDisp();
    readoutPath.setVisible (isPowerOn());
}

void FX_GrnDlPnl::timerCallback (int timerId)
{
    // Stopping first makes each start a single redraw rather than a repeating one.
    stopTimer (timerId);
    updatePtchDisp();
}

void FX_GrnDlPnl::enablementChanged()
{
    // A panel that isn't showing starts no timer.
    if (VoGuiTiming::isShowing (*this))
        startTimer (readoutTimer, readoutAfterEnablingMs);
}

void FX_GrnDlPnl::updatePtchDisp()
{
    Path text;
    // The text is outlined at 22 pt, centred in readoutArea. The area is empty until resized()
    // first sets it.
    FxLayout::addTextOutline (text, pitchReadoutText (getKnob (tuneKnob).knob.getValue(), getKnob (fineKnob).knob.getValue()),
                              "Regular", 22.0f, readoutArea, Justification::centred);
    readoutPath.setPath (text);
}

void FX_GrnDlPnl::resized()
{
    const auto layout = placeSectionBesideColumn();
    if (! layout)
        return;

    auto pitch = layout->column;
    placeColumnRows (pitch, tuneKnob, fineKnob, grainKnob, pitchPosition);

    // Above the rows, less a gap of 5.
    readoutArea = pitch.withTrimmedBottom (5).toFloat();
    Path readoutBacking;
    readoutBacking.addRoundedRectangle (readoutArea, colours->unitCorner);
    setBacking (*layout, readoutBacking);

    // Redrawn here because the text is centred in readoutArea, which has just moved.
    updatePtchDisp();
}
