#include "FX_BandMainPanel.h"

#include "gui/base/VoGuiTiming.h"

#include <cmath>
#include <limits>

using namespace juce;

namespace
{
constexpr float dropIndicatorAlpha = 0.2f;
constexpr float dropIndicatorCorner = 2.0f;

// Layout fractions of the lane view's width and of the content height.
constexpr double slotFraction = 0.0086022, tailFraction = 0.015, gapFraction = 0.03, slotInsetFraction = 0.2;
} // namespace

FX_BandMainPanel::FX_BandMainPanel (int laneIndex, AudioProcessorValueTreeState& params, ValueTree tree,
                                    UndoManager& undo, MasterData& hub)
    : lane (laneIndex),
      masterTree (tree),
      viewPosProperty (viewPositionProperty (laneIndex)),
      rack (laneIndex, *this, params, tree, undo, hub)
{
    addAndMakeVisible (viewport);
    setUpLaneViewport (viewport, rack, scrollBarLaf.get());
    viewport.getHorizontalScrollBar().addListener (this);

    dropIndicator.setFill (Colours::white.withAlpha (dropIndicatorAlpha));
    addChildComponent (dropIndicator);

    VoGuiTiming::callAfterDelayIfAlive (this, storeStartDelayMs, [this] { startStoring(); });
}

FX_BandMainPanel::~FX_BandMainPanel()
{
    stopTimer (storeTimer);
    auto& bar = viewport.getHorizontalScrollBar();
    bar.removeListener (this);
    bar.setLookAndFeel (nullptr);
}

Identifier FX_BandMainPanel::viewPositionProperty (int laneIndex)
{
    return "z_" + String::charToString ((juce_wchar) ('m' + jlimit (0, 2, laneIndex)));
}

void FX_BandMainPanel::setUpLaneViewport (MyViewport& viewport, Component& content, LookAndFeel& barLaf)
{
    viewport.setViewedComponent (&content, false);
    viewport.setSingleStepSizes (horizontalStep, verticalStep);
    // A lane scrolls sideways only.
    viewport.setScrollBarsShown (false, true);
    auto& bar = viewport.getHorizontalScrollBar();
    bar.setAutoHide (false);
    bar.setLookAndFeel (&barLaf);
}

//==============================================================================
void FX_BandMainPanel::resized()
{
    const int W = getWidth(), H = getHeight();

    // Where the view should stand afterwards, as a fraction of the rack's width: the stored
    // one until a layout has placed units, then wherever the view stands now (the stored
    // one may be up to a second old).
    const bool fromStore = takeStoredPosition || rack.getWidth() <= 0;
    const double fraction = fromStore ? storedViewFraction() : currentViewFraction();

    viewportBounds = { 2, 1, jmax (0, W - 4), jmax (0, H - 2) };
    const int vw = viewportBounds.getWidth(), vh = viewportBounds.getHeight();
    const int sb = colours->rackBottomGap; // the scroll bar's thickness

    const int ch = jmax (0, vh - sb);
    const int g = jmax (2, (int) (ch * gapFraction));
    const int a = jmax (0, (int) ((W - 4) * slotFraction));
    const int ih = jmax (0, ch - 2 * g);
    const int inset = (int) (slotInsetFraction * ih);

    const auto& panels = rack.getUnitPanels();
    const auto& slots = rack.getAddSlots();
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
    rack.slotWidth = a;

    const int tail = jmax (5, (int) ((W - 4) * tailFraction));
    const int L = right + tail;

    viewport.setBounds (viewportBounds);
    viewport.setScrollBarThickness (sb);
    if (vw >= L)
        rack.setBounds (0, 0, vw, vh);
    else
        rack.setBounds (0, 0, L, vh - jmin (sb, vh));

    if (rack.getWidth() > 0)
    {
        viewport.setViewPosition ((int) (rack.getWidth() * fraction), 0);
        if (! panels.empty() && W > 0 && isVisible())
            takeStoredPosition = false;
    }

    Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, (float) W, (float) H, dropIndicatorCorner);
    dropIndicator.setPath (shape);
    dropIndicator.setBounds (getLocalBounds());

    // Folded, unfolded, moved or resized units start or stop their polling.
    VoShownAware::tellAll (rack);
}

double FX_BandMainPanel::storedViewFraction() const
{
    const auto value = masterTree.getProperty (viewPosProperty);
    const double f = value.isString() ? value.toString().getDoubleValue() : (double) value;
    // A damaged value must not throw the view out of the rack.
    return std::isfinite (f) ? jlimit (0.0, 1.0, f) : 0.0;
}

double FX_BandMainPanel::currentViewFraction() const
{
    const int w = rack.getWidth();
    return w > 0 ? (double) viewport.getViewPositionX() / (double) w : 0.0;
}

void FX_BandMainPanel::updateViewPosForNewUnit (int unitId)
{
    const auto* panel = rack.findPanel (unitId);
    if (panel == nullptr)
        return;
    const int left = panel->getX(), right = left + panel->getWidth();
    if (right <= 0 || left <= 0)
        return;

    const int vx = viewport.getViewPositionX(), vw = viewport.getWidth(), a = rack.slotWidth;
    int position = 0;
    if (left < vx)
        position = left - 2 * a;
    else if (vx + vw >= right || rack.getWidth() <= 0)
        return;
    else
        position = right + 2 * a - (int) viewport.getHorizontalScrollBar().getCurrentRangeSize();

    viewport.setViewPosition (jmax (0, position), 0);
}

void FX_BandMainPanel::showDropIndicator (bool show)
{
    dropIndicator.setVisible (show);
}

//==============================================================================
void FX_BandMainPanel::visibilityChanged()
{
    rack.setVisible (isVisible());
    // The position is stored only while the lane can be scrolled.
    if (! isVisible())
        stopTimer (storeTimer);
    else if (storingStarted && ! isTimerRunning (storeTimer))
        startTimer (storeTimer, storeIntervalMs);
}

void FX_BandMainPanel::startStoring()
{
    storingStarted = true;
    if (isVisible())
        startTimer (storeTimer, storeIntervalMs);
}

void FX_BandMainPanel::scrollBarMoved (ScrollBar* bar, double newRangeStart)
{
    if (bar == &viewport.getHorizontalScrollBar())
        bar->setCurrentRangeStart (newRangeStart, dontSendNotification);
}

void FX_BandMainPanel::timerCallback (int timerID)
{
    if (timerID != storeTimer || rack.getWidth() <= 0)
        return;
    const double f = currentViewFraction();
    const auto stored = masterTree.getProperty (viewPosProperty);
    const bool same = ! stored.isVoid()
                      && std::abs ((double) stored - f)
                             <= std::numeric_limits<double>::epsilon() * jmax (std::abs ((double) stored), std::abs (f));
    // Written when missing too: the first position a lane stores makes the property.
    if (! same)
        masterTree.setProperty (viewPosProperty, f, nullptr);
}
