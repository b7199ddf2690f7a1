/*
 * Lays the crossover dividers over the spectrum display and turns drags on them into parameter
 * values. Each BandDivider holds a hidden slider attached to its parameter, and its value (0 to 1
 * across the width) both places it in AnalyzMainPanel::resized and sets its frequency label. A
 * press on a divider has the panel set its drag limits, grab it, and drag it with a
 * ComponentDragger through MyConstrainer2. Each move reads the value back from the divider's
 * centre and writes it through the slider. Which dividers show follows the band-mode parameter and
 * the panel's enablement.
 */
#include "AnalyzMainPanel.h"

#include "gui/base/VoEditorLink.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoTypefaces.h"

#include <cmath>

using namespace juce;

//==============================================================================
void MyConstrainer2::checkBounds (Rectangle<int>& bounds, const Rectangle<int>&, const Rectangle<int>&, bool, bool,
                                  bool, bool)
{
    // An empty rectangle is left as it is. Otherwise only x is held between the limits' left and
    // right edges, and y is pinned to their top, so a divider only moves sideways.
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;
    bounds.setPosition (jlimit (limits.getX(), limits.getRight(), bounds.getX()), limits.getY());
}

//==============================================================================
BandDivider::BandDivider (AudioProcessorValueTreeState& params, AnalyzMainPanel& ownerPanel, int dividerIndex)
    : index (dividerIndex), owner (ownerPanel)
{
    line.setFill (Colour (lineColour));
    box.setFill (Colour (boxColour));
    label.setFill (Colour (labelColour));
    label.flattenOnce = true;
    setTooltip ("Drag to set the crossover frequency.");
    setComponentID (parameterIds[index]);

    // Never shown: it carries the parameter's value.
    if (auto* parameter = params.getParameter (parameterIds[index]))
        attachment = std::make_unique<SliderParameterAttachment> (*parameter, slider, params.undoManager);
    value = (float) slider.getValue();
    slider.addListener (this);

    for (auto* d : std::initializer_list<Drawable*> { &line, &box, &label })
    {
        d->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*d);
    }
}

BandDivider::~BandDivider()
{
    slider.removeListener (this);
    attachment.reset();
}

String BandDivider::frequencyText (float v)
{
    // Logarithmic, f = 20 · 1000^v: 0 gives 20, and 0.5 gives exp(6.4496) ≈ 632.4, shown as "632"
    // because the cast truncates.
    const float f = std::exp (6.907755f * v + 2.9957323f);
    return String ((int) f);
}

void BandDivider::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // For a non-negative height this is 12% of it: h = 200 gives a label box 24 high, centred from
    // y = 88 to 112.
    const float c = h - jmin (h, 0.88f * h);
    labelBox = { 0.0f, h / 2.0f - c / 2.0f, w, c };

    Path l;
    l.addRectangle (w / 2.0f - 0.5f, 1.0f, 1.0f, jmax (0.0f, h - 1.0f));
    line.setPath (l);

    Path b;
    b.addRoundedRectangle (labelBox.getX() + 1.0f, labelBox.getY(), jmax (0.0f, labelBox.getWidth() - 2.0f),
                           jmax (0.0f, labelBox.getHeight()), 2.0f);
    box.setPath (b);

    updateDisp();
}

void BandDivider::updateDisp()
{
    labelText = frequencyText (value);

    GlyphArrangement glyphs;
    glyphs.addFittedText (VoFont::withPointHeight ("SemiBold", 12.0f), labelText, labelBox.getX(), labelBox.getY(),
                          labelBox.getWidth(), labelBox.getHeight(), Justification::centred, 1, 0.9f);
    Path text;
    glyphs.createPath (text);
    // The text is scaled to fit the box inset 4.6 at top and bottom, keeping its proportions. A
    // box under 9.2 high leaves no room, and the label is cleared.
    const Rectangle<float> fit (labelBox.getX(), labelBox.getY() + 4.6f, jmax (0.0f, labelBox.getWidth()),
                                jmax (0.0f, labelBox.getHeight() - 9.2f));
    if (! text.isEmpty() && ! fit.isEmpty())
        text.applyTransform (text.getTransformToScaleToFit (fit, true, Justification::centred));
    else
        text.clear();
    label.setPath (text);

    // The slider notifies synchronously, so the flag is still set when sliderValueChanged runs,
    // and that call returns without reading the value back. The attachment carries the value on to
    // the parameter.
    const ScopedValueSetter<bool> ownWrite (writing, true);
    slider.setValue (value, sendNotificationSync);
}

void BandDivider::readParameter()
{
    value = (float) slider.getValue();
    updateDisp();
}

void BandDivider::sliderValueChanged (Slider*)
{
    if (writing)
        return;
    // The parameter changed elsewhere: the divider follows, and the layout places it by the
    // new value, so it never writes an older one back.
    readParameter();
    owner.resized();
}

void BandDivider::mouseDown (const MouseEvent& e)
{
    // The limits come from the dividers' positions at the press. They must be set before the drag
    // starts, since the panel's mouseDrag constrains by them. The event is passed on in the
    // panel's coordinates, as its handlers expect.
    owner.setLimitsFor (*this);
    owner.grab (*this);
    owner.mouseDown (e.getEventRelativeTo (&owner));
}

void BandDivider::mouseDrag (const MouseEvent& e)
{
    owner.mouseDrag (e.getEventRelativeTo (&owner));
}

void BandDivider::mouseUp (const MouseEvent& e)
{
    owner.mouseUp (e.getEventRelativeTo (&owner));
    updateDisp();
}

void BandDivider::mouseEnter (const MouseEvent&)
{
    setMouseCursor (MouseCursor::LeftRightResizeCursor);
}

void BandDivider::mouseExit (const MouseEvent&)
{
    setMouseCursor (MouseCursor::NormalCursor);
}

//==============================================================================
AnalyzMainPanel::AnalyzMainPanel (AudioProcessorValueTreeState& params) : parameters (params), display (params)
{
    for (int k = 0; k < (int) dividers.size(); ++k)
        dividers[(size_t) k] = std::make_unique<BandDivider> (params, *this, k);

    addAndMakeVisible (display);
    // Hidden until the band mode is known.
    for (auto& d : dividers)
        addChildComponent (*d);

    // The band mode is first applied after a delay, and only if the panel still exists then; until
    // then every divider stays hidden.
    VoGuiTiming::callAfterDelayIfAlive (this, firstBandUpdateDelayMs, [this] { bandChanged(); });
}

AnalyzMainPanel::~AnalyzMainPanel() = default;

void AnalyzMainPanel::bandChanged()
{
    // Stays -1 (no divider shown) unless the panel sits in an editor and is enabled. Mode 2 shows
    // dividers 0 and 1, mode 1 only divider 2, and any other value none.
    int mode = -1;
    if (VoEditorLink::findOf (*this) != nullptr && isEnabled())
        if (auto* bandMode = parameters.getRawParameterValue ("Z_a"))
            mode = (int) bandMode->load();

    dividers[0]->setVisible (mode == 2);
    dividers[1]->setVisible (mode == 2);
    dividers[2]->setVisible (mode == 1);
}

void AnalyzMainPanel::undoRedoRefresh()
{
    for (auto& d : dividers)
    {
        // Each divider takes the value now in its parameter and rebuilds its line, box and label;
        // the layout then places them by the new values.
        d->readParameter();
        d->resized();
    }
    resized();
}

void AnalyzMainPanel::enablementChanged()
{
    if (isEnabled())
        bandChanged();
    else
        for (auto& d : dividers)
            d->setVisible (false);
}

void AnalyzMainPanel::visibilityChanged()
{
    // The display's poll depends on whether it is showing, and that changes when this panel is
    // shown or hidden, not only when the display itself is.
    display.updatePolling();
}

void AnalyzMainPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    display.setBounds (0, 0, W, H);
    // Dividers are 7% of the width, truncated, and centred on value · W. For example, W = 400
    // gives 28 wide, and value 0.5 puts the left edge at 186.
    dividerWidth = (int) (0.07f * (float) W);
    for (auto& d : dividers)
        d->setBounds ((int) ((float) W * d->value) - dividerWidth / 2, 0, dividerWidth, H);
}

void AnalyzMainPanel::setLimitsFor (BandDivider& divider)
{
    const int W = getWidth(), H = getHeight(), dw = dividerWidth;
    const int x0 = dividers[0]->getX(), x1 = dividers[1]->getX(), r0 = x0 + dw;
    // Divider 0 may go from the left edge up to 4 left of divider 1; divider 1 from 4 right of
    // divider 0 to the right edge. Where the two meet the edge (crossovers at an end of the
    // range, or out of order as a host may set them) the range would be narrower than
    // nothing: the divider then stays at the bound that keeps it clear of the other one, so
    // the crossovers end in order.
    auto& limits = divider.constrainer.limits;
    switch (divider.index)
    {
        case 0:
        {
            // Keeps divider 0's right edge dividerGap left of divider 1's left edge. With W = 400,
            // dw = 28 and divider 1 at 250, divider 0's left edge may go from 0 to 222 -
            // dividerGap.
            const int right = x1 - dw - dividerGap;
            limits = { jmin (0, right), 0, jmax (0, right), H };
            break;
        }
        // Left edge from dividerGap right of divider 0's right edge up to W - dw, the width being
        // measured from that start.
        case 1: limits = { r0 + dividerGap, 0, jmax (0, W - r0 - dw - dividerGap), H }; break;
        default: limits = { 0, 0, jmax (0, W - dw - dividerGap), H }; break;
    }
}

void AnalyzMainPanel::grab (BandDivider& divider)
{
    grabbedDivider = &divider;
}

float AnalyzMainPanel::valueOfGrabbed() const
{
    // The inverse of resized: the centre over the width, with the width floored at 10 and the
    // result clamped to 0..1. A divider at 186, 28 wide, in a 400-wide panel gives 0.5.
    const float D = getWidth() > 10 ? (float) getWidth() : 10.0f;
    const auto b = grabbedDivider->getBounds().toFloat();
    return jlimit (0.0f, 1.0f, (b.getX() + 0.5f * b.getWidth()) / D);
}

void AnalyzMainPanel::mouseDown (const MouseEvent& e)
{
    if (grabbedDivider != nullptr)
        dragger.startDraggingComponent (grabbedDivider, e);
}

void AnalyzMainPanel::mouseDrag (const MouseEvent& e)
{
    if (grabbedDivider == nullptr)
        return;
    // The constrainer keeps the move sideways and inside the limits; the value is then read from
    // where the divider landed and written through updateDisp.
    dragger.dragComponent (grabbedDivider, e, &grabbedDivider->constrainer);
    grabbedDivider->value = valueOfGrabbed();
    grabbedDivider->updateDisp();
}

void AnalyzMainPanel::mouseUp (const MouseEvent&)
{
    if (grabbedDivider == nullptr)
        return;
    grabbedDivider->value = valueOfGrabbed();
    grabbedDivider->updateDisp();
    // Releases the divider, so drags on the panel do nothing until another divider is pressed.
    grabbedDivider = nullptr;
}
