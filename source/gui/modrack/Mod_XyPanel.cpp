/*
 * Builds, binds and lays out the XY pad source panel. The pad and the X and Y knobs mirror each
 * other. A knob change redraws the pad's circle, and the pad writes both knobs through
 * setKnobsFromPad and reads them through knobPosition. setAttaches names the output handles and
 * binds the power button and knobs to the unit tree. pwrStateChanged enables the parts by power.
 * resized derives every bound, the backing outline, the crosshair and the letter outlines from the
 * frame's area.
 */
#include "Mod_XyPanel.h"

#include "ModSourceParts.h"
#include "Mod_CenterContent.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/base/VoTypefaces.h"
#include "gui/panels/FxValueTexts.h"

using namespace juce;

// The display keys are unit id x 100 plus 0 for X and 1 for Y.
Mod_XyPanel::Mod_XyPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      pad (*this, hub, id),
      xKnob (hub, &undo, "X", id * 100 + 0),
      yKnob (hub, &undo, "Y", id * 100 + 1)
{
    ModSourceParts::startPanel (*this, width, colours->xyColour);
    titleBar.dragHandle.setVisible (false); // the outputs have handles of their own

    for (auto* d : { &crosshair, &letters })
        d->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (crosshair);
    crosshair.setFill (Colour (crosshairColour));
    addAndMakeVisible (letters);
    letters.setFill (Colour (letterColour));
    addAndMakeVisible (pad);
    // As a registered display, the pad is held disabled while the unit is off or folded.
    addDisplay (pad);
    for (auto* k : { &xKnob, &yKnob })
    {
        addAndMakeVisible (k);
        // The "cent" property draws each knob's ring from the centre.
        k->knob.getProperties().set ("cent", 1);
    }
    addAndMakeVisible (xHandle);
    addAndMakeVisible (yHandle);
    updateSideWidgetBgColor();
}

Mod_XyPanel::~Mod_XyPanel() = default;

//==============================================================================
void Mod_XyPanel::setAttaches (ValueTree tree)
{
    xHandle.description = "MA" + String (unitId);
    yHandle.description = "MA" + String (unitId + Mod_CenterContent::secondOutputOffset);
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    xKnob.knob.setTooltip ("Sets the X value.");
    yKnob.knob.setTooltip ("Sets the Y value.");
    for (auto* k : { &xKnob, &yKnob })
    {
        // The circle follows the knobs themselves (not the engine's copy of them, which moves
        // only while the host runs audio).
        k->knob.onValueChange = [this] { pad.drawPosCircle(); };
        k->knob.textFromValueFunction = vo::fxtext::floorSignedText;
    }
    // Both knobs default to 0.5.
    ModSourceParts::attachKnobs (tree, undoManager, unitId, { { xKnob, "b", 0.5 }, { yKnob, "c", 0.5 } });
    // Draws the circle once from the attached values.
    pad.drawPosCircle();
}

void Mod_XyPanel::initialize()
{
    initPowerMinButton();
    for (auto* k : { &xKnob, &yKnob })
        k->init();
}

void Mod_XyPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    ModSourceParts::markMacros ({ &xKnob, &yKnob }, macrosInUse);
}

void Mod_XyPanel::pwrStateChanged()
{
    const bool on = isPowerOn();
    // The base's syncDisplays still disables the pad afterwards while the unit is folded.
    for (Component* c : std::initializer_list<Component*> { &pad, &xKnob, &yKnob, &xHandle, &yHandle })
        c->setEnabled (on);
    letters.setVisible (on);
    titleBar.dragHandle.setVisible (false);
}

void Mod_XyPanel::undoRedoTrigged()
{
    // Undo restores the knob values, so the circle is redrawn from them.
    pad.drawPosCircle();
    pwrStateChanged();
}

Point<float> Mod_XyPanel::knobPosition()
{
    // The raw knob values become the pad position, X from the X knob and Y from the Y knob.
    return { (float) xKnob.knob.getValue(), (float) yKnob.knob.getValue() };
}

void Mod_XyPanel::setKnobsFromPad (float x, float y)
{
    // Sync notification fires each knob's onValueChange at once. The circle is therefore drawn
    // twice, first with the new X and the old Y.
    xKnob.knob.setValue (x, sendNotificationSync);
    yKnob.knob.setValue (y, sendNotificationSync);
}

//==============================================================================
void Mod_XyPanel::resized()
{
    const auto area = ModSourceParts::layOutFrame (*this, pad, isPowerOn());
    // With no area there is nothing to place.
    if (! area)
        return;
    const int X = area->getX(), Y = area->getY(), W = area->getWidth(), H = area->getHeight();

    // The pad as a square between two narrow columns, the strip of letters and handles below
    // it, the knobs at the bottom.
    const int S = jmin (W, H), T = jmin (stripCap, S);
    const int L = jmin (sideColumn, W), R = jmin (sideColumn, W - L);
    pad.setBounds (X + L, Y, W - L - R, S - T);

    const int stripY = Y + S - T + 1, stripH = T - 1;
    // Continuing: stripY = Y + 115, stripH = 23, K = 58. The strip splits into a 58 px left box
    // and an 80 px right box.
    const int K = jmin (leftBoxWidth, W);
    const float corner = colours->btnCorner;
    Path backing;
    backing.addRectangle (pad.getBounds().toFloat());
    backing.addRoundedRectangle ((float) X, (float) Y, (float) jmax (L - 1, 0), (float) (S - T), corner, corner, true,
                                 false, false, false);
    // The side columns round only their top outer corners and the strip boxes only their bottom
    // outer corners. The half-pixel offsets leave a thin seam between the boxes.
    backing.addRoundedRectangle ((float) (X + W - R + 1), (float) Y, (float) jmax (R - 1, 0), (float) (S - T), corner,
                                 corner, false, true, false, false);
    backing.addRoundedRectangle ((float) X, (float) stripY, jmax ((float) K - 0.5f, 0.0f), (float) stripH, corner, corner,
                                 false, false, true, false);
    backing.addRoundedRectangle ((float) X + (float) K + 0.5f, (float) stripY, jmax ((float) (W - K) - 0.5f, 0.0f),
                                 (float) stripH, corner, corner, false, false, false, true);
    panelPath.setPath (backing);

    const auto p = pad.getBounds().toFloat();
    // With a 114 px pad, c = 22.8, and each line spans 68.4 px around the pad's centre.
    const float c = 0.2f * p.getWidth();
    Path cross;
    cross.addRectangle (p.getX() + c, p.getY() + p.getHeight() / 2.0f - 0.5f, p.getWidth() - 2.0f * c, 1.0f);
    cross.addRectangle (p.getX() + p.getWidth() / 2.0f - 0.25f, p.getY() + c, 0.5f, jmax (p.getHeight() - 2.0f * c, 0.0f));
    crosshair.setPath (cross);

    // The knob row takes what is left below the square, capped by the colour record. With H 200
    // that is at most 62 px. Each knob gets half the width less 2 px.
    const int B = jmin (H - S, colours->knobRowHeight);
    const int half = jmin ((int) ((float) W * 0.5f), W);
    xKnob.setBounds (X, Y + H - B, jmax (half - 2, 0), B);
    yKnob.setBounds (X + half + 2, Y + H - B, jmax (W - half - 2, 0), B);

    // Each box's left half holds its letter and its right half the handle. With K 58: lw = 29 and
    // the X handle is at X + 32, 23 wide. With rw 40 the Y handle is at X + 101, 34 wide, and both
    // are 17 high.
    const int lw = (int) ((float) K * 0.5f), rw = (int) ((float) (W - K) * 0.5f);
    const int handleH = jmax (stripH - 6, 0);
    xHandle.setBounds (X + lw + 3, stripY + 3, jmax (K - lw - 6, 0), handleH);
    yHandle.setBounds (X + K + rw + 3, stripY + 3, jmax (W - K - rw - 6, 0), handleH);

    GlyphArrangement glyphs;
    const auto font = VoFont::withPointHeight ("Medium", 16.0f);
    glyphs.addFittedText (font, "X", (float) X, (float) stripY, (float) lw, (float) stripH, Justification::centred, 1, 0.9f);
    glyphs.addFittedText (font, "Y", (float) (X + K), (float) stripY, (float) rw, (float) stripH, Justification::centred, 1, 0.9f);
    Path outlines;
    glyphs.createPath (outlines);
    letters.setPath (outlines);
}
