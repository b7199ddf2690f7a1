/*
 * Builds, binds and lays out the 2-D LFO source panel. The constructor creates the figure display,
 * the sync switch, the figure chooser, three knobs, the crosshair and letter drawables and the two
 * output handles. setAttaches then binds them to the unit tree and gives them their tooltips and
 * value texts. Any change of the chooser, the Shape knob or the Size knob, and every undo or redo,
 * rebuilds the display's figure with updateBaseShapePath. tdLfoFigure returns the chooser id with
 * the Shape and Size values. pwrStateChanged enables the controls by the power switch, and resized
 * computes every bound and path from the frame's area.
 */
#include "Mod_TdLfoPanel.h"

#include "ModSourceParts.h"
#include "Mod_CenterContent.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/base/VoTypefaces.h"

using namespace juce;

// The knobs' display keys are unit id x 100 plus 0, 1 and 2, so unit 10101 uses 1010100, 1010101
// and 1010102.
Mod_TdLfoPanel::Mod_TdLfoPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      display (*this, hub, id),
      rate (hub, &undo, "Rate", id * 100 + 0),
      shape (hub, &undo, "Shape", id * 100 + 1),
      size (hub, &undo, "Size", id * 100 + 2)
{
    ModSourceParts::startPanel (*this, width, Colour (accentColour));
    titleBar.dragHandle.setVisible (false); // the outputs have handles of their own

    // The drawables let clicks through, so the display and the handles under them still get the
    // mouse.
    for (auto* d : { &crosshair, &letters })
        d->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (crosshair);
    crosshair.setFill (Colour (crosshairColour));
    addAndMakeVisible (letters);
    letters.setFill (Colour (letterColour));
    addAndMakeVisible (display);
    // Registered with the base, the display runs only while the unit is powered and unfolded,
    // whatever pwrStateChanged sets.
    addDisplay (display);
    addAndMakeVisible (figureChooser);
    figureChooser.onChange = [this] { display.updateBaseShapePath(); };
    // (Left without a text of its own, the chooser would say "Tooltip".)
    figureChooser.setTooltip ("Selects the figure");
    addAndMakeVisible (xHandle);
    addAndMakeVisible (yHandle);

    ModSourceParts::setUpSwitch (syncButton, "sync", "BPM synced speed", "0100", *this, iconButtonLaf.get());
    syncButton.getProperties().set ("scale", 0.88);
    // The Rate text depends on the sync state (see setAttaches), so the knob must redraw when sync
    // flips.
    syncButton.onClick = [this] { rate.knob.repaint(); };

    for (auto* k : { &rate, &shape, &size })
        addAndMakeVisible (k);
    shape.knob.onValueChange = [this] { display.updateBaseShapePath(); };
    size.knob.onValueChange = [this] { display.updateBaseShapePath(); };

    updateSideWidgetBgColor();
}

Mod_TdLfoPanel::~Mod_TdLfoPanel()
{
    // Detaches the shared icon look-and-feel from the switch before the panel's members go away.
    syncButton.setLookAndFeel (nullptr);
}

//==============================================================================
void Mod_TdLfoPanel::setAttaches (ValueTree tree)
{
    xHandle.description = "MA" + String (unitId);
    // The Y output is named by the unit id shifted by the rack's second-output offset, so the two
    // outputs of one unit carry different assignment texts.
    yHandle.description = "MA" + String (unitId + Mod_CenterContent::secondOutputOffset);
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", false, syncButton);
    figureChooser.setAttaches (tree, undoManager, "c", 1);

    // Each entry gives a knob, its tree property and the default passed with it: Rate "d" 0.3,
    // Shape "e" 0, Size "f" 1.
    ModSourceParts::attachKnobs (tree, undoManager, unitId, { { rate, "d", 0.3 }, { shape, "e", 0.0 }, { size, "f", 1.0 } });

    rate.knob.setTooltip ("Sets the LFO speed.");
    shape.knob.setTooltip ("Adjusts the shape.");
    size.knob.setTooltip ("Sets the output level.");
    // The Rate text is read at display time, so it follows the current sync state and the time
    // data.
    rate.knob.textFromValueFunction = [this] (double x) { return ModSourceParts::rateText (x, syncButton.getToggleState(), *timeData); };
    for (auto* k : { &shape, &size })
        k->knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
    // Builds the figure once from the values just attached.
    display.updateBaseShapePath();
}

void Mod_TdLfoPanel::initialize()
{
    initPowerMinButton();
    // Resets to defaults: sync off, each knob's own init, and the chooser's first entry.
    syncButton.setToggleState (false, sendNotificationSync);
    for (auto* k : { &rate, &shape, &size })
        k->init();
    figureChooser.selectEntry (0);
}

void Mod_TdLfoPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    ModSourceParts::markMacros ({ &rate, &shape, &size }, macrosInUse);
}

void Mod_TdLfoPanel::pwrStateChanged()
{
    const bool on = isPowerOn();
    // This enables the display whenever the power is on, even while folded. applyPowerState then
    // runs syncDisplays, which disables it again while folded.
    for (Component* c : std::initializer_list<Component*> { &display, &syncButton, &rate, &shape, &size,
                                                            &figureChooser, &xHandle, &yHandle })
        c->setEnabled (on);
    letters.setVisible (on);
    // The title strip's drag handle is hidden again on each power change.
    titleBar.dragHandle.setVisible (false);
}

void Mod_TdLfoPanel::undoRedoTrigged()
{
    // Undo can restore the chooser and knob values, so the figure is rebuilt first.
    // pwrStateChanged then follows the restored power.
    display.updateBaseShapePath();
    pwrStateChanged();
}

TdLfoFigure Mod_TdLfoPanel::tdLfoFigure()
{
    return { figureChooser.getSelectedId(), (float) shape.knob.getValue(), (float) size.knob.getValue() };
}

//==============================================================================
void Mod_TdLfoPanel::resized()
{
    const auto area = ModSourceParts::layOutFrame (*this, display, isPowerOn());
    // With no area there is nothing to place, and every bound keeps its old value.
    if (! area)
        return;
    const int X = area->getX(), Y = area->getY(), W = area->getWidth(), H = area->getHeight();

    // The knob column on the right, the top row, and the display as a square below it.
    const int a = jmin (W, knobColumnCap);
    // Example with W 170 and H 200: a = 65, so the left column Wl is 105. t is 25, and the square
    // display side s = min(105, 175) = 105.
    const int Wl = W - a;
    const int t = jmin (H, topRowCap);
    const int s = jmin (Wl, H - t);

    // Top row: the figure chooser's box, then sync at the right end of the left column.
    const int sw = jmin ((int) (0.35f * (float) Wl), Wl);
    const int gap = jmin (Wl - sw, 1);
    const int rowH = jmax (t - 1, 0);
    syncButton.setBounds (X + Wl - sw, Y, sw, rowH);
    const Rectangle<int> chooserBox (X, Y, Wl - sw - gap, rowH);
    figureChooser.setBounds (chooserBox.reduced (1));

    display.setBounds (X, Y + t, Wl, s);

    // Under the display: output X on the left, output Y in the right 42 px; each a letter over
    // its drag handle.
    const int stripY = Y + t + s + 1;
    // With H 200: stripY = Y + 131 and B = 69. rightW = 42 and L = 63. The letter height lh = 27
    // and handleH = 69 - 27 - 16 = 26.
    const int B = jmax (H - t - s - 1, 0);
    const int rightW = jmin (Wl, handleStripCap);
    const int L = Wl - rightW;
    const int lh = jmin ((int) (0.4f * (float) B), B);
    const Rectangle<int> xPart (X, stripY, L, B), yPart (X + L + 1, stripY, jmax (rightW - 1, 0), B);
    GlyphArrangement glyphs;
    const auto font = VoFont::withPointHeight ("Medium", 16.0f);
    for (const auto& [text, part] : { std::pair<const char*, Rectangle<int>> { "X", xPart }, { "Y", yPart } })
        glyphs.addFittedText (font, text, (float) part.getX(), (float) part.getY(), (float) part.getWidth(), (float) lh,
                              Justification::centred, 1, 0.9f);
    Path letterOutlines;
    glyphs.createPath (letterOutlines);
    letters.setPath (letterOutlines);
    const int handleH = jmax (B - lh - 16, 0);
    xHandle.setBounds (X + 5, stripY + lh + 8, jmax (L - 10, 0), handleH);
    // In that example xHandle sits at X + 5, 53 wide, and yHandle at X + 69, 31 wide. On a short
    // strip handleH drops to 0.
    yHandle.setBounds (X + L + 6, stripY + lh + 8, jmax (rightW - 11, 0), handleH);

    // The knob column: Size at the bottom, Shape and Rate above it.
    const int knobX = X + Wl + 3, knobW = jmax (a - 5, 0);
    // The knob row height is capped by the colour record and by H - 2. Shape and Rate stack upward
    // from Size, knobGap apart.
    const int k = jmin (jmax (H - 2, 0), colours->knobRowHeight);
    const int sizeTop = Y + H - 1 - k;
    size.setBounds (knobX, sizeTop, knobW, k);
    shape.setBounds (knobX, sizeTop - knobGap - k, knobW, k);
    rate.setBounds (knobX, sizeTop - 2 * (knobGap + k), knobW, k);

    const float corner = colours->btnCorner;
    Path backing;
    backing.addRectangle (display.getBounds().toFloat());
    // Only the chooser box's top-left corner is rounded.
    backing.addRoundedRectangle ((float) chooserBox.getX(), (float) chooserBox.getY(), (float) chooserBox.getWidth(),
                                 (float) chooserBox.getHeight(), corner, corner, true, false, false, false);
    backing.addRectangle (xPart.toFloat());
    // Only the Y part's bottom-right corner is rounded, which closes the backing's outline at the
    // panel's corners.
    backing.addRoundedRectangle ((float) yPart.getX(), (float) yPart.getY(), (float) yPart.getWidth(),
                                 (float) yPart.getHeight(), corner, corner, false, false, false, true);
    panelPath.setPath (backing);

    // The crosshair behind the display.
    const float fw = (float) Wl, g = 0.2f * fw, iw = jmax (0.6f * fw, 0.0f), ih = jmax ((float) s - 0.4f * fw, 0.0f);
    Path cross;
    cross.addRectangle ((float) X + g, (float) (Y + t) + g + ih / 2.0f - 0.5f, iw, 1.0f);
    cross.addRectangle ((float) X + g + iw / 2.0f - 0.25f, (float) (Y + t) + g, 0.5f, ih);
    crosshair.setPath (cross);
}
