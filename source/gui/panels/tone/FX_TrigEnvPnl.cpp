/*
 * Gives the trigger envelope's controls their texts and draws the envelope's shape. Each knob and
 * the Shape box call redrawSoon on a change, which restarts a short one-shot timer. When the timer
 * fires, drawEnvelope copies Shape, Decay, Hold and Attack into EnvDispPanel and has it rebuild
 * its stroked path. That path uses the drawing rectangle computed in EnvDispPanel's resized. The
 * panel's own resized lays out the knob row at the bottom of the work area, then the box row, then
 * the trigger frame and the display plate above them.
 */
#include "FX_TrigEnvPnl.h"

#include "gui/panels/FxValueTexts.h"

#include "engine/SharedFuncs.h"

using namespace juce;

namespace
{
// Milliseconds: two decimals below 1, one below 100, whole (cut) above.
String msText (double t)
{
    // Examples: 0.5 reads "0.50 ms", 42.37 reads "42.4 ms" and 250.9 reads "250 ms".
    if (t < 1.0)
        return String (t, 2) + " ms";
    if (t < 100.0)
        return String (t, 1) + " ms";
    return String ((int) std::floor (t)) + " ms";
}

double logScaled (double x)
{
    // The value goes through SharedFuncs::getLogScaledLin in float precision.
    return (double) SharedFuncs::getLogScaledLin ((float) x);
}

// With a scaled value of 0 the attack reads 0.01 ms; with 1 it reads 300.5 ms.
String attackText (double x) { return msText (0.01 + 300.49 * logScaled (x)); }
String holdText (double x) { return msText (1001.0 * logScaled (x)); }
String decayText (double x) { return msText (0.05 + 1000.95 * logScaled (x)); }
String shapeText (double x) { return String ((int) std::floor (100.0 * x)); }
// x = 0.5 gives 0.0 dB, x = 1 gives 12.0 dB after plusRule's prefix, and x = 0 gives -12.0 dB.
String outGainText (double x) { return vo::fxtext::plusRule (x) + String (24.0 * x - 12.0, 1) + "dB"; }
} // namespace

//==============================================================================
EnvDispPanel::EnvDispPanel()
{
    // The display passes mouse events through to the panel behind it.
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (outline);
    outline.setFill (Colour (outlineColour));
    outline.setInterceptsMouseClicks (false, false);
}

void EnvDispPanel::setValues (float newShape, float newDecay, float newHold, float newAttack)
{
    // setValues only stores the values; createPath must follow for the outline to change.
    shape = newShape;
    decay = newDecay;
    hold = newHold;
    attack = newAttack;
}

void EnvDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Side margins are 5 % of the width, at least 2 pixels.
    const float mx = jmax (2.0f, 0.05f * w);
    drawX = mx;
    drawW = jmax (0.0f, w - 2.0f * mx);
    const float my = jmax (2.0f, 0.07f * h);
    const float inner = h - 2.0f * my;
    if (inner > 0.0f)
    {
        // Headroom above the peak is 9 % of the inner height, at least 2 and at most the inner
        // height. With h = 100: my = 7, inner = 86, t ≈ 7.74, top ≈ 14.74, bottom = 93 and drawH ≈
        // 78.26.
        const float t = jmin (inner, jmax (2.0f, 0.09f * inner));
        top = my + t;
        drawY = top;
        drawH = inner - t;
        bottom = my + inner;
    }
    else
    {
        // Too short to draw: everything collapses onto the margin line and drawH is 0.
        top = bottom = drawY = my;
        drawH = 0.0f;
    }
    createPath();
}

void EnvDispPanel::createPath()
{
    // The tiny addend keeps k above zero even at Shape 1.
    const float k = (1.0f - shape) * 0.949999f + 1.0e-6f;
    const float x0 = drawX, w = drawW;
    // With w = 100, attack 1, hold 0.25 and decay 0.5: xA = x0 + 30, xH = xA + 8.75 and xD = xH +
    // 17.5.
    const float xA = x0 + 0.3f * attack * w;
    const float xH = xA + 0.35f * hold * w;
    const float xD = xH + 0.35f * decay * w;

    curve.clear();
    curve.startNewSubPath (x0, bottom);
    // The attack rises from the base to the peak, its second control point sitting at 0.5 x top.
    curve.cubicTo (x0, bottom, x0 + k * (xA - x0), 0.5f * top, xA, top);
    curve.lineTo (xH, top);
    // The decay's second control point lies 3 % of drawH below the base line, so the fall flattens
    // into the base.
    curve.cubicTo (xH, top, xH + k * (xD - xH), bottom + 0.03f * drawH, xD, bottom);

    Path stroked;
    // The stroke is a fixed 1 pixel, whatever the size.
    PathStrokeType (1.0f, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (stroked, curve, {}, 1.0f);
    outline.setPath (stroked);
}

//==============================================================================
FX_TrigEnvPnl::FX_TrigEnvPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), trigger (hub, &undo, "---")
{
    // A single redraw callback is shared by every knob and the Shape box.
    const auto redraw = [this] { redrawSoon(); };
    FxPanelControls c;
    c.width = width;
    c.firstKnobKey = 1; // the trigger's key comes first
    c.knobs = {
        { .letter = "b", .caption = "Attack", .defaultValue = 0.0, .text = attackText,
          .tooltip = "Sets the attack time.", .onChange = redraw },
        { .letter = "c", .caption = "Hold", .defaultValue = 0.25, .text = holdText,
          .tooltip = "Sets the hold time.", .onChange = redraw },
        { .letter = "d", .caption = "Decay", .defaultValue = 0.5, .text = decayText,
          .tooltip = "Sets the decay time.", .onChange = redraw },
        { .letter = "e", .caption = "Mix", .defaultValue = 1.0, .text = vo::fxtext::percentText,
          .tooltip = "Adjusts the mix balance.", .onChange = redraw },
    };
    FxBoxDef shape { .letter = "f", .name = "S", .defaultValue = 0.5, .text = shapeText,
                     .tooltip = "Coontrols the envelope shape." };
    FxBoxDef gain { .letter = "g", .name = "R", .defaultValue = 0.5, .text = outGainText,
                    .tooltip = "Controls the output gain level." };
    // Neither box moves the resize cursor, and each is reset by initialize.
    for (auto* box : { &shape, &gain })
    {
        box->resizeCursor = false;
        box->resetByInitialize = true;
    }
    shape.numLines = 0; // the look's own 20
    gain.numLines = 25;
    gain.bipolar = true;
    c.boxes = { shape, gain };
    buildControls (std::move (c));

    getBox (shapeBox).onValueChange = redraw;

    addAndMakeVisible (triggerOutline);
    // The trigger frame is filled with the panel's background colour.
    triggerOutline.setFill (colours->panelBgColour);
    triggerOutline.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (display);
    addAndMakeVisible (trigger);
    // The trigger button acts as a momentary trigger and is drawn from the "trig" image.
    trigger.button.isTrigger = true;
    trigger.button.getProperties().set ("svgname", "trig");

    setHookMember (FxPanelHooks::Member::trigger, trigger);
    setHookMember (FxPanelHooks::Member::display, display);
}

FX_TrigEnvPnl::~FX_TrigEnvPnl()
{
    // Stops any pending redraw before the display and knobs are destroyed.
    stopTimer (redrawTimer);
}

void FX_TrigEnvPnl::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    // The trigger is bound to key "h" after the base class's bindings, and its display key is unit
    // id x 100.
    trigger.setAttaches (tree, &undoManager, "h");
    trigger.dispKey = unitId * 100;
    startTimer (redrawTimer, firstDrawMs);
}

void FX_TrigEnvPnl::initialize()
{
    FX_EffectPanelBase::initialize();
    // The trigger is reset after the base class's controls.
    trigger.initialize (&undoManager);
}

void FX_TrigEnvPnl::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    FX_EffectPanelBase::checkMacroAssignState (macrosInUse);
    // A macro driving only the trigger still fires the envelope: its slots count too.
    trigger.checkMacroAssignState (macrosInUse);
}

void FX_TrigEnvPnl::visibilityChanged()
{
    FX_EffectPanelBase::visibilityChanged();
    // The trigger learns whether the panel is actually showing, not merely visible.
    trigger.panelVisibilityChanged (VoGuiTiming::isShowing (*this));
}

void FX_TrigEnvPnl::redrawSoon()
{
    // Starting the timer again before it fires restarts its interval, so a burst of changes gives
    // one redraw.
    startTimer (redrawTimer, redrawMs);
}

void FX_TrigEnvPnl::timerCallback (int timerId)
{
    if (timerId != redrawTimer)
        return;
    // Stopped first, so the timer fires only once per restart.
    stopTimer (redrawTimer);
    drawEnvelope();
}

void FX_TrigEnvPnl::refreshAfterUndo()
{
    drawEnvelope();
}

void FX_TrigEnvPnl::drawEnvelope()
{
    // The arguments follow setValues's order: shape, decay, hold, attack.
    display.setValues ((float) getBox (shapeBox).getValue(), (float) getKnob (decayKnob).knob.getValue(),
                       (float) getKnob (holdKnob).knob.getValue(), (float) getKnob (attackKnob).knob.getValue());
    display.createPath();
}

void FX_TrigEnvPnl::resized()
{
    resizedGlobalItems();
    // While folded, only the global items are placed.
    if (foldButton.getToggleState())
        return;
    const auto work = workArea();
    const int left = work.getX(), top = work.getY(), iw = work.getWidth(), ih = work.getHeight();
    const float corner = colours->unitCorner;

    // The knob row takes the bottom 52 pixels, or the whole height if it is shorter.
    const int kh = jmin (ih, knobRowHeight);
    const auto cells = FxLayout::columns ({ left, top + ih - kh, iw, kh }, getNumKnobs());
    for (int k = 0; k < getNumKnobs(); ++k)
        getKnob (k).setBounds (cells[(size_t) k]);

    // A 6-pixel gap separates the knob row from what lies above it. With ih = 150: rem = 92, bh =
    // 25, by = top + 67 and dh = 67.
    const int rem = ih - kh - jmin (ih - kh, 6);
    const int bh = jmin (boxRowHeight, rem);
    const int by = top + rem - bh;
    const int dh = rem - bh;
    // The right half gets one extra pixel: iw = 252 gives rw = 127 and lw = 125.
    const int rw = jmin (iw, (int) (0.5 * iw) + 1);
    const int lw = iw - rw;

    Path frame;
    // Only the top-left corner is rounded.
    frame.addRoundedRectangle ((float) left, (float) top, (float) lw, (float) dh, corner, corner, true, false, false, false);
    Path frameStroke;
    PathStrokeType (1.0f).createStrokedPath (frameStroke, frame);
    triggerOutline.setPath (frameStroke);
    // The trigger sits 28 pixels in from the frame's sides and 12 from its top and bottom.
    trigger.setBounds (left + 28, top + 12, jmax (0, lw - 56), jmax (0, dh - 24));

    Path plates;
    // The display's plate rounds only its top-right corner, and the box row's plate only its
    // bottom-right one.
    plates.addRoundedRectangle ((float) (left + lw + 2), (float) top, jmax (0.0f, (float) rw - 2.5f), (float) dh, corner,
                                corner, false, true, false, false);
    plates.addRoundedRectangle ((float) left, (float) (by + 3), (float) iw, (float) jmax (0, bh - 3), corner, corner,
                                false, false, false, true);
    panelPath.setPath (plates);
    // The display lies 4 pixels inside its plate.
    display.setBounds (left + lw + 6, top + 4, jmax (0, rw - 10), jmax (0, dh - 8));

    const int bw = jmax (0, iw - 10);
    const int wa = jmin (bw, (int) (0.5 * bw));
    const std::array<std::pair<int, int>, 2> halves { std::pair (left + 5, wa), std::pair (left + 5 + wa, bw - wa) };
    const char* labels[] = { "Shape", "Gain" };
    Path glyphs;
    for (int i = 0; i < 2; ++i)
    {
        const auto [x, n] = halves[(size_t) i];
        // Each caption takes a third of its half; its box follows after a 4-pixel gap.
        const int lbl = jmin (n, (int) (0.33 * n));
        FxLayout::addTextOutline (glyphs, labels[i], "Regular", 11.0f,
                                  Rectangle<int> (x, by + 3, lbl, jmax (0, bh - 3)).toFloat(), Justification::centred);
        getBox (i).setBounds (x + lbl + 4, by + 6, jmax (0, n - lbl - 7), jmax (0, bh - 9));
    }
    captionPath.setPath (glyphs);
}
