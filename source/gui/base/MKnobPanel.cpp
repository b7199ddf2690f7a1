/*
 * KnobBase draws a rotary slider: a body and gradient disc in paint, plus child drawables for the
 * caption, the track ring and a modulation ring. Layout and the refresh command rebuild this
 * geometry; setModVal draws the modulation ring from the current value to the modulated one, and
 * skips a ring identical to the last. The VoSlotPanel functions hold the slot logic shared with
 * the button panel: binding, clearing, outlining and connecting to the editor's values. MKnobPanel
 * binds the knob and slots, and connects to the editor after a delay. While the poll is wanted,
 * its timer feeds the offset for dispKey into setModVal. Its layout puts the slots in a column, or
 * frames the knob with bars when they are hidden.
 */
#include "MKnobPanel.h"

#include "VoEditorLink.h"
#include "VoGuiTiming.h"
#include "VoParamAttacher2.h"
#include "VoTypefaces.h"
#include "core/MasterData.h"

using namespace juce;

namespace
{
constexpr float pi = MathConstants<float>::pi;
constexpr float arcStart = 1.25f * pi, arcSpan = 1.5f * pi;

Path strokedArc (Point<float> c, float r, float from, float to)
{
    Path arc, stroked;
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, from, to, true);
    // 2 px stroke with butt ends, so each arc ends exactly at its angles.
    PathStrokeType (2.0f, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (stroked, arc);
    return stroked;
}

void drawableOnTop (Component& parent, DrawablePath& d, Colour fill)
{
    d.setFill (fill);
    // Drawables pass mouse events through to the knob underneath.
    d.setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (d);
}
} // namespace

//==============================================================================
KnobBase::KnobBase()
{
    // The editor's look-and-feel is the default. Making it the default again would tell every
    // component of every window of a change that changes nothing: each knob of a project
    // would lay out every knob built before it again.
    if (&LookAndFeel::getDefaultLookAndFeel() != &baseLaf.get())
        LookAndFeel::setDefaultLookAndFeel (&baseLaf.get());
    // Children draw above paint()'s output, in the order added, so the modulation ring covers the
    // track ring.
    drawableOnTop (*this, caption, Colours::white);
    drawableOnTop (*this, trackRing, Colour (0xff252525));
    drawableOnTop (*this, modRing, Colour (0xffc0c0c0));

    // A delayed enablementChanged, so state that depends on it is set up once the knob is in
    // place.
    VoGuiTiming::callAfterDelayIfAlive (this, MKnobPanel::knobRefreshDelayMs, [this] { enablementChanged(); });
}

KnobBase::~KnobBase() = default;

void KnobBase::resized()
{
    Slider::resized();
    updatePath();
}

void KnobBase::handleCommandMessage (int commandId)
{
    if (commandId == refreshCommand)
        updatePath();
}

void KnobBase::updatePath()
{
    const auto b = getLocalBounds().toFloat();
    // A caption strip of up to 12 px at the bottom, with the circle in the rest: for 40×50, c =
    // 12, d = 38, the centre is (20, 19) and radius = 17.86.
    const float c = jmin (b.getHeight(), 12.0f);
    const float d = b.getHeight() - c;
    centre = { b.getX() + b.getWidth() / 2.0f, b.getY() + d / 2.0f };
    radius = 0.47f * jmin (b.getWidth(), d);

    trackRing.setPath (strokedArc (centre, radius, arcStart, arcStart + arcSpan));
    trackRing.setFill (Colour (0xff2a2a2a));

    bodyPath.clear();
    // Body diameter 1.5·radius; the inner disc is the same circle scaled to 0.9 about the centre.
    bodyPath.addEllipse (centre.x - 0.75f * radius, centre.y - 0.75f * radius, 1.5f * radius, 1.5f * radius);
    innerPath = bodyPath;
    innerPath.applyTransform (AffineTransform::scale (0.9f, 0.9f, centre.x, centre.y));

    const auto inner = innerPath.getBounds();
    const Colour grey (0xff707070);
    innerGradient = ColourGradient (grey.brighter (0.1f), inner.getCentreX(), inner.getY(), grey.darker (0.55f),
                                    inner.getCentreX(), inner.getBottom(), false);

    ringValid = false; // the ring is drawn on the new circle at the next poll

    GlyphArrangement glyphs;
    // The name is fitted on one line into the caption strip, squeezed horizontally down to 0.9 at
    // most.
    glyphs.addFittedText (VoFont::withHeight ("Medium", captionHeight), getName(), b.getX(), b.getBottom() - c,
                          b.getWidth(), c, Justification::centred, 1, 0.9f);
    Path text;
    glyphs.createPath (text);
    caption.setPath (text);
    caption.setFill (findColour (Slider::textBoxTextColourId));
}

void KnobBase::paint (Graphics& g)
{
    g.setColour (Colour (0xff252525));
    g.fillPath (bodyPath);
    g.setGradientFill (innerGradient);
    g.fillPath (innerPath);
    // The slider's own look-and-feel drawing goes over the body.
    Slider::paint (g);
}

double KnobBase::modulatedValue (float m) const
{
    // For m = 0.5 the table gives about 0.518; with a value of 0.7 that is 1.218, clamped to 1.0.
    const float g = table->processSample (SharedTable::bipolarPower095, jlimit (-1.0f, 1.0f, m));
    return jlimit (0.0, 1.0, getValue() + (double) g);
}

void KnobBase::setModVal (float m)
{
    const double v = getValue(), t = modulatedValue (m);
    // A target within 1e-6 of the value counts as no ring; from and to become -1, so repeated
    // unmodulated calls return early.
    const bool none = std::abs (t - v) < 1.0e-6;
    const double from = none ? -1.0 : v, to = none ? -1.0 : t;
    // After updatePath clears ringValid, the next call redraws even for an unchanged ring, on the
    // new circle.
    if (ringValid && from == ringFrom && to == ringTo)
        return;
    ringValid = true;
    ringFrom = from;
    ringTo = to;
    if (none)
        modRing.setPath (Path());
    else
        modRing.setPath (strokedArc (centre, radius, arcStart + arcSpan * (float) v, arcStart + arcSpan * (float) t));
}

//==============================================================================
namespace VoSlotPanel
{
void attachSlots (OwnedArray<AsgmKnob>& slots, ValueTree tree, UndoManager* undo, const String& letter)
{
    for (int i = 0; i < slots.size(); ++i)
    {
        // Slot 0 takes "1" and "2", slot 2 takes "5" and "6".
        slots[i]->setAttachment (tree, undo, letter + String (2 * i + 1), letter + String (2 * i + 2));
        // Outline hidden until a source drag shows it.
        slots[i]->depthKnob.setColour (Slider::textBoxOutlineColourId, Colour (0x00000000));
    }
}

bool anySlotActive (const OwnedArray<AsgmKnob>& slots)
{
    for (auto* s : slots)
        if (s->isModActive())
            return true;
    return false;
}

bool pollWanted (const Component& panel, const OwnedArray<AsgmKnob>& slots)
{
    return anySlotActive (slots) && panel.isEnabled() && VoGuiTiming::isOnScreen (panel);
}

void clearSlots (OwnedArray<AsgmKnob>& slots, UndoManager* undo)
{
    for (auto* s : slots)
    {
        auto& tree = s->unitTree;
        // An invalid tree gets no source write, but its depth is still reset below.
        if (tree.isValid() && ! tree.hasProperty (s->srcProperty))
            tree.setProperty (s->srcProperty, 0, nullptr);
        else if (tree.isValid() && tree[s->srcProperty] != var (0))
            tree.setProperty (s->srcProperty, 0, undo);
        // The depth returns to the knob's double-click value, sent synchronously.
        s->depthKnob.setValue (s->depthKnob.getDoubleClickReturnValue(), sendNotificationSync);
        s->updateModTargetDisp();
    }
}

void refreshSlots (OwnedArray<AsgmKnob>& slots)
{
    for (auto* s : slots)
        s->updateModTargetDisp();
}

bool readDragFlag (const Component& c)
{
    auto* editor = VoEditorLink::findOf (c);
    // The flag is an atomic in the master data, so it is loaded rather than read plainly.
    return editor != nullptr && editor->getMasterData().srcDragging.load();
}

void outlineSlots (OwnedArray<AsgmKnob>& slots, bool dragging)
{
    for (auto* s : slots)
        s->depthKnob.setColour (Slider::textBoxOutlineColourId, Colour (dragging ? 0x99ffffff : 0x00000000));
}

void sharedValueChanged (Component& panel, Value& changed, const Value& modChain, const Value& srcDrag,
                         OwnedArray<AsgmKnob>& slots, bool& slotsShownByDrag)
{
    // Only the shared source decides which one changed; any other value is ignored.
    if (changed.refersToSameSourceAs (modChain))
        refreshSlots (slots);
    else if (changed.refersToSameSourceAs (srcDrag))
    {
        slotsShownByDrag = readDragFlag (panel);
        outlineSlots (slots, slotsShownByDrag);
        panel.resized();
    }
}

bool connectValues (Component& panel, Value& modChain, Value& srcDrag, Value::Listener& listener)
{
    auto* editor = VoEditorLink::findOf (panel);
    if (editor == nullptr)
        return false;
    modChain.referTo (editor->getModChainValue());
    srcDrag.referTo (editor->getSrcDragValue());
    // Listeners are added before the 0.2 write, so this panel's own valueChanged can run from it
    // too.
    modChain.addListener (&listener);
    srcDrag.addListener (&listener);
    srcDrag = 0.2;
    return true;
}
} // namespace VoSlotPanel

//==============================================================================
MKnobPanel::MKnobPanel (MasterData& md, UndoManager* undo, const String& name, int key)
    : dispKey (key), masterData (md), undoManager (undo)
{
    setName (name);
    addAndMakeVisible (sideBars);
    sideBars.setFill (colours->plateColour.darker (0.5f));
    sideBars.setInterceptsMouseClicks (false, false);

    // The caption comes from the component name set just above.
    SharedGuiFuncs::initKnob (knob, name, Colours::white, Colours::white, Colours::white, 12.0f, *this);
    knob.setLookAndFeel (&knobLaf.get());

    for (int i = 0; i < numSlots; ++i)
        addAndMakeVisible (slots.add (new AsgmKnob (*this, undo)));

    // Enablement follows at 400 ms and the editor hookup at 1000 ms; with no editor by then, the
    // hookup does nothing.
    VoGuiTiming::callAfterDelayIfAlive (this, enableDelayMs, [this] { enablementChanged(); });
    VoGuiTiming::callAfterDelayIfAlive (this, connectDelayMs, [this] { connectToEditor(); });
}

MKnobPanel::~MKnobPanel()
{
    stopTimer();
    modChainValue.removeListener (this);
    srcDragValue.removeListener (this);
    slots.clear();
    knob.setLookAndFeel (nullptr);
}

void MKnobPanel::connectToEditor()
{
    if (VoSlotPanel::connectValues (*this, modChainValue, srcDragValue, *this))
        VoSlotPanel::refreshSlots (slots);
}

void MKnobPanel::setAttaches (ValueTree tree, UndoManager* undo, const String& letter, double defaultValue,
                              NormalisableRange<double> range, bool fromModSourceMap)
{
    paramName = letter;
    readFromModSourceMap = fromModSourceMap;
    unitTree = tree;
    // Kept for init(), which clears the slots through this undo manager.
    undoManager = undo;
    VoParamAttacher2::attachToSlider (tree, undo, letter + "0", defaultValue, range, knob);
    VoSlotPanel::attachSlots (slots, tree, undo, letter);
}

void MKnobPanel::init()
{
    // The knob returns to its double-click default, sent synchronously.
    knob.setValue (knob.getDoubleClickReturnValue(), sendNotificationSync);
    VoSlotPanel::clearSlots (slots, undoManager);
}

bool MKnobPanel::slotsShown() const
{
    return slotsShownByDrag || VoSlotPanel::anySlotActive (slots);
}

void MKnobPanel::handleCommandMessage (int commandId)
{
    if (commandId != slotsChangedCommand)
        return;
    updatePoll (true);
    resized();
}

void MKnobPanel::updatePoll (bool restart)
{
    if (VoSlotPanel::pollWanted (*this, slots))
    {
        // restart restarts a running timer's interval; otherwise a running poll is left alone.
        if (restart || ! isTimerRunning())
            startTimer (pollMs);
        return;
    }
    // setModVal(0) hides the ring: an offset of 0 leaves the target equal to the value.
    stopTimer();
    // Off screen the ring keeps its picture for when it shows again.
    if (! VoSlotPanel::anySlotActive (slots) || ! isEnabled())
        knob.setModVal (0.0f);
}

void MKnobPanel::shownChanged()
{
    updatePoll (false);
}

void MKnobPanel::timerCallback()
{
    // readFromModSourceMap picks which published map holds the offset.
    knob.setModVal (readFromModSourceMap ? masterData.modDispSigMap.get (dispKey)
                                         : masterData.fxDispSigMap.get (dispKey));
}

void MKnobPanel::valueChanged (Value& value)
{
    VoSlotPanel::sharedValueChanged (*this, value, modChainValue, srcDragValue, slots, slotsShownByDrag);
}

void MKnobPanel::enablementChanged()
{
    if (auto* editor = VoEditorLink::findOf (*this))
    {
        const bool on = isEnabled();
        // The value popup shows only while enabled, inside the editor's popup parent.
        knob.setPopupDisplayEnabled (on, on, &editor->getPopupParent(), -1);
        knob.setMouseCursor (on ? MouseCursor::UpDownResizeCursor : MouseCursor::NormalCursor);
        knob.repaint();
    }
    // Restarted on every enablement change.
    updatePoll (true);
}

void MKnobPanel::resized()
{
    const int x = 0, y = 0, w = getWidth(), h = getHeight();
    const int s = jmin (h, colours->knobMaxSize);
    const int cy = y + h / 2;

    if (slotsShown())
    {
        // With the slots shown, for w = 60 and h = 45: a = 20, the knob is 39 wide, t = 14, and
        // the slots sit at x 41, 16 wide, 12 high, at y 1, 15, 29.
        const int a = jmin (20, w);
        knob.setBounds (x, cy - s / 2, jmax (w - a - 1, 0), s);
        const int t = jmin ((int) ((double) h * 0.333333), h);
        for (int i = 0; i < slots.size(); ++i)
            slots[i]->setBounds (x + w - a + 1, y + i * t + 1, jmax (jmax (a - 2, 0) - 2, 0), jmax (t - 2, 0));
        // No framing bars while the slots take the side column.
        sideBars.setPath (Path());
        return;
    }

    // For w = 61, W = 60 and l = r = 5: 1 px bars at x 4 and 55, from y 3 and s − 6 high; the knob
    // sits at x 5, 50 wide.
    const int W = jmax (w - 1, 0);
    const int l = jmin (5, W), r = jmin (5, W - l);
    Path bars;
    bars.addRectangle ((float) (x + 4), (float) (y + 3), (float) jmax (l - 4, 0), (float) jmax (s - 6, 0));
    bars.addRectangle ((float) (x + W - r), (float) (y + 3), (float) jmax (r - 4, 0), (float) jmax (s - 6, 0));
    sideBars.setPath (bars);
    knob.setBounds (x + l, cy - s / 2, W - l - r, s);
}
