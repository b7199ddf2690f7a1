#include "FX_PlsMdPnl.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

namespace
{
FxModeSelector::Style modeStyle()
{
    FxModeSelector::Style s;
    s.labels = { "---", "Half Rect", "Full Rect" };
    s.tooltip = "Selects the filter type";
    s.stacked = false;
    s.sliderName = "Waveform";
    return s;
}
} // namespace

PlsModeButton::PlsModeButton()
    : FxModeSelector (modeStyle(),
                      [this] (int index)
                      {
                          const auto& c = *colours;
                          auto* b = new TextButton();
                          SharedGuiFuncs::initButton (*b, style.labels[index], true, 10.5f, 0.0f, radioGroup,
                                                      c.btnOnColour, c.panelBgColour, c.btnTextOnColour,
                                                      c.btnTextOffColour, style.tooltip, *this);
                          return b;
                      })
{
    for (auto* b : buttons)
        b->setLookAndFeel (&modeButtonLaf.get());
}

PlsModeButton::~PlsModeButton()
{
    cancelPendingUpdate();
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

void PlsModeButton::resized()
{
    const int d = jmax (0, (int) (0.333333f * (float) jmax (0, getWidth() - 2)));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (2 + i * d, 1, jmax (0, d - 2), jmax (0, getHeight() - 2));
}

void PlsModeButton::buttonClicked (Button*)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->getToggleState())
        {
            current = i;
            hiddenSlider.setValue ((double) i, sendNotificationSync); // an equal value writes nothing
            return;
        }
}

void PlsModeButton::sliderValueChanged (Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void PlsModeButton::valueChanged (Value&)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void PlsModeButton::handleAsyncUpdate()
{
    const int v = (int) hiddenSlider.getValue();
    if (v == -1)
        return;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == v, dontSendNotification);
    current = v;
}

//==============================================================================
FX_PlsMdPnl::FX_PlsMdPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = -1, // initialize() resets it its own way
                      .hiddenWhenOff = true } };
    c.knobs = {
        { .letter = "c", .caption = "PW", .defaultValue = 0.5, .text = numberText, .tooltip = "Sets the pulse width." },
        { .letter = "d", .caption = "Train", .defaultValue = 0.5, .text = numberText,
          .tooltip = "Controls the pulse train." },
        { .letter = "e", .caption = "Amp", .defaultValue = 0.8, .text = numberText,
          .tooltip = "Adjusts the amp level." },
        { .letter = "f", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets the output gain.", .bipolar = true },
        { .letter = "g", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    // Single-precision defaults: HP 30.0 Hz, LP 18002.4 Hz.
    c.boxes = filterBoxes ("h", "i", 0.96731f);
    c.boxes[hpBox].defaultValue = 0.1033f;
    buildControls (std::move (c));
}

void FX_PlsMdPnl::initialize()
{
    FX_EffectPanelBase::initialize();
    mode.hiddenSlider.setValue (PlsModeButton::none, sendNotificationAsync);
}

void FX_PlsMdPnl::resized()
{
    layOutKnobsSelectorAndBoxes (3, { pwKnob, trainKnob, ampKnob }, { gainKnob, mixKnob }, mode);
}
