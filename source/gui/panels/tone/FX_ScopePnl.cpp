/*
 * Runs the oscilloscope's view, channel selector and panel. ScopeComponent pops frames from a
 * queue it shares with the audio side on a timer that runs from construction to destruction, and
 * paints the last frame it got, scaled by its zoom. FX_ScopePnl builds the selector and the Zoom
 * box, and after attaching it ties the box's value to the view's zoom through an onValueChange
 * callback, which its destructor clears. resized draws the top and bottom plates and places the
 * view, the selector, the Zoom caption and the Zoom box.
 */
#include "FX_ScopePnl.h"

#include "core/MasterData.h"

using namespace juce;

ScopeComponent::ScopeComponent (AudioBufferQueue<float>& q) : queue (q)
{
    setInterceptsMouseClicks (false, false);
    // The timer starts here and runs until the destructor, whether or not the view is showing.
    startTimer (popMs);
}

ScopeComponent::~ScopeComponent()
{
    stopTimer();
}

void ScopeComponent::setZoom (float z)
{
    zoom = z;
    // Repainting at once lets the new zoom take effect on the frame already held.
    repaint();
}

void ScopeComponent::tick()
{
    // An empty queue leaves the trace as it is: nothing to redraw.
    if (queue.pop (frame.data()))
        repaint();
}

void ScopeComponent::timerCallback()
{
    tick();
}

void ScopeComponent::enablementChanged()
{
    // Repainting clears the trace when the view is disabled and brings it back when it is enabled
    // again.
    repaint();
}

void ScopeComponent::paint (Graphics& g)
{
    if (! isEnabled())
        return;
    g.setColour (Colour (traceColour));
    const float w = (float) getWidth(), h = (float) getHeight();
    // For h = 100 and zoom 1, gain is 100 and centre 50. A sample of 0.5 then lands at y 0, and
    // 0.25 at y 25.
    const float gain = h * zoom, centre = 0.5f * h;
    const auto level = [gain] (float d) { return d >= 1.0f ? gain : d <= -1.0f ? -gain : d * gain; };
    // The step makes the first sample land at x 0 and the last at x w.
    const float step = w / (float) (frameSize - 1);
    for (int i = 1; i < frameSize; ++i)
        g.drawLine ((float) (i - 1) * step, centre - level (frame[(size_t) (i - 1)]), (float) i * step,
                    centre - level (frame[(size_t) i]), 1.0f);
}

//==============================================================================
ScopeSrcButton::ScopeSrcButton() : FxPlainModeSelector ({ "L", "R" })
{
    for (auto* b : buttons)
        b->getProperties().set ("fnth", 11.0);
}

void ScopeSrcButton::resized()
{
    // For example, a width of 60 gives half = 29, so the buttons are 27 wide at x 2 and x 31.
    const int half = (int) (0.5 * jmax (0, getWidth() - 2));
    const int w = jmax (0, half - 2), h = jmax (0, getHeight() - 2);
    buttons[0]->setBounds (2, 1, w, h);
    buttons[1]->setBounds (half + 2, 1, w, h);
}

//==============================================================================
FX_ScopePnl::FX_ScopePnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ScopePnl (id, title, tree, undo, hub, hub.scopeBufferFor (id))
{
}

FX_ScopePnl::FX_ScopePnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub,
                          AudioBufferQueue<float>& queue)
    : FX_EffectPanelBase (id, title, tree, undo, hub), view (queue)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { .selector = &source, .letter = "b" } };
    FxBoxDef zoom { .letter = "c", .name = "Zoom", .defaultValue = 0.25,
                    .text = [] (double x) { return "x" + String (4.0 * x, 2); },
                    .tooltip = "Sets the zoom factor." };
    zoom.numLines = 20;
    zoom.resetByInitialize = true;
    c.boxes = { zoom };
    buildControls (std::move (c));
    addAndMakeVisible (view);
    // The view is registered as the panel's display hook member.
    setHookMember (FxPanelHooks::Member::display, view);
}

FX_ScopePnl::~FX_ScopePnl()
{
    // The callback captures this, so it is cleared before the panel goes, leaving the box nothing
    // to call into the destroyed panel.
    zoomBox().onValueChange = nullptr;
}

void FX_ScopePnl::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    // The stored zoom is applied at once and then followed on each change. The default box value
    // of 0.25 gives a view zoom of 1.
    view.setZoom (4.0f * (float) zoomBox().getValue());
    zoomBox().onValueChange = [this] { view.setZoom (4.0f * (float) zoomBox().getValue()); };
}

void FX_ScopePnl::initialize()
{
    FX_EffectPanelBase::initialize();
    // The base reset comes first, then the channel goes back to "L" (0).
    source.hiddenSlider.setValue (0, sendNotificationAsync);
}

void FX_ScopePnl::resized()
{
    resizedGlobalItems();
    // While folded, only the title items are laid out.
    if (foldButton.getToggleState())
        return;
    const auto work = workArea();
    const int left = work.getX(), top = work.getY(), iw = work.getWidth(), ih = work.getHeight();
    const float r = colours->unitCorner;
    const int bh = jmin (ih, bottomRowHeight), by = top + ih - bh, dh = ih - bh;
    // For a 192 x 100 work area, the bottom row is 23 high at top + 77, and the view plate is 77
    // high. The Zoom plate then takes g = 115, leaving the selector 192 - 115 - 2 = 75 wide.
    const int g = jmin (iw, (int) (0.6 * iw));

    Path plates;
    plates.addRoundedRectangle ((float) left, (float) top, (float) iw, (float) dh, r, r, true, true, false, false);
    plates.addRoundedRectangle ((float) left, (float) (by + 1), (float) jmax (0, iw - g), (float) jmax (0, bh - 1), r, r,
                                false, false, true, false);
    plates.addRoundedRectangle ((float) (left + iw - g + 1), (float) (by + 1), (float) jmax (0, g - 1),
                                (float) jmax (0, bh - 1), r, r, false, false, false, true);
    panelPath.setPath (plates);

    view.setBounds (left + 2, top + 2, jmax (0, iw - 4), jmax (0, dh - 4));
    source.setBounds (left + 1, by + 2, jmax (0, iw - g - 2), jmax (0, bh - 3));

    const int x = left + iw - g + 1, cw = jmax (0, g - 1);
    // The caption takes 0.45 of the Zoom plate's width, and the box fills the rest, 4 pixels right
    // of the caption.
    const int q = jmin (cw, (int) (0.45 * cw));
    Path glyphs;
    FxLayout::addTextOutline (glyphs, "Zoom", "Regular", 11.0f, Rectangle<int> (x, by + 1, q, jmax (0, bh - 1)).toFloat(),
                              Justification::centred);
    captionPath.setPath (glyphs);
    zoomBox().setBounds (x + q + 4, by + 4, jmax (0, cw - q - 7), jmax (0, bh - 7));
}
