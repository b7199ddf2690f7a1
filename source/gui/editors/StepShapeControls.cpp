/*
 * Implements a step's shape chooser, the row of choosers and the row of join toggles. A chooser's
 * seven toggles and its hidden slider agree both ways. A click writes the slider synchronously and
 * redraws that step in the grid. Any slider or value change relights the toggles through one
 * coalesced async update. The join row sends its toggle states to the grid and enables or disables
 * the matching choosers, and it reaches both through a StepGridHost ancestor.
 */
#include "StepShapeControls.h"

#include "Mslider.h"
#include "gui/base/VoParamAttacher2.h"

using namespace juce;

namespace
{
constexpr uint32 onColour = 0xffd0d0d0, buttonColour = 0xff393838, textOnColour = 0xff393838,
                 textOffColour = 0xff949494;

void initCell (TextButton& b, const String& text, const String& tooltip, int radioGroup, Component& parent)
{
    SharedGuiFuncs::initButton (b, text, true, 12.0f, 0.0f, radioGroup, Colour (onColour), Colour (buttonColour),
                                Colour (textOnColour), Colour (textOffColour), tooltip, parent);
}
} // namespace

//==============================================================================
StepShapeButton::StepShapeButton (int stepIndex) : step (stepIndex)
{
    // Which edges of each button touch a neighbour (flat on top; down shapes left, up right).
    static constexpr int edges[numShapes] = {
        Button::ConnectedOnBottom,
        Button::ConnectedOnRight | Button::ConnectedOnTop | Button::ConnectedOnBottom,
        Button::ConnectedOnRight | Button::ConnectedOnTop | Button::ConnectedOnBottom,
        Button::ConnectedOnLeft | Button::ConnectedOnTop,
        Button::ConnectedOnLeft | Button::ConnectedOnTop | Button::ConnectedOnBottom,
        Button::ConnectedOnLeft | Button::ConnectedOnTop | Button::ConnectedOnBottom,
        Button::ConnectedOnRight | Button::ConnectedOnTop,
    };
    for (int k = 0; k < numShapes; ++k)
    {
        // Seven toggles in radio group 1000, labelled "0".."6" by index; every click goes to
        // shapeClicked, which reads whichever toggle is now on.
        auto& b = *(buttons[(size_t) k] = std::make_unique<TextButton>());
        initCell (b, {}, {}, radioGroup, *this);
        b.setButtonText (String (k));
        b.setTooltip (VoCLAF_ShapeButton::tooltipFor (k));
        b.setConnectedEdges (edges[k]);
        b.setLookAndFeel (&laf.getObject());
        b.onClick = [this] { shapeClicked(); };
    }
    buttons[0]->setToggleState (true, dontSendNotification);

    shapeSlider.setRange (0.0, 6.0, 1.0);
    // Both the slider and its value object are watched. Each change only triggers the async
    // update, so several changes in a row collapse into one relight.
    shapeSlider.addListener (this);
    shapeSlider.getValueObject().addListener (this);
    addChildComponent (shapeSlider);
}

StepShapeButton::~StepShapeButton()
{
    // Cancelled first, so that no pending update runs on a chooser that is being destroyed.
    cancelPendingUpdate();
    shapeSlider.getValueObject().removeListener (this);
    shapeSlider.removeListener (this);
    for (auto& b : buttons)
        b->setLookAndFeel (nullptr);
}

void StepShapeButton::shapeClicked()
{
    // The first lit toggle gives the shape, and if none is lit nothing is written. The synchronous
    // write reaches the bound property before the grid redraws, and the async update it also
    // triggers relights the same shape.
    int shape = -1;
    for (int k = 0; k < numShapes && shape < 0; ++k)
        if (buttons[(size_t) k]->getToggleState())
            shape = k;
    if (shape < 0)
        return;

    shapeSlider.setValue (shape, sendNotificationSync);
    selected = shape;
    if (auto* host = findParentComponentOfClass<StepGridHost>())
        host->getStepGrid().setStepShape (step, shape);
}

void StepShapeButton::sliderValueChanged (Slider*) { triggerAsyncUpdate(); }

void StepShapeButton::valueChanged (Value&) { triggerAsyncUpdate(); }

// select sets the toggles without notification, so a relight neither fires onClick nor writes the
// property again.
void StepShapeButton::handleAsyncUpdate()
{
    const int v = (int) shapeSlider.getValue();
    if (v == -1)
        return;
    select (v);
}

// Clamped: 9 lights button 6 and -2 lights button 0, whereas the async path ignores any value
// outside 0..6.
void StepShapeButton::showSliderValue() { select (jlimit (0, numShapes - 1, (int) shapeSlider.getValue())); }

void StepShapeButton::select (int shape)
{
    if (! isPositiveAndBelow (shape, numShapes))
        return;
    for (int k = 0; k < numShapes; ++k)
        buttons[(size_t) k]->setToggleState (k == shape, dontSendNotification);
    selected = shape;
}

void StepShapeButton::resized()
{
    // Four rows, each a quarter of the height: button 0 spans the top row, buttons 1..3 fill the
    // left halves and 4..6 the right halves. At height 90, a is 22 and button 4 sits at (26, 22).
    const int a = (int) ((float) getHeight() * 0.25f);
    buttons[0]->setBounds (0, 0, cellWidth, a);
    for (int r = 1; r <= 3; ++r)
    {
        buttons[(size_t) r]->setBounds (0, r * a, cellWidth / 2, a);
        buttons[(size_t) r + 3]->setBounds (cellWidth / 2, r * a, cellWidth / 2, a);
    }
}

//==============================================================================
StepShapeMenuPanel::StepShapeMenuPanel()
{
    for (int i = 0; i < numSteps; ++i)
        addAndMakeVisible (*(choosers[(size_t) i] = std::make_unique<StepShapeButton> (i)));
}

void StepShapeMenuPanel::resized()
{
    // Chooser i sits at x 52 i, so the sixteen together cover 832 px.
    for (int i = 0; i < numSteps; ++i)
        choosers[(size_t) i]->setBounds (StepShapeButton::cellWidth * i, 0, StepShapeButton::cellWidth, getHeight());
}

//==============================================================================
StepConnectButtonPanel::StepConnectButtonPanel()
{
    filler.setFill (Colour (fillerColour));
    addAndMakeVisible (filler);
    for (int k = 0; k < numJoins; ++k)
    {
        // No radio group: each join toggles on its own, and its value listener runs applyJoins on
        // every change.
        auto& b = *(joins[(size_t) k] = std::make_unique<TextButton>());
        initCell (b, "cnct", "Connects this slider to the previous one", 0, *this);
        b.setLookAndFeel (&laf.getObject());
        b.getProperties().set ("rdf", 0.5);
        b.getToggleStateValue().addListener (this);
    }
}

StepConnectButtonPanel::~StepConnectButtonPanel()
{
    for (auto& b : joins)
    {
        b->getToggleStateValue().removeListener (this);
        b->setLookAndFeel (nullptr);
    }
}

void StepConnectButtonPanel::valueChanged (Value&) { applyJoins(); }

// Join k, when on, disables chooser k + 1: join 0 disables the second chooser, and the first
// chooser is never touched.
void StepConnectButtonPanel::applyJoins()
{
    auto* host = findParentComponentOfClass<StepGridHost>();
    if (host == nullptr)
        return;
    std::array<bool, numJoins> states {};
    for (int k = 0; k < numJoins; ++k)
        states[(size_t) k] = joins[(size_t) k]->getToggleState();
    host->getStepGrid().setStepConnectStates (states);
    auto& row = host->getShapeRow();
    for (int k = 0; k < numJoins; ++k)
        row.getChooser (k + 1).setEnabled (! states[(size_t) k]);
}

void StepConnectButtonPanel::resized()
{
    Path p;
    // The filler covers the first 52 px cell; join k is placed at x 52 (k + 1), so join 14 starts
    // at 780.
    p.addRectangle (0.5f, 0.5f, 51.0f, (float) jmax (getHeight() - 1, 0));
    filler.setPath (p);
    for (int k = 0; k < numJoins; ++k)
        joins[(size_t) k]->setBounds (cellWidth * (k + 1), 0, cellWidth, getHeight());
}
