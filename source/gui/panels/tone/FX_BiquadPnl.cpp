/*
 * Builds the biquad panel's type selector and its Cutoff, Q and bipolar Gain knobs, and keeps
 * Gain's visibility in step with the selected type. The selector lays its seven buttons side by
 * side. After its base handles the follow timer, the selector asks the enclosing biquad panel to
 * recheck Gain. The panel rechecks Gain itself after binding and after power changes, so Gain
 * follows the type from either side. Initialize sets the type back to low-pass.
 */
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
    // Each button gets 0.1425 of the width less the 2 border pixels, a little under a seventh. For
    // example, 142 wide gives d = (int) 19.95 = 19, so the seven buttons fill 133 pixels from x =
    // 1.
    const int d = (int) (0.1425f * (float) jmax (0, getWidth() - 2));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (1 + i * d, 1, d, jmax (0, getHeight() - 2));
}

void BiquadModeButton::timerCallback (int timerId)
{
    // The base handles every timer first; only the follow timer's tick goes on to the Gain check.
    FxModeSelector::timerCallback (timerId);
    if (timerId != followTimer)
        return;
    // Outside a biquad panel the lookup finds nothing and no knob changes.
    if (auto* panel = findParentComponentOfClass<FX_BiquadPnl>())
        panel->updateGainVisibility();
}

//==============================================================================
FX_BiquadPnl::FX_BiquadPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_FilterPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = -1, .hiddenWhenOff = true } };
    c.knobs = {
        cutoffKnobDef(),
        { .letter = "d", .caption = "Q", .defaultValue = 0.5,
          .text = [] (double x) { return voFormatFixed (9.9 * x + 0.1, 1); },
          .tooltip = "Sets the q factor." },
        { .letter = "e", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets the gain.", .bipolar = true },
    };
    buildFilterControls (std::move (c));
}

void FX_BiquadPnl::setAttaches (ValueTree tree)
{
    FX_FilterPanelBase::setAttaches (tree);
    // Gain is set from the newly bound type at once, without waiting for the selector's timer.
    updateGainVisibility();
}

void FX_BiquadPnl::initialize()
{
    FX_FilterPanelBase::initialize();
    // Initialize returns the type to low-pass through the hidden slider; the notification is sent
    // asynchronously, after this call returns.
    mode.hiddenSlider.setValue (BiquadModeButton::lowPass, sendNotificationAsync);
}

void FX_BiquadPnl::pwrStateChanged()
{
    FX_FilterPanelBase::pwrStateChanged();
    updateGainVisibility();
}

void FX_BiquadPnl::updateGainVisibility()
{
    // The enum puts the two shelves and the bell after notch, so "> notch" shows Gain for exactly
    // those three types.
    getKnob (gainKnob).setVisible (mode.getCurrent() > BiquadModeButton::notch);
}

void FX_BiquadPnl::resized()
{
    // When the frame yields no grid, the selector keeps its previous bounds.
    if (const auto grid = layOutFilterFrame())
        mode.setBounds (grid->selector);
}
