/*
 * Envelope follower panel, together with its four-way filter-type selector. The selector writes
 * its choice to a hidden 0..3 slider bound to "i" and lights a button again, one async update
 * later, when the value changes elsewhere. The panel binds two switches, the selector and five
 * knobs whose rings read ids derived from the unit id. "DYN" swaps the Rise/Fall captions and
 * gates Thresh. Freq is usable only with power on and a filter chosen. `undoRedoTrigged` reapplies
 * captions first and then enablement, since an undo can change either input.
 */
#include "Mod_EnvfPanel.h"

#include "ModSourceParts.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;

namespace
{
// The two arrays are parallel, indexed by button 0..3. Each corner string is stored on its button
// as "cnrflg" for the look and feel to read.
const char* const filterNames[] = { "--", "LP", "BP", "HP" };
const char* const filterCorners[] = { "1100", "0000", "0000", "0011" };

// "+" above 0.5, 48 x - 24 with one decimal, "dB" (-24.0dB .. +24.0dB).
String inGainText (double x)
{
    // For example, x = 0.25 gives 48 × 0.25 − 24 = −12.0, shown as "-12.0dB".
    return vo::fxtext::plusRule (x) + String (48.0 * x - 24.0, 1) + "dB";
}

// floor (6000 x - 6000) / 100 in the general form, " dB" (-60 dB .. 0 dB).
String threshText (double x)
{
    // For the default 0.8728: 6000 × 0.8728 − 6000 = −763.2, which floors to −764, so the text
    // reads "-7.64 dB".
    return String (std::floor (6000.0 * x - 6000.0) * 0.01) + " dB";
}
} // namespace

//==============================================================================
EnvFiltButton::EnvFiltButton()
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& b = buttons[i];
        // All four share `radioGroup`, so lighting one turns the others off.
        SharedGuiFuncs::initButton (b, filterNames[i], true, 10.0f, 3.0f, radioGroup, Colour (0xffd0d0d0),
                                    colours->panelBgColour, colours->btnTextOnColour, colours->btnTextOffColour,
                                    "Selects the filter type", *this);
        b.setLookAndFeel (&textLaf.get());
        b.getProperties().set ("cnrflg", filterCorners[i]);
        b.addListener (this);
    }
    value.setTextBoxStyle (Slider::NoTextBox, false, 0, 0);
    // Button 0 ("--") starts lit until `setAttaches` shows the stored value.
    buttons[0].setToggleState (true, dontSendNotification);
}

EnvFiltButton::~EnvFiltButton()
{
    // Cancelling first keeps a queued `handleAsyncUpdate` from running on a destroyed selector.
    // Listeners and look and feel are then detached.
    cancelPendingUpdate();
    for (auto& b : buttons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
}

void EnvFiltButton::setAttaches (ValueTree tree, UndoManager& undo, const Identifier& property)
{
    // Range 0..3 in steps of 1, with default 0.
    VoParamAttacher2::attachToSlider (tree, &undo, property, 0.0, NormalisableRange<double> (0.0, 3.0, 1.0), value);
    value.onValueChange = [this]
    {
        // Cancelling before triggering coalesces a burst of changes into one update that shows the
        // latest value.
        cancelPendingUpdate();
        triggerAsyncUpdate();
    };
    // Clamped, so a stored 5 lights "HP" (3) and a negative value lights "--".
    showIndex (jlimit (0, 3, (int) value.getValue()));
}

void EnvFiltButton::buttonClicked (Button*)
{
    // The radio group leaves at most one button on. The first one found is written synchronously,
    // which also queues an async update that shows the same index again. If none is on, the value
    // and index stay unchanged.
    for (int i = 0; i < (int) buttons.size(); ++i)
        if (buttons[(size_t) i].getToggleState())
        {
            value.setValue (i, sendNotificationSync);
            index = i;
            break;
        }
    if (onIndexChanged)
        onIndexChanged();
}

void EnvFiltButton::handleAsyncUpdate()
{
    const int v = (int) value.getValue();
    // Negative values are ignored here, unlike in `setAttaches`, and values above 3 show as 3.
    if (v >= 0)
        showIndex (jmin (v, 3));
}

void EnvFiltButton::showIndex (int newIndex)
{
    for (int i = 0; i < (int) buttons.size(); ++i)
        buttons[(size_t) i].setToggleState (i == newIndex, dontSendNotification);
    index = newIndex;
    if (onIndexChanged)
        onIndexChanged();
}

void EnvFiltButton::resized()
{
    // Four equal rows in the height minus 1. A height of 81 gives q = 20: rows at y 1, 21, 41 and
    // 61, each 19 high.
    const int q = (int) ((float) jmax (getHeight() - 1, 0) * 0.25f);
    for (int i = 0; i < (int) buttons.size(); ++i)
        buttons[(size_t) i].setBounds (5, 1 + i * q, jmax (getWidth() - 10, 0), jmax (q - 1, 0));
}

//==============================================================================
Mod_EnvfPanel::Mod_EnvfPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      display (hub, id),
      thresh (hub, &undo, "Thresh", id * 100 + 4),
      freq (hub, &undo, "Freq", id * 100 + 1),
      inGain (hub, &undo, "InGain", id * 100 + 0),
      rise (hub, &undo, "Rise", id * 100 + 2),
      fall (hub, &undo, "Fall", id * 100 + 3)
{
    // Knob ids are the unit id × 100 plus 0..4. Unit 14100, for example, gives Thresh the id
    // 1410004.
    ModSourceParts::startPanel (*this, width, colours->envfColour);

    addAndMakeVisible (display);
    addDisplay (display);
    addAndMakeVisible (filterType);
    // Each shown index change re-gates Freq, whether it came from a click or from async.
    filterType.onIndexChanged = [this] { updateFreqEnablement(); };

    ModSourceParts::setUpSwitch (scButton, "SC", "Enables sidechain input.", "0010", *this, textButtonLaf.get());
    ModSourceParts::setUpSwitch (dynButton, "DYN",
                                 "Enables dynamic mode. When the input signal exceed the threshold level, the envelope "
                                 "will be triggered.",
                                 "0001", *this, textButtonLaf.get());

    for (auto* k : { &inGain, &freq, &thresh, &rise, &fall })
        addAndMakeVisible (k);
    // InGain's default 0.5 is its 0 dB midpoint.
    inGain.knob.getProperties().set ("cent", 1);
    updateSideWidgetBgColor();
}

Mod_EnvfPanel::~Mod_EnvfPanel()
{
    // Detached before the shared look and feel can be released.
    for (auto* b : { &scButton, &dynButton })
        b->setLookAndFeel (nullptr);
}

//==============================================================================
void Mod_EnvfPanel::setAttaches (ValueTree tree)
{
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", false, scButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "g", false, dynButton);
    filterType.setAttaches (tree, undoManager, "i");
    // Each knob is bound with its default value: InGain 0.5, Freq 0.5, Rise 0, Fall 0.3, Thresh
    // 0.8728.
    ModSourceParts::attachKnobs (tree, undoManager, unitId,
                                 { { inGain, "c", 0.5 }, { freq, "d", 0.5 }, { rise, "e", 0.0 }, { fall, "f", 0.3 },
                                   { thresh, "h", 0.8728 } });

    inGain.knob.setTooltip ("Adjusts the input gain.");
    freq.knob.setTooltip ("Sets the cutoff frequency.");
    thresh.knob.setTooltip ("Sets the threshold level.");
    inGain.knob.textFromValueFunction = inGainText;
    freq.knob.textFromValueFunction = [] (double x) { return vo::fxtext::freqText (x, vo::fxtext::filterCutoff); };
    thresh.knob.textFromValueFunction = threshText;
    dynButton.onClick = [this] { dynBtnClicked(); };
    // Run once now so captions, tooltips and the Thresh gate match the stored "DYN" state, not the
    // constructor's state.
    dynBtnClicked();
}

void Mod_EnvfPanel::dynBtnClicked()
{
    const bool dynamic = dynButton.getToggleState();
    // Thresh needs both power and dynamic mode.
    thresh.setEnabled (isPowerOn() && dynamic);
    struct Mode
    {
        MKnobPanel& knob;
        const char *caption, *tooltip;
    };
    const Mode modes[] = {
        { rise, dynamic ? "Atk/Rel" : "Rise",
          dynamic ? "Adjusts the attack/release time of the envelope." : "Adjusts the rise time." },
        { fall, dynamic ? "Hold" : "Fall", dynamic ? "Adjusts the hold time to the envelope." : "Adjusts the fall time." },
    };
    for (const auto& m : modes)
    {
        m.knob.knob.setName (m.caption);
        m.knob.knob.setTooltip (m.tooltip);
        // Both knobs use the same text in either mode; only the caption and tooltip change.
        m.knob.knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
        // Without this message the knob keeps drawing its old caption.
        m.knob.knob.handleCommandMessage (KnobBase::refreshCommand); // the caption redrawn
    }
}

void Mod_EnvfPanel::initialize()
{
    initPowerMinButton();
    for (auto* k : { &inGain, &freq, &thresh, &rise, &fall })
        k->init();
    // Async, so the selector lights "--" through its own update path.
    filterType.value.setValue (0.0, sendNotificationAsync);
    // Sync notifications let the bound properties be written with the switches turned off.
    for (auto* b : { &scButton, &dynButton })
        b->setToggleState (false, sendNotificationSync);
}

void Mod_EnvfPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    // Each knob marks the macros assigned to it in `macrosInUse`.
    ModSourceParts::markMacros ({ &thresh, &freq, &inGain, &rise, &fall }, macrosInUse);
}

void Mod_EnvfPanel::updateFreqEnablement()
{
    freq.setEnabled (isPowerOn() && filterType.getIndex() > 0);
}

void Mod_EnvfPanel::pwrStateChanged()
{
    const bool on = isPowerOn();
    // Thresh and Freq stay out of this loop because each has an extra condition, applied just
    // below.
    for (Component* c : std::initializer_list<Component*> { &display, &titleBar.dragHandle, &filterType, &scButton,
                                                            &dynButton, &inGain, &rise, &fall })
        c->setEnabled (on);
    thresh.setEnabled (on && dynButton.getToggleState());
    updateFreqEnablement();
}

void Mod_EnvfPanel::undoRedoTrigged()
{
    dynBtnClicked();
    pwrStateChanged();
}

//==============================================================================
void Mod_EnvfPanel::resized()
{
    // An empty result means there is no content area, and nothing is placed.
    const auto area = ModSourceParts::layOutFrame (*this, display, isPowerOn());
    if (! area)
        return;
    const int X = area->getX(), W = area->getWidth();
    const auto rows = ModSourceParts::placeDisplay (*area, display, panelPath, displayHeightCap, colours->knobRowHeight,
                                                    colours->btnCorner);

    // The middle row: the filter type, Freq and InGain; the bottom row: Thresh, Rise and Fall.
    const int M = rows.middle.getHeight(), B = rows.bottom.getHeight(), Q = rows.switches.getHeight();
    // For an inner width of 190: t = 63 and u = 63, so Freq sits at X + 65, 61 wide, and InGain at
    // X + 128, 62 wide.
    const int t = jmin ((int) ((float) W * columnShare), W);
    const int u = jmin (t, W - t);
    // Clamps widths at zero so a very narrow panel gives no negative sizes.
    const auto w0 = [] (int w) { return jmax (w, 0); };

    const int middleTop = rows.middle.getY();
    filterType.setBounds (X, middleTop, w0 (t), M);
    freq.setBounds (X + t + 2, middleTop, w0 (u - 2), M);
    inGain.setBounds (X + t + u + 2, middleTop, w0 (W - t - u - 2), M);

    const int bottomTop = rows.bottom.getY();
    thresh.setBounds (X, bottomTop, w0 (t - 2), B);
    rise.setBounds (X + t, bottomTop, w0 (u - 2), B);
    fall.setBounds (X + t + u + 2, bottomTop, w0 (W - t - u - 2), B);

    // For W = 190: h2 = 96, so SC is 94 wide and DYN starts at X + 95, 95 wide, leaving a 1-pixel
    // gap.
    const int h2 = jmin ((int) ((float) W * 0.5f) + 1, W);
    scButton.setBounds (X, rows.switches.getY(), w0 (W - h2), Q);
    dynButton.setBounds (X + W - h2 + 1, rows.switches.getY(), w0 (h2 - 1), Q);
}
