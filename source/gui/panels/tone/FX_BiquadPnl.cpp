#include "FX_BiquadPnl.h"

#include "gui/panels/FxValueTexts.h"

#include "core/ParamProfiles.h"

using namespace juce;
using namespace vo::fxtext;

BiquadModeButton::BiquadModeButton() : FxPlainModeSelector ({ "LP", "BP", "HP", "NOTCH", "LO", "BELL", "HI" })
{
}

void BiquadModeButton::resized()
{
    const int d = (int) (0.1425f * (float) jmax (0, getWidth() - 2));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (1 + i * d, 1, d, jmax (0, getHeight() - 2));
}

void BiquadModeButton::timerCallback (int timerId)
{
    FxModeSelector::timerCallback (timerId);
    if (timerId != followTimer)
        return;
    if (auto* panel = findParentComponentOfClass<FX_BiquadPnl>())
        panel->updateGainVisibility();
}

//==============================================================================
FX_BiquadPnl::FX_BiquadPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (id, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { &mode, "b", -1, true } };
    c.knobs = {
        // single-precision default: stored as 0.699999988079071
        { "c", "Cutoff", 0.7f, [] (double x) { return freqText (x, filterCutoff); }, "Sets the cutoff frequency." },
        { "d", "Q", 0.5, [] (double x) { return voFormatFixed (9.9 * x + 0.1, 1); }, "Sets the q factor." },
        { "e", "Gain", 0.5, [] (double x) { return gainText (x); }, "Sets the gain.", true },
    };
    buildControls (std::move (c));
    addAndMakeVisible (display);
    setHookMember (FxPanelHooks::Member::display, display);
}

void FX_BiquadPnl::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    updateGainVisibility();
}

void FX_BiquadPnl::initialize()
{
    FX_EffectPanelBase::initialize();
    mode.hiddenSlider.setValue (BiquadModeButton::lowPass, sendNotificationAsync);
}

void FX_BiquadPnl::startStep()
{
    FX_EffectPanelBase::startStep();
    display.requestCurve();
}

void FX_BiquadPnl::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    updateGainVisibility();
}

void FX_BiquadPnl::updateGainVisibility()
{
    getKnob (gainKnob).setVisible (mode.getCurrent() > BiquadModeButton::notch);
}

void FX_BiquadPnl::resized()
{
    const auto grid = layOutOneRowFrame (3);
    if (! grid)
        return;
    placeKnobs (*grid, {}, { cutoffKnob, qKnob, gainKnob });
    mode.setBounds (grid->selector);
    display.setBounds (FxLayout::inset (grid->topBox, 2));
}
