/*
 * Builds the wow-and-flutter panel from the shared wobble knobs on letters "c" to "f" and adds the
 * display. It keeps the display in step with the unit: the power state shows or hides it, an undo
 * or redo rebuilds its curve, and layout fits it inside the top box. The display reads the knob
 * values back through wowFlutterValues, finding this panel among its parents as a
 * WowFlutterDispOwner.
 */
#include "FX_WowFlutterPnl.h"

#include "WowFlutterKnobs.h"

using namespace juce;

FX_WowFlutterPnl::FX_WowFlutterPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (hub, id, Colour (displayColour))
{
    // The knobs' change callbacks keep a reference to display, which the initialiser list has
    // already constructed.
    const auto wobble = vo::wowflutter::knobs ("cdef", display);
    FxPanelControls c;
    c.width = width;
    c.knobs.assign (wobble.begin(), wobble.end());
    buildControls (std::move (c));
    addAndMakeVisible (display);
}

WowFlutterDispOwner::Values FX_WowFlutterPnl::wowFlutterValues()
{
    // The four knobs run on from wowSpeedKnob, so values reads the three after it.
    return vo::wowflutter::values (*this, wowSpeedKnob);
}

void FX_WowFlutterPnl::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    // The display is visible and enabled only while the power is on.
    vo::wowflutter::showWhilePowered (display, isPowerOn());
}

void FX_WowFlutterPnl::undoRedoTrigged()
{
    FX_EffectPanelBase::undoRedoTrigged();
    // Undo and redo restore knob values, so the curve is rebuilt from them.
    display.updatePath();
}

void FX_WowFlutterPnl::resized()
{
    // The display gets the top box's bounds less one pixel on each side, and its size never drops
    // below zero.
    if (const auto box = layOutKnobsUnderTopBox (2, { wowSpeedKnob, wowDepthKnob }, { flutterSpeedKnob, flutterDepthKnob }))
    {
        const auto area = box->toFloat();
        display.setBounds (Rectangle<float> (area.getX() + 1.0f, area.getY() + 1.0f, jmax (0.0f, area.getWidth() - 2.0f),
                                             jmax (0.0f, area.getHeight() - 2.0f))
                               .toNearestInt());
    }
}
