/*
 * Builds the panel of a random source through the shared ModSourceParts helpers: a trace display,
 * three switches and three modulatable knobs. The constructor creates the parts, and setAttaches
 * binds them to the unit tree's letters "a" to "g" and sets their texts. pwrStateChanged enables
 * or disables everything by the power toggle. Whenever Bi is attached, clicked or restored by
 * undo, the centre line's visibility follows it, and resized places it at the display's vertical
 * middle.
 */
#include "Mod_RndPanel.h"

#include "ModSourceParts.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

// Knob display keys are unit id x 100 + 0, 1, 2: unit 7 gives 700, 701 and 702.
Mod_RndPanel::Mod_RndPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      display (hub, id),
      rate (hub, &undo, "Rate", id * 100 + 0),
      smooth (hub, &undo, "Smooth", id * 100 + 1),
      level (hub, &undo, "Level", id * 100 + 2)
{
    ModSourceParts::startPanel (*this, width, colours->rndColour);

    // Added hidden and before the display, so it stays behind the trace; setAttaches shows it when
    // Bi is on.
    addChildComponent (centreLine);
    centreLine.setFill (Colour (centreLineColour));
    // The line never takes mouse clicks from the controls around it.
    centreLine.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (display);
    addDisplay (display);

    ModSourceParts::setUpSwitch (syncButton, "sync", "BPM synced speed", "0010", *this, iconButtonLaf.get());
    ModSourceParts::setUpSwitch (biButton, "Bi", "Toggles unipolar/bipolar mode.", "0000", *this, iconButtonLaf.get());
    ModSourceParts::setUpSwitch (linButton, "lin", "Enables interpolation mode.", "0001", *this, iconButtonLaf.get());
    // Clicking Bi shows or hides the centre line at once.
    biButton.onClick = [this] { centreLine.setVisible (biButton.getToggleState()); };
    // The Rate text follows the sync switch.
    syncButton.onClick = [this] { rate.knob.repaint(); };

    // The knobs are added after the display and switches.
    for (auto* k : { &rate, &smooth, &level })
        addAndMakeVisible (k);
    updateSideWidgetBgColor();
}

Mod_RndPanel::~Mod_RndPanel()
{
    // The switches drop the shared icon look-and-feel before the panel's members go.
    for (auto* b : { &syncButton, &biButton, &linButton })
        b->setLookAndFeel (nullptr);
}

//==============================================================================
void Mod_RndPanel::setAttaches (ValueTree tree)
{
    // The title strip's item id is "MA" followed by the unit id, e.g. "MA7".
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", false, syncButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "c", false, biButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "d", false, linButton);
    // Rate, Smooth and Level bind to "e", "f" and "g" with defaults 0.3, 0 and 1.
    ModSourceParts::attachKnobs (tree, undoManager, unitId, { { rate, "e", 0.3 }, { smooth, "f", 0.0 }, { level, "g", 1.0 } });

    rate.knob.setTooltip ("Sets the trigger speed of random value.");
    smooth.knob.setTooltip ("Adjusts the smoothness.");
    level.knob.setTooltip ("Sets the output level.");
    // The sync state is read each time the text is drawn, which is why a sync click only needs a
    // repaint.
    rate.knob.textFromValueFunction = [this] (double x) { return ModSourceParts::rateText (x, syncButton.getToggleState(), *timeData); };
    for (auto* k : { &smooth, &level })
        k->knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
    // After binding, the line matches the Bi state loaded from the tree.
    centreLine.setVisible (biButton.getToggleState());
}

void Mod_RndPanel::initialize()
{
    // Knobs go back to their defaults and every switch to off.
    initPowerMinButton();
    for (auto* k : { &rate, &smooth, &level })
        k->init();
    for (auto* b : { &syncButton, &biButton, &linButton })
        b->setToggleState (false, sendNotificationSync);
}

void Mod_RndPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    // Each knob that uses one of the 8 macros marks it in macrosInUse.
    ModSourceParts::markMacros ({ &rate, &smooth, &level }, macrosInUse);
}

void Mod_RndPanel::pwrStateChanged()
{
    const bool on = isPowerOn();
    for (Component* c : std::initializer_list<Component*> { &display, &titleBar.dragHandle, &syncButton, &biButton,
                                                            &linButton, &rate, &smooth, &level })
        c->setEnabled (on);
    centreLine.setVisible (biButton.getToggleState());
}

void Mod_RndPanel::undoRedoTrigged()
{
    // Undo can restore Bi without a click, so the line is matched here before the power is
    // applied.
    centreLine.setVisible (biButton.getToggleState());
    pwrStateChanged();
}

//==============================================================================
void Mod_RndPanel::resized()
{
    // No area comes back when there is nothing to lay out; the rest is skipped.
    const auto area = ModSourceParts::layOutFrame (*this, display, isPowerOn());
    if (! area)
        return;
    const int X = area->getX(), W = area->getWidth();
    const auto rows = ModSourceParts::placeDisplay (*area, display, panelPath, displayHeightCap, colours->knobRowHeight,
                                                    colours->btnCorner);
    Path line;
    // The 1 px line runs the full width at the display's middle: display y 30 and height 41 give y
    // 50.
    line.addRectangle ((float) X, (float) (rows.display.getY() + rows.display.getHeight() / 2), (float) W, 1.0f);
    centreLine.setPath (line);

    // Rate and Smooth in the middle row, Level on the right of the bottom row (its left cell
    // stays empty).
    const int half = (int) ((float) W * 0.5f);
    const auto& m = rows.middle;
    rate.setBounds (X, m.getY(), jmax (half - 2, 0), m.getHeight());
    smooth.setBounds (X + half + 2, m.getY(), jmax (W - half - 2, 0), m.getHeight());
    level.setBounds (X + half + 2, rows.bottom.getY(), jmax (W - half - 2, 0), rows.bottom.getHeight());

    const int rowY = rows.switches.getY(), Q = rows.switches.getHeight();
    // Sync and Bi are each at most 38 px with 1 px gaps, and lin takes the rest: W 140 gives 38,
    // 38 and 62.
    const int s1 = jmin (switchWidth, W), s2 = jmin (switchWidth, jmax (W - s1 - 1, 0));
    syncButton.setBounds (X, rowY, s1, Q);
    biButton.setBounds (X + s1 + 1, rowY, s2, Q);
    const int linX = X + s1 + 1 + s2 + 1;
    linButton.setBounds (linX, rowY, jmax (X + W - linX, 0), Q);
}
