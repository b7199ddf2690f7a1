/*
 * Lays out a rack's slots and panels in a sideways viewport and keeps the view position in the
 * master tree as a fraction of the content's width. attachContent must run first: until then
 * content is null, resized does nothing, and the delayed startStoring has not yet let the store
 * timer run. Each resized reads the fraction to keep before it resizes the content, and the timer,
 * which runs only while the view is shown, writes the current fraction back whenever it differs
 * from the stored one.
 */
#include "RackViewBase.h"

#include "AddComp.h"
#include "RackPanelBase.h"

#include "gui/base/VoGuiTiming.h"

#include <cmath>
#include <limits>

using namespace juce;

namespace
{
// Layout fractions of the view's width and of the content height.
constexpr double slotFraction = 0.0086022, tailFraction = 0.015, gapFraction = 0.03, slotInsetFraction = 0.2;
} // namespace

RackViewBase::RackViewBase (ValueTree tree, const Identifier& viewPositionProperty)
    : masterTree (tree), viewPosProperty (viewPositionProperty)
{
}

RackViewBase::~RackViewBase()
{
    // The timer, the scroll bar listener and the bar's look-and-feel are undone here, so nothing
    // refers to this view or its shared look-and-feel afterwards.
    stopTimer (storeTimer);
    auto& bar = viewport.getHorizontalScrollBar();
    bar.removeListener (this);
    bar.setLookAndFeel (nullptr);
}

void RackViewBase::setUpRackViewport (MyViewport& v, Component& viewed, LookAndFeel& barLaf)
{
    v.setViewedComponent (&viewed, false);
    v.setSingleStepSizes (horizontalStep, verticalStep);
    // A rack scrolls sideways only.
    v.setScrollBarsShown (false, true);
    auto& bar = v.getHorizontalScrollBar();
    bar.setAutoHide (false);
    bar.setLookAndFeel (&barLaf);
}

void RackViewBase::attachContent (Component& viewed)
{
    content = &viewed;
    addAndMakeVisible (viewport);
    setUpRackViewport (viewport, viewed, scrollBarLaf.get());
    viewport.getHorizontalScrollBar().addListener (this);
    VoGuiTiming::callAfterDelayIfAlive (this, storeStartDelayMs, [this] { startStoring(); });
}

//==============================================================================
void RackViewBase::resized()
{
    if (content == nullptr)
        return;
    const int W = getWidth(), H = getHeight();

    // Where the view should stand afterwards, as a fraction of the content's width.
    const bool fromStore = takeStoredPosition || content->getWidth() <= 0;
    // Read before the content is resized: with the view at x 500 of a content 2000 wide, 0.25 is
    // kept, and a content grown to 3000 is then shown from 750.
    const double fraction = fromStore ? storedViewFraction() : currentViewFraction();

    viewportBounds = { 2, 1, jmax (0, W - 4), jmax (0, H - 2) };
    const int vw = viewportBounds.getWidth(), vh = viewportBounds.getHeight();
    const int sb = colours->rackBottomGap; // the scroll bar's thickness

    // Example: vh 230 and sb 30 give ch 200, g 6, ih 188 and inset 37, so panels stand 188 high at
    // y 6 and slots 114 high at y 43; a view 1004 wide gives slots 8 wide and a tail of 15.
    const int ch = jmax (0, vh - sb);
    const int g = jmax (2, (int) (ch * gapFraction));
    const int a = jmax (0, (int) ((W - 4) * slotFraction));
    const int ih = jmax (0, ch - 2 * g);
    const int inset = (int) (slotInsetFraction * ih);

    const auto panels = getRackPanels();
    const auto slots = getRackSlots();
    int x = g, right = 0;
    const auto place = [&] (Component& c, int width, bool isSlot)
    {
        if (isSlot)
            c.setBounds (x, g + inset, width, ih - 2 * inset);
        else
            c.setBounds (x, g, width, ih);
        c.setVisible (true);
        right = x + width;
        x = right + g;
    };
    // Slot i is placed before panel i, so n panels with n + 1 slots start and end with a slot; the
    // loop runs until both lists are used up, even when one is longer.
    for (size_t i = 0; i < slots.size() || i < panels.size(); ++i)
    {
        if (i < slots.size())
            place (*slots[i], a, true);
        if (i < panels.size())
        {
            auto& p = *panels[i];
            place (p, p.foldButton.getToggleState() ? colours->titleBarWidth : p.getPnlW(), false);
        }
    }
    slotWidth = a;

    const int tail = jmax (5, (int) ((W - 4) * tailFraction));
    const int L = right + tail;

    viewport.setBounds (viewportBounds);
    viewport.setScrollBarThickness (sb);
    // When everything fits, the content fills the viewport; otherwise it is L wide and leaves the
    // bottom sb pixels to the scroll bar.
    if (vw >= L)
        content->setBounds (0, 0, vw, vh);
    else
        content->setBounds (0, 0, L, vh - jmin (sb, vh));

    if (content->getWidth() > 0)
    {
        viewport.setViewPosition ((int) (content->getWidth() * fraction), 0);
        // The stored position stays in force until a layout places units in a shown view, so an
        // early layout with no panels, or one while hidden, does not discard it.
        if (! panels.empty() && W > 0 && isVisible())
            takeStoredPosition = false;
    }
    // Folded, unfolded, moved or resized units start or stop their polling.
    VoShownAware::tellAll (*content);
}

double RackViewBase::storedViewFraction() const
{
    const auto value = masterTree.getProperty (viewPosProperty);
    // A string is parsed, and one that is no number gives 0; other values are cast, which gives 0
    // for a missing property.
    const double f = value.isString() ? value.toString().getDoubleValue() : (double) value;
    // A damaged value must not throw the view out of the rack.
    return std::isfinite (f) ? jlimit (0.0, 1.0, f) : 0.0;
}

double RackViewBase::currentViewFraction() const
{
    const int w = content != nullptr ? content->getWidth() : 0;
    return w > 0 ? (double) viewport.getViewPositionX() / (double) w : 0.0;
}

RackPanelBase* RackViewBase::findPanel (int unitId) const
{
    for (auto* p : getRackPanels())
        if (p->unitId == unitId)
            return p;
    return nullptr;
}

void RackViewBase::updateViewPosForNewUnit (int unitId)
{
    const auto* panel = findPanel (unitId);
    if (panel == nullptr || content == nullptr)
        return;
    const int left = panel->getX(), right = left + panel->getWidth();
    // A placed panel starts at x of at least g, which is at least 2, so a left edge at 0 or below
    // means the panel has not been laid out yet.
    if (right <= 0 || left <= 0)
        return;

    const int vx = viewport.getViewPositionX(), vw = viewport.getWidth();
    int position = 0;
    // Left of the view, it scrolls so the panel starts two slot widths in; right of it, so the
    // right edge plus two slot widths meets the visible range's end, e.g. right 1200, slots 8 and
    // range 900 give 316.
    if (left < vx)
        position = left - 2 * slotWidth;
    else if (vx + vw >= right || content->getWidth() <= 0)
        return;
    else
        position = right + 2 * slotWidth - (int) viewport.getHorizontalScrollBar().getCurrentRangeSize();

    viewport.setViewPosition (jmax (0, position), 0);
}

//==============================================================================
void RackViewBase::visibilityChanged()
{
    // The content is shown and hidden with the view; below, storingStarted keeps a view shown
    // before startStoring from starting the timer early.
    if (content != nullptr)
        content->setVisible (isVisible());
    // The position is stored only while the rack can be scrolled.
    if (! isVisible())
        stopTimer (storeTimer);
    else if (storingStarted && ! isTimerRunning (storeTimer))
        startSharedTimer (storeTimer, storeIntervalMs);
}

void RackViewBase::startStoring()
{
    storingStarted = true;
    if (isVisible())
        startSharedTimer (storeTimer, storeIntervalMs);
}

void RackViewBase::scrollBarMoved (ScrollBar* bar, double newRangeStart)
{
    // Sets the start again on the horizontal bar without notifying its listeners, so this listener
    // is not called back by its own change.
    if (bar == &viewport.getHorizontalScrollBar())
        bar->setCurrentRangeStart (newRangeStart, dontSendNotification);
}

void RackViewBase::timerCallback (int timerID)
{
    if (timerID != storeTimer || content == nullptr || content->getWidth() <= 0)
        return;
    const double f = currentViewFraction();
    const auto stored = masterTree.getProperty (viewPosProperty);
    // A stored value within a relative double epsilon of the current fraction counts as unchanged,
    // so the tree is not rewritten every second while the view rests.
    const bool same = ! stored.isVoid()
                      && std::abs ((double) stored - f)
                             <= std::numeric_limits<double>::epsilon() * jmax (std::abs ((double) stored), std::abs (f));
    // Written when missing too: the first position a rack stores makes the property.
    if (! same)
        masterTree.setProperty (viewPosProperty, f, nullptr);
}
