/*
 * Shows a row of step bars and routes the mouse to them, because the bars themselves take no
 * clicks. The grid finds the bar under the mouse and forwards presses, drags, the wheel and
 * double-clicks to it. setAttaches binds each bar, a hidden shape slider per step and the join
 * buttons to the unit tree. resized reads the join buttons to decide which bars show and how wide
 * each one is. A slow check timer starts or stops a fast highlight timer. The fast timer recolours
 * the step whose index it reads from MasterData.
 */
#include "Mslider.h"

#include "core/MasterData.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/base/ZiZEDEV3_ColorTheme.h"

using namespace juce;

namespace
{
// Builds the property name for a step. For example, ("h", 0) gives "h10" and ("h", 15) gives
// "h25".
Identifier stepKey (const char* letter, int step)
{
    return String (letter) + String (10 + step);
}
} // namespace

Mslider::Mslider (int id, MasterData& hub) : unitId (id), masterData (hub)
{
    SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    accent = colours->stepSeqColour;
    brightAccent = accent.brighter (0.2f);

    for (int i = 0; i < numSteps; ++i)
    {
        // The bars take no clicks, so mouseDown and mouseDrag below are the only way a gesture
        // reaches them. Gate and shape start with defaults in each bar's property set until the
        // setters or setAttaches overwrite them.
        auto& s = valueSliders[(size_t) i];
        s = std::make_unique<Slider> (Slider::LinearBarVertical, Slider::NoTextBox);
        s->setInterceptsMouseClicks (false, false);
        s->setLookAndFeel (&laf.get());
        s->getProperties().set ("gate", 1.0);
        s->getProperties().set ("shape", 0);
        s->setColour (Slider::thumbColourId, stepColour (i));
        s->setColour (Slider::textBoxOutlineColourId, Colours::transparentBlack); // no frame around a bar
        s->setVelocityModeParameters (1.0, 1, 0.05, true, ModifierKeys::ctrlAltCommandModifiers);
        s->setRange (0.0, 1.0);
        addAndMakeVisible (*s);

        // Shape sliders are never added as children. They only hold the bound "i" value, which
        // setAttaches copies into the bar's "shape" property.
        shapeSliders[(size_t) i] = std::make_unique<Slider>();
    }
    for (auto& b : joinButtons)
        b = std::make_unique<ToggleButton>();

    // Only the 1000 ms check runs from the start; it turns the 60 ms highlight poll on when the
    // grid is showing.
    startSharedTimer (checkTimer, checkMs);
}

Mslider::~Mslider()
{
    // The timers stop first so no callback touches a bar during teardown. Then the shared
    // look-and-feel is detached from every bar.
    stopTimer (highlightTimer);
    stopTimer (checkTimer);
    for (auto& s : valueSliders)
        s->setLookAndFeel (nullptr);
}

Colour Mslider::stepColour (int step) const
{
    // Steps 0, 4, 8 and 12 get the brighter accent, which marks the start of each group of four.
    return step % 4 == 0 ? brightAccent : accent.darker (0.1f);
}

void Mslider::forEachSlider (const std::function<void (Slider&)>& fn)
{
    for (auto& s : valueSliders)
        fn (*s);
}

//==============================================================================
void Mslider::setAttaches (ValueTree tree, UndoManager* undo)
{
    // The three arrays are bound by index. Step i uses "h" and "i" 10 + i, and join j uses "j" 10
    // + j, which runs from j10 to j24.
    for (int i = 0; i < numSteps; ++i)
    {
        auto& value = *valueSliders[(size_t) i];
        VoParamAttacher2::attachToSlider (tree, undo, stepKey ("h", i), 0.0, { 0.0, 1.0 }, value);
        // Alt and Ctrl switch a drag to velocity dragging here, so no modifier resets a step.
        value.setDoubleClickReturnValue (true, 0.0, ModifierKeys());

        auto& shape = *shapeSliders[(size_t) i];
        VoParamAttacher2::attachToSlider (tree, undo, stepKey ("i", i), 0.0, { 0.0, 6.0, 1.0 }, shape);
        // The shape is read once at bind time. Later changes arrive through setStepShape.
        value.getProperties().set ("shape", (int) shape.getValue());
    }
    for (int j = 0; j < numJoins; ++j)
        VoParamAttacher2::attachToButton (tree, undo, stepKey ("j", j), false, *joinButtons[(size_t) j]);
    // The join buttons now hold the tree's states, so the layout must be worked out again.
    resized();
    repaint();
}

void Mslider::setGateFactor (float gate)
{
    forEachSlider ([gate] (Slider& s) { s.getProperties().set ("gate", (double) gate); s.repaint(); });
}

void Mslider::setOutputFactor (float level)
{
    forEachSlider ([level] (Slider& s) { s.getProperties().set ("output", (double) level); s.repaint(); });
}

void Mslider::setBiFlag (bool bipolar)
{
    forEachSlider ([bipolar] (Slider& s) { s.getProperties().set ("biflag", bipolar ? 1 : 0); s.repaint(); });
}

void Mslider::setStepShape (int step, int shape)
{
    // Steps outside 0..15 are ignored.
    if (! isPositiveAndBelow (step, numSteps))
        return;
    auto& s = *valueSliders[(size_t) step];
    s.getProperties().set ("shape", shape);
    s.repaint();
}

void Mslider::setStepShapeList (const std::array<int, numSteps>& shapes)
{
    for (int i = 0; i < numSteps; ++i)
        setStepShape (i, shapes[(size_t) i]);
}

// The argument is not read. resized takes the joins from joinButtons.
void Mslider::setStepConnectStates (const std::array<bool, numJoins>&)
{
    resized();
}

//==============================================================================
void Mslider::resized()
{
    const int p = getPitch();
    const int h = jmax (0, getHeight() - 4);

    stepRects.clear();
    visibleSteps.clear();
    // Step k is joined when join button k - 1 is on, so step 0 can never be joined.
    auto joined = [this] (int k) { return k >= 1 && joinButtons[(size_t) k - 1]->getToggleState(); };
    for (int k = 0; k < numSteps; ++k)
    {
        if (joined (k))
        {
            valueSliders[(size_t) k]->setVisible (false);
            continue;
        }
        // Counts how many following steps are joined, so the first bar of a run covers them all.
        // For example, at pitch 14 with only j10 on, step 0 gets the rectangle (0, 2, 28, h), step
        // 1 is hidden, and step 2 starts at x = 28.
        int run = 0;
        while (k + run + 1 < numSteps && joined (k + run + 1))
            ++run;
        const Rectangle<int> r (k * p, 2, p * (1 + run), h);
        stepRects.push_back (r);
        visibleSteps.push_back (k);
        valueSliders[(size_t) k]->setVisible (true);
        valueSliders[(size_t) k]->setBounds (r);
    }

    // These three values let mouseDrag sample at mid height, clamped between the first and last
    // visible bars. With no visible bars, lastX stays below firstX.
    centreY = 2 + h / 2;
    firstX = stepRects.empty() ? 1 : stepRects.front().getX() + 1;
    lastX = stepRects.empty() ? -1 : stepRects.back().getRight() - 1;
}

int Mslider::visibleIndexAt (Point<int> position) const
{
    for (size_t i = 0; i < stepRects.size(); ++i)
        if (stepRects[i].contains (position))
            return (int) i;
    return -1;
}

Slider* Mslider::getSliderAtLocation (Point<int> position)
{
    const int i = visibleIndexAt (position);
    // Maps the index of the hit rectangle back to the step number, because hidden steps have no
    // rectangle.
    return i < 0 ? nullptr : valueSliders[(size_t) visibleSteps[(size_t) i]].get();
}

//==============================================================================
void Mslider::releaseActive (const MouseEvent& e)
{
    // The bar gets a matching release, so it never keeps a press that the grid has already moved
    // past.
    if (active != nullptr)
        active->mouseUp (e.getEventRelativeTo (active));
    active = nullptr;
}

void Mslider::mouseDown (const MouseEvent& e)
{
    releaseActive (e);
    // A right-button press starts nothing: its drag paints nothing either.
    if (e.mods.isPopupMenu())
        return;
    active = getSliderAtLocation (e.getPosition());
    if (active != nullptr)
        active->mouseDown (e.getEventRelativeTo (active));
}

void Mslider::mouseDrag (const MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    // The x is clamped and y fixed at the middle, so a drag above, below or past either end still
    // finds the nearest bar.
    const Point<int> at (jlimit (firstX, jmax (firstX, lastX), e.getPosition().x), centreY);
    auto* under = getSliderAtLocation (at);
    if (under == nullptr)
        return;
    // Crossing onto another bar ends the gesture on the old bar and starts a new one on the bar
    // now under the mouse. Later drags then go to that bar.
    if (under != active)
    {
        releaseActive (e);
        active = under;
        active->mouseDown (e.getEventRelativeTo (active));
        return;
    }
    active->mouseDrag (e.getEventRelativeTo (active));
}

void Mslider::mouseUp (const MouseEvent& e)
{
    releaseActive (e);
}

void Mslider::mouseExit (const MouseEvent& e)
{
    releaseActive (e);
    // Every bar gets a release and an exit, so none is left pressed or hovered once the mouse
    // leaves the grid.
    forEachSlider ([&e] (Slider& s)
                   {
                       const auto local = e.getEventRelativeTo (&s);
                       s.mouseUp (local);
                       s.mouseExit (local);
                   });
}

void Mslider::mouseWheelMove (const MouseEvent& e, const MouseWheelDetails& wheel)
{
    // Leaves active pointing at the bar under the wheel even though no press is held. The next
    // mouseDown or releaseActive then sends that bar a mouseUp.
    active = getSliderAtLocation (e.getPosition());
    if (active != nullptr)
        active->mouseWheelMove (e.getEventRelativeTo (active), wheel);
    else
        Component::mouseWheelMove (e, wheel); // the rack's view scrolls
}

void Mslider::mouseDoubleClick (const MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    active = getSliderAtLocation (e.getPosition());
    if (active != nullptr)
        active->mouseDoubleClick (e.getEventRelativeTo (active));
}

//==============================================================================
void Mslider::enablementChanged()
{
    updateHighlightPoll();
}

void Mslider::visibilityChanged()
{
    updateHighlightPoll();
}

void Mslider::parentHierarchyChanged()
{
    updateHighlightPoll();
}

void Mslider::updateHighlightPoll()
{
    if (VoGuiTiming::isShowing (*this) && isEnabled() && VoGuiTiming::isOnScreen (*this))
    {
        // A poll that is already running keeps going. Restarting it would push its next tick back.
        if (! isTimerRunning (highlightTimer))
            startSharedTimer (highlightTimer, highlightMs);
    }
    else
        stopTimer (highlightTimer);
}

void Mslider::timerCallback (int timerID)
{
    if (timerID == checkTimer)
        updateHighlightPoll();
    else if (timerID == highlightTimer)
        highlightPlayingStep();
}

void Mslider::highlightPlayingStep()
{
    // The key is the unit id times 100 plus 50; unit 3 reads key 350. Nothing is recoloured while
    // the step stays the same.
    const int playing = (int) masterData.modDispSigMap.get (unitId * 100 + playingKeyOffset);
    if (playing == lastHighlighted)
        return;
    if (lastHighlighted >= 0)
    {
        // The old step's colour comes back from stepColour. The index is clamped into 0..15 before
        // it is used.
        const int last = jlimit (0, numSteps - 1, lastHighlighted);
        valueSliders[(size_t) last]->setColour (Slider::thumbColourId, stepColour (last));
    }
    const int now = jlimit (0, numSteps - 1, playing);
    valueSliders[(size_t) now]->setColour (Slider::thumbColourId, Colour (playingColour));
    lastHighlighted = playing;
}
