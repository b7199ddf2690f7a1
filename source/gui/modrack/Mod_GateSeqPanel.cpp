/*
 * Builds and drives the gate sequencer's panel: the constructor creates the step grid, the order
 * chooser, the sync and Dice switches, the step-count box and the Rate and Prob knobs.
 * `setAttaches` then binds each control to a letter of the unit's tree and installs the knob
 * texts, so the knobs show their default text until it runs. `initialize` writes a fresh default
 * state through those bindings. The power button's state decides which controls are enabled, and
 * an undo or redo re-derives it. `resized` fits the grid, the control strip and the knob row into
 * the frame the shared layout helper returns.
 */
#include "Mod_GateSeqPanel.h"

#include "ModSourceParts.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

// The last knob argument, id * 100 + n, gives each knob of this unit its own number: unit 3 gets
// 300 for Rate and 301 for Prob.
Mod_GateSeqPanel::Mod_GateSeqPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      grid (hub, id),
      rate (hub, &undo, "Rate", id * 100 + 0),
      prob (hub, &undo, "Prob", id * 100 + 1)
{
    ModSourceParts::startPanel (*this, width, colours->gateSeqColour);

    addAndMakeVisible (grid);
    addDisplay (grid);
    addAndMakeVisible (order);
    order.setTooltip ("Selects the step order");

    ModSourceParts::setUpSwitch (syncButton, "sync", "BPM synced speed", "0010", *this, iconButtonLaf.get());
    syncButton.getProperties().set ("scale", 0.88);
    // The Rate text depends on the sync state, so a toggle repaints the knob to show the new text.
    syncButton.onClick = [this] { rate.knob.repaint(); };
    ModSourceParts::setUpSwitch (diceButton, "Dice", "Randomizes the step values.", "0001", *this, iconButtonLaf.get(), false);
    diceButton.onClick = [this] { grid.dice(); };

    ModSourceParts::setUpNumberBox (size, "size", "Sets the step size", numboxLaf.get(), Colour (sizeBarColour), *this);
    // The stored value is the last step's index, so 15 is shown as "16" and 1 as "2".
    size.textFromValueFunction = [] (double v) { return String ((int) v + 1); };

    for (auto* k : { &rate, &prob })
        addAndMakeVisible (k);
    updateSideWidgetBgColor();
}

// Detaches the shared look-and-feels from the controls that received one, so no control keeps a
// pointer to a look-and-feel it does not own.
Mod_GateSeqPanel::~Mod_GateSeqPanel()
{
    for (auto* b : { &syncButton, &diceButton })
        b->setLookAndFeel (nullptr);
    size.setLookAndFeel (nullptr);
}

//==============================================================================
void Mod_GateSeqPanel::setAttaches (ValueTree tree)
{
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", true, syncButton);
    order.setAttaches (tree, undoManager, "d", 1);
    ModSourceParts::attachKnobs (tree, undoManager, unitId, { { rate, "e", 0.85 }, { prob, "f", 1.0 } });
    // The step count defaults to 15 (16 steps) within 1..15.
    VoParamAttacher2::attachToSlider (tree, &undoManager, "h0", 15.0, NormalisableRange<double> (1.0, 15.0), size);
    // Cell i binds to "g" + (10 + i): cell 0 to "g10", cell 5 to "g15".
    for (int i = 0; i < GateSeqGridPanel::numCells; ++i)
        VoParamAttacher2::attachToButton (tree, &undoManager, "g" + String (10 + i), false, grid.cells[(size_t) i]);

    rate.knob.setTooltip ("Sets the running speed.");
    prob.knob.setTooltip ("Sets the trigger probability.");
    // The lambda reads the sync switch each time the text is built, so it follows the current
    // toggle and not the one at attach time.
    rate.knob.textFromValueFunction = [this] (double x) { return ModSourceParts::rateText (x, syncButton.getToggleState(), *timeData); };
    // Probability 0..1 is scaled by 100 and given a percent sign.
    prob.knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0) + "%"; };
}

void Mod_GateSeqPanel::initialize()
{
    initPowerMinButton();
    for (auto* k : { &rate, &prob })
        k->init();
    // Synchronous notifications push each reset value through its binding into the tree before the
    // next line runs.
    size.setValue (15.0, sendNotificationSync);
    syncButton.setToggleState (true, sendNotificationSync);
    order.selectEntry (0);
    for (auto& c : grid.cells)
        c.setToggleState (false, sendNotificationSync);
}

void Mod_GateSeqPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    ModSourceParts::markMacros ({ &rate, &prob }, macrosInUse);
}

void Mod_GateSeqPanel::pwrStateChanged()
{
    const bool on = isPowerOn();
    // The list names its element type because the members differ in type, and a braced list of
    // mixed pointers cannot be deduced.
    for (Component* c : std::initializer_list<Component*> { &grid, &syncButton, &diceButton, &order, &size, &rate, &prob })
        c->setEnabled (on);
    titleBar.dragHandle.setVisible (on);
}

void Mod_GateSeqPanel::undoRedoTrigged()
{
    // An undo can change the power property without a click, so the enabled state is derived again
    // from the button.
    pwrStateChanged();
}

//==============================================================================
void Mod_GateSeqPanel::resized()
{
    const auto area = ModSourceParts::layOutFrame (*this, grid, isPowerOn());
    // No area means there is nothing further to place.
    if (! area)
        return;
    const int X = area->getX(), Y = area->getY(), W = area->getWidth(), H = area->getHeight();

    // S is the side of the square that holds the grid and strip, and T is the strip height, at
    // most stripCap. With W 140 and H 120, S is 120 and T is 24. The grid then spans 116 by 96
    // between two 12-pixel side columns.
    const int S = jmin (W, H), T = jmin (stripCap, S);
    const int L = jmin (sideColumn, W), R = jmin (sideColumn, W - L);
    grid.setBounds (X + L, Y, W - L - R, S - T);

    // The control strip below the grid, left to right: sync, the chooser's box, the step
    // count, Dice.
    const int y = Y + S - T + 1, h = T - 1;
    int x = X, left = W;
    // Each call hands out the next slice of the strip, clamped to the width still free, so the
    // strip never runs past W.
    const auto take = [&] (int w)
    {
        w = jlimit (0, left, w);
        const int from = x;
        x += w;
        left -= w;
        return from;
    };
    // With W 140, sync takes 24, the chooser field 38 and the size field 25, which leaves 53 for
    // Dice.
    const int syncW = jmin (syncWidth, W);
    syncButton.setBounds (take (syncW), y, syncW, h);
    const int fieldW = jlimit (0, left, chooserField);
    const int fieldX = take (fieldW);
    const Rectangle<int> chooserBox (fieldX + 1, y, jmin (37, fieldW), h);
    order.setBounds (chooserBox.getX() + 1, y + 1, jmin (35, fieldW), jmax (T - 3, 0));
    const int sizeW = jlimit (0, left, sizeField);
    size.setBounds (take (sizeW) + 1, y, jmin (24, sizeW), h);
    const int diceX = take (left);
    // Dice stretches from its slice to the right edge, less a 1-pixel gap.
    diceButton.setBounds (diceX + 1, y, jmax (X + W - diceX - 1, 0), h);

    const float corner = colours->btnCorner;
    // The backing joins the grid, the chooser box and the two side columns. The left column rounds
    // only its top-left corner and the right column only its top-right.
    Path backing;
    backing.addRectangle (grid.getBounds().toFloat());
    backing.addRectangle (chooserBox.toFloat());
    backing.addRoundedRectangle ((float) X, (float) Y, (float) jmax (L - 1, 0), (float) (S - T), corner, corner, true,
                                 false, false, false);
    backing.addRoundedRectangle ((float) (X + W - R + 1), (float) Y, (float) jmax (R - 1, 0), (float) (S - T), corner,
                                 corner, false, true, false, false);
    panelPath.setPath (backing);

    // The knob row sits at the bottom, at most knobRowHeight high and never more than what is left
    // below the square. Its two halves are split with a 4-pixel gap.
    const int B = jmin (H - S, colours->knobRowHeight);
    const int half = (int) ((float) W * 0.5f);
    rate.setBounds (X, Y + H - B, jmax (half - 2, 0), B);
    prob.setBounds (X + half + 2, Y + H - B, jmax (W - half - 2, 0), B);
}
