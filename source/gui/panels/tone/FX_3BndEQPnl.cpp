/*
 * Three-band EQ panel: six knobs, gain for bands 0..2 and frequency for bands 3..5, plus a display
 * with a published response curve and a draggable handle per band. A knob change records its band,
 * and after the handle timer the display moves that band's handle, unless a drag is under way.
 * Dragging a handle moves it inside its band area through ComponentDragger and the handle's
 * constrainer. Each move that changes its bounds starts the drag timer, whose callback triggers an
 * async update. That update converts the handle position back to the band's gain and frequency and
 * sets both knobs synchronously. The display's gate timer starts after a delay and hands frame
 * timing to gateFrames.
 */
#include "FX_3BndEQPnl.h"

#include "EqCurveCommon.h"

#include "gui/panels/FxDisplayPoll.h"

#include "gui/base/VoTypefaces.h"

#include <cmath>

using namespace juce;

namespace
{
PathStrokeType strokeOf (float thickness)
{
    return PathStrokeType (thickness, PathStrokeType::mitered, PathStrokeType::butt);
}

// A band area's extent less the handle's: 0 or less when the handle does not fit.
int room (int extent)
{
    // Example: an area 120 px wide leaves 120 - size px of travel for the handle's left edge.
    return extent - EqPosComp::size;
}
} // namespace

void MyConstrainer3::checkBounds (Rectangle<int>& bounds, const Rectangle<int>&, const Rectangle<int>&, bool, bool, bool,
                                  bool)
{
    // Empty or inverted bounds pass through unchanged.
    if (! (bounds.getWidth() > 0 && bounds.getHeight() > 0))
        return;
    // Each axis is clamped into the area so the whole handle stays inside. Example: area (0, 0,
    // 100, 80) with size 20 turns x = -5 into 0 and x = 95 into 80. Only the position is changed,
    // never the size.
    const int x = bounds.getX() < area.getX() ? area.getX() : jmin (bounds.getX(), area.getRight() - size);
    const int y = bounds.getY() < area.getY() ? area.getY() : jmin (bounds.getY(), area.getBottom() - size);
    bounds.setPosition (x, y);
}

//==============================================================================
EqPosComp::EqPosComp (int bandIndex) : band (bandIndex)
{
    // The ring and the letter only draw; the handle itself receives the mouse.
    for (auto* d : { &circle, &letter })
    {
        addAndMakeVisible (*d);
        d->setInterceptsMouseClicks (false, false);
    }
    circle.setFill (Colour (bandColour));
    letter.setFill (Colour (bandColour));
}

void EqPosComp::mouseEnter (const MouseEvent&)
{
    // Redraws so the handle switches between a filled disc and a ring as the pointer enters or
    // leaves.
    createPath();
}

void EqPosComp::mouseExit (const MouseEvent&)
{
    createPath();
}

void EqPosComp::mouseDown (const MouseEvent& e)
{
    // A right press starts no drag.
    if (e.mods.isRightButtonDown())
        return;
    // The event is converted to display coordinates before the drag is started.
    if (auto* display = findParentComponentOfClass<EqDispPanel>())
        display->startDrag (*this, e.getEventRelativeTo (display));
}

void EqPosComp::mouseDrag (const MouseEvent& e)
{
    if (auto* display = findParentComponentOfClass<EqDispPanel>())
        display->mouseDrag (e);
}

void EqPosComp::mouseUp (const MouseEvent& e)
{
    if (auto* display = findParentComponentOfClass<EqDispPanel>())
        display->mouseUp (e.getEventRelativeTo (display));
    // Redraws after the drag has ended, so the handle returns to its ring look.
    createPath();
}

void EqPosComp::mouseDoubleClick (const MouseEvent& e)
{
    if (auto* display = findParentComponentOfClass<EqDispPanel>())
        display->mouseDoubleClick (e.getEventRelativeTo (display));
}

void EqPosComp::resized()
{
    const auto local = getLocalBounds().toFloat();
    const float w = local.getWidth(), h = local.getHeight();
    // The letter outline is built only once, on the first resize with a positive size. The band
    // index is clamped to 0..2 to pick one of L, M or H.
    if (letterOutline.isEmpty() && w > 0.0f && h > 0.0f)
    {
        GlyphArrangement glyphs;
        glyphs.addFittedText (VoFont::withHeight ("Medium", 0.85f * h), String::charToString ("LMH"[jlimit (0, 2, band)]),
                              0.0f, 0.0f, w, h, Justification::centred, 1, 0.8f);
        glyphs.createPath (letterOutline);
    }
    if (! letterOutline.isEmpty())
        letterOutline.applyTransform (letterOutline.getTransformToScaleToFit (
            h / 4.0f, h / 4.0f, jmax (0.0f, w - h / 2.0f), jmax (0.0f, h - h / 2.0f), true, Justification::centred));
    createPath();
}

void EqPosComp::createPath()
{
    const auto b = getLocalBounds().toFloat();
    Path ellipse;
    // The ellipse is inset by 1 px so the stroked ring is not clipped at the component's edge.
    ellipse.addEllipse (b.getX() + 1.0f, b.getY() + 1.0f, jmax (0.0f, b.getWidth() - 2.0f), jmax (0.0f, b.getHeight() - 2.0f));
    // While hovered or dragged, the handle is a filled disc with the letter in letterOnColour.
    // Otherwise it is a 1 px ring with the letter in the band colour.
    if (isMouseOverOrDragging())
    {
        circle.setPath (ellipse);
        letter.setFill (Colour (letterOnColour));
    }
    else
    {
        Path ring;
        strokeOf (1.0f).createStrokedPath (ring, ellipse);
        circle.setPath (ring);
        letter.setFill (Colour (bandColour));
    }
    letter.setPath (letterOutline);
}

//==============================================================================
EqDispPanel::EqDispPanel (int id, MasterData& md) : unitId (id), keyBase (id * 100), masterData (md)
{
    // One opacity per grid layer, in the same order as grid.
    const float alphas[] = { 1.0f, 0.23f, 0.2f, 0.26f, 0.35f };
    for (size_t i = 0; i < grid.size(); ++i)
    {
        addAndMakeVisible (grid[i]);
        grid[i].setFill (Colours::white.withAlpha (alphas[i]));
        grid[i].setInterceptsMouseClicks (false, false);
    }
    addAndMakeVisible (curve);
    curve.setFill (Colour (curveColour).withAlpha (curveAlpha));
    curve.setInterceptsMouseClicks (false, false);
    // Reserved up front so later curve reads rarely reallocate.
    curveData.reserve ((size_t) vo::CurveData::maxItems());
    for (int b = 0; b < 3; ++b)
    {
        handles[(size_t) b] = std::make_unique<EqPosComp> (b);
        addAndMakeVisible (*handles[(size_t) b]);
    }
    // The gate timer starts only after gateDelayMs, and only if the display still exists by then.
    VoGuiTiming::callAfterDelayIfAlive (this, gateDelayMs, [this] { startSharedTimer (gateTimer, gateMs); });
}

EqDispPanel::~EqDispPanel()
{
    // Cancels a queued knob write before teardown, so handleAsyncUpdate cannot run on a destroyed
    // display.
    cancelPendingUpdate();
    stopTimer (gateTimer);
    stopTimer (dragTimer);
    animator.stop();
}

float EqDispPanel::yOfDb (float dB, float plotHeight) noexcept
{
    // Maps +12 dB to the top and -12 dB to the bottom. With plotHeight 100, 6 dB gives 25 and 0 dB
    // gives 50.
    return (1.0f - (dB + 12.0f) / 24.0f) * plotHeight;
}

void EqDispPanel::createPath()
{
    const bool published = masterData.fxDispSigMap.get (keyBase + 50) > 0.0f;
    // Draws only when the unit has raised its new-curve flag or a refresh was forced, and only
    // while the display is showing.
    if ((published || forceRefresh) && VoGuiTiming::isShowing (*this))
        drawPublishedCurve();
}

void EqDispPanel::drawPublishedCurve()
{
    forceRefresh = false;
    // If no new curve was flagged, as in a forced refresh, the current list is copied anyway.
    if (! vo::eq::takeNewCurve (masterData, unitId, curveData))
        vo::eq::copyCurve (masterData, unitId, curveData);
    // Plot size is the component size less 2 px, never below 0.
    const float plotWidth = jmax (0.0f, (float) getWidth() - 2.0f), plotHeight = jmax (0.0f, (float) getHeight() - 2.0f);
    curve.setPath (vo::eq::curveOutline (curveData, plotWidth, [plotHeight] (float dB) { return yOfDb (dB, plotHeight); },
                                         4.666667f * plotHeight, 1.5f));
}

void EqDispPanel::placeHandle (int band, double gain, double frequency)
{
    const auto a = bandAreas[(size_t) band];
    // Frequency 0..1 spans the horizontal room from the area's left edge, and gain 1 puts the
    // handle at the top. Example: room 100, frequency 0.5 and gain 0.25 give x = area x + 50 and y
    // = 75.
    const int x = a.getX() + (int) ((float) room (a.getWidth()) * (float) frequency);
    const int y = (int) ((float) room (a.getHeight()) * (float) (1.0 - gain));
    handles[(size_t) band]->setBounds (x, y, EqPosComp::size, EqPosComp::size);
}

void EqDispPanel::createBgImg()
{
    const float x0 = 0.5f, y0 = 0.5f, w1 = jmax (0.0f, (float) getWidth() - 1.0f), h1 = jmax (0.0f, (float) getHeight() - 1.0f);
    Path rows, thin, decades, zero;
    // Row 4 is left out here, because the 0 dB line at mid-height is drawn on its own, thicker, in
    // grid[4].
    for (const int k : { 1, 2, 3, 5, 6, 7 })
        vo::eq::addHorizontalLine (rows, (float) k * h1 / 8.0f, x0, x0 + w1, 0.4f);
    for (const float v : vo::eq::thinGridLines)
        vo::eq::addVerticalLine (thin, x0 + w1 * v / 256.0f, y0, y0 + h1, 0.3f);
    for (const float v : vo::eq::decadeGridLines)
        vo::eq::addVerticalLine (decades, x0 + w1 * v, y0, y0 + h1, 0.6f);
    vo::eq::addHorizontalLine (zero, y0 + 0.5f * h1, x0, x0 + w1, 0.65f);
    grid[1].setPath (rows);
    grid[2].setPath (thin);
    grid[3].setPath (decades);
    grid[4].setPath (zero);
}

//==============================================================================
void EqDispPanel::startDrag (EqPosComp& handle, const MouseEvent& e)
{
    draggedHandle = &handle;
    draggedBand = handle.band;
    // Cleared so that a press without movement writes nothing on release.
    moved = false;
    dragger.startDraggingComponent (&handle, e);
}

void EqDispPanel::mouseDown (const MouseEvent&)
{
    // A press on the display itself, beside the handles.
    draggedHandle = nullptr;
    draggedBand = -1;
}

void EqDispPanel::mouseDrag (const MouseEvent& e)
{
    if (draggedHandle == nullptr)
        return;
    const auto before = draggedHandle->getBounds();
    dragger.dragComponent (draggedHandle, e, &draggedHandle->constrainer);
    // A drag the constrainer held in place changes nothing and writes no knobs.
    if (draggedHandle->getBounds() == before)
        return;
    moved = true;
    // The knob write goes through the drag timer and then an async update, not straight from the
    // mouse event.
    startTimer (dragTimer, dragMs);
}

void EqDispPanel::mouseUp (const MouseEvent&)
{
    // Only a handle that moved writes its place: a click, a double click or a right press
    // leaves the knobs as they are (the handle's whole-pixel place would round them).
    if (moved)
        startTimer (dragTimer, dragMs);
    // draggedBand is kept so that the async update fired by the drag timer still knows which band
    // to write.
    moved = false;
    draggedHandle = nullptr;
}

void EqDispPanel::handleAsyncUpdate()
{
    // Nothing to write before layout or after a press beside the handles.
    if (! (getWidth() > 0 && draggedBand >= 0))
        return;
    auto* owner = findParentComponentOfClass<FX_3BndEQPnl>();
    if (owner == nullptr)
        return;
    const int b = draggedBand;
    const auto h = handles[(size_t) jmin (b, 2)]->getBounds();
    const auto a = bandAreas[(size_t) b];
    // A band area that does not hold the handle has no places to read.
    if (room (a.getWidth()) <= 0 || room (a.getHeight()) <= 0)
        return;
    const double fx = jlimit (0.0, 1.0, (double) jmax (0, h.getX() - a.getX()) / (double) room (a.getWidth()));
    // Measured against the area height less the handle size, which equals the vertical room
    // because the handle is square. Gain is 1 - fy clamped to 0..1. Example: room 100 and the
    // handle 25 px below the top give gain 0.75.
    const double fy = (double) jmax (0, h.getY() - a.getY()) / (double) (a.getHeight() - h.getWidth());
    const double gain = fy < 0.0 ? 1.0 : (fy > 1.0 ? 0.0 : 1.0 - fy);
    // Gains sit at knob indices 0..2 and frequencies at 3..5. Setting them calls knobChanged,
    // whose handle placement is skipped while a drag is under way.
    owner->getKnob (b).knob.setValue (gain, sendNotificationSync);
    owner->getKnob (b + 3).knob.setValue (fx, sendNotificationSync);
}

void EqDispPanel::enablementChanged()
{
    // A disabled EQ shows only its grid.
    curve.setVisible (isEnabled());
    for (auto& h : handles)
        h->setVisible (isEnabled());
}

void EqDispPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    for (auto& handle : handles)
        handle->setBounds (0, 0, EqPosComp::size, EqPosComp::size);
    const int at27 = (int) (0.27f * (float) w), at55 = (int) (0.55f * (float) w), span188 = (int) (0.188f * (float) w);
    // Example: w = 400 gives at27 = 108, at55 = 220 and span188 = 75. Low covers x 0..180, mid
    // starts at 108 with width 217, and high covers x 220..400, so neighbouring areas overlap.
    bandAreas = { Rectangle<int> (0, 0, jmax (0, w - at55), h), Rectangle<int> (at27, 0, jmax (0, jmax (0, w - at27) - span188), h),
                  Rectangle<int> (at55, 0, jmax (0, w - at55), h) };
    for (size_t b = 0; b < handles.size(); ++b)
    {
        // Each handle's constrainer is given its band area, so drags stay inside that band.
        handles[b]->constrainer.area = bandAreas[b];
        handles[b]->constrainer.size = EqPosComp::size;
    }
    createBgImg();
    createPath();
}

void EqDispPanel::timerCallback (int timerId)
{
    if (timerId == dragTimer)
    {
        // The drag timer fires once per scheduling.
        stopTimer (dragTimer);
        triggerAsyncUpdate();
        return;
    }
    if (timerId != gateTimer)
        return;
    vo::fxdisplay::gateFrames (*this, animator);
}

//==============================================================================
FX_3BndEQPnl::FX_3BndEQPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (id, hub)
{
    // Gain texts use vo::fxtext::gainText with 10.0 as its second argument, shared by all three
    // gain knobs.
    const auto gain = [] (double x) { return vo::fxtext::gainText (x, 10.0); };
    // A band's gain knob and its frequency knob both report that same band.
    const auto changes = [this] (int band) { return [this, band] { knobChanged (band); }; };
    FxPanelControls c;
    c.width = width;
    c.knobs = {
        { .letter = "b", .caption = "Low G", .defaultValue = 0.5, .text = gain,
          .tooltip = "Sets the gain of the lowband.", .bipolar = true, .onChange = changes (0) },
        { .letter = "c", .caption = "Mid G", .defaultValue = 0.5, .text = gain,
          .tooltip = "Sets the gain of the midband.", .bipolar = true, .onChange = changes (1) },
        { .letter = "d", .caption = "Hi G", .defaultValue = 0.5, .text = gain,
          .tooltip = "Sets the gain of the highband.", .bipolar = true, .onChange = changes (2) },
        { .letter = "e", .caption = "Low F", .defaultValue = 0.5,
          .text = [] (double x) { return vo::eq::frequencyText (x, vo::eq::lowBand, false); },
          .tooltip = "Sets the cutoff frequency of the lowband.", .onChange = changes (0) },
        { .letter = "f", .caption = "Mid F", .defaultValue = 0.5,
          .text = [] (double x) { return vo::eq::frequencyText (x, vo::eq::midBand, true); },
          .tooltip = "Sets the cutoff frequency of the midband.", .onChange = changes (1) },
        { .letter = "g", .caption = "Hi F", .defaultValue = 0.5,
          .text = [] (double x) { return vo::eq::frequencyText (x, vo::eq::highBand, true); },
          .tooltip = "Sets the cutoff frequency of the highband.", .onChange = changes (2) },
    };
    // Bound (their properties follow presets and Initialize) but never laid out. LP's default
    // in single precision: stored as 0.800000011920929.
    c.boxes = filterBoxes ("i", "j", 0.8f);
    // Builds the knobs and boxes described in c.
    buildControls (std::move (c));

    addAndMakeVisible (display);
    // Registers the display with the base panel's hooks under FxPanelHooks::Member::display.
    setHookMember (FxPanelHooks::Member::display, display);
}

FX_3BndEQPnl::~FX_3BndEQPnl()
{
    stopTimer (handleTimer);
    stopTimer (refreshTimer);
}

void FX_3BndEQPnl::knobChanged (int band)
{
    // Only the most recent band is kept, so the handle timer places that band alone.
    changedBand = band;
    startTimer (handleTimer, handleMs);
}

void FX_3BndEQPnl::setAllBandVals()
{
    // Reads each band's gain from knob b and its frequency from knob b + 3.
    for (int b = 0; b < 3; ++b)
        display.placeHandle (b, getKnob (b).knob.getValue(), getKnob (b + 3).knob.getValue());
}

void FX_3BndEQPnl::startStep()
{
    // The EQ starts 600 ms after construction, the frame's step coming at 300.
    VoGuiTiming::callAfterDelayIfAlive (this, startMs - startDelayMs,
                                        [this]
                                        {
                                            // The base step runs first; then all three handles are
                                            // placed and marked as placed.
                                            FX_EffectPanelBase::startStep();
                                            setAllBandVals();
                                            handlesPlaced = true;
                                        });
}

void FX_3BndEQPnl::refreshAfterUndo()
{
    // An undo can change any band, so all three handles are placed again.
    setAllBandVals();
}

void FX_3BndEQPnl::visibilityChanged()
{
    FX_EffectPanelBase::visibilityChanged();
    if (isVisible())
        startTimer (refreshTimer, refreshMs);
}

void FX_3BndEQPnl::timerCallback (int timerId)
{
    // Both timers are one-shot: each is stopped as soon as it fires.
    stopTimer (timerId);
    if (timerId == handleTimer)
    {
        // Skipped while the display reports a drag, so knob updates coming from the drag do not
        // move the handle under the pointer.
        if (! display.isDragging())
            display.placeHandle (changedBand, getKnob (changedBand).knob.getValue(),
                                 getKnob (changedBand + 3).knob.getValue());
    }
    else if (timerId == refreshTimer)
    {
        // Lets the display's next createPath draw the curve even when no new-curve flag is raised.
        display.forceRefresh = true;
        setAllBandVals();
    }
}

void FX_3BndEQPnl::resized()
{
    const auto top = layOutKnobsUnderTopBox (3, { lowFreqKnob, midFreqKnob, highFreqKnob }, { lowGainKnob, midGainKnob, highGainKnob });
    // With no top area from the layout, the display keeps its previous bounds.
    if (! top)
        return;
    const auto r = top->toFloat();
    // The display sits 1 px inside the top area on every side, rounded to whole pixels.
    display.setBounds (Rectangle<float> (r.getX() + 1.0f, r.getY() + 1.0f, jmax (0.0f, r.getWidth() - 2.0f),
                                         jmax (0.0f, r.getHeight() - 2.0f))
                           .toNearestInt());
}
