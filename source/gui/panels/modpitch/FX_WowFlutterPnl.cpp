#include "FX_WowFlutterPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_WowFlutterPnl::FX_WowFlutterPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (hub, id, Colour (displayColour))
{
    const auto redrawCurve = [this] { display.updatePath(); };
    FxPanelControls c;
    c.width = width;
    c.knobs = {
        { "c", "Wow Spd", 0.3, numberText, "Sets the wow speed." },
        { "d", "Wow Dep", 0.5, percentText, "Sets the wow depth.", false, 0.0, redrawCurve },
        { "e", "Fltr Spd", 0.5, numberText, "Sets the flutter speed.", false, 0.0, redrawCurve },
        { "f", "Fltr Dep", 0.1, percentText, "Sets the flutter depth.", false, 0.0, redrawCurve },
    };
    buildControls (std::move (c));
    addAndMakeVisible (display);
}

WowFlutterDispOwner::Values FX_WowFlutterPnl::wowFlutterValues()
{
    const auto value = [this] (int k) { return (float) getKnob (k).knob.getValue(); };
    return { value (wowDepthKnob), value (flutterSpeedKnob), value (flutterDepthKnob) };
}

void FX_WowFlutterPnl::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    display.setVisible (isPowerOn());
    display.setEnabled (isPowerOn());
}

void FX_WowFlutterPnl::undoRedoTrigged()
{
    FX_EffectPanelBase::undoRedoTrigged();
    display.updatePath();
}

void FX_WowFlutterPnl::resized()
{
    if (const auto box = layOutKnobsUnderTopBox (2, { wowSpeedKnob, wowDepthKnob }, { flutterSpeedKnob, flutterDepthKnob }))
    {
        const auto area = box->toFloat();
        display.setBounds (Rectangle<float> (area.getX() + 1.0f, area.getY() + 1.0f, jmax (0.0f, area.getWidth() - 2.0f),
                                             jmax (0.0f, area.getHeight() - 2.0f))
                               .toNearestInt());
    }
}
