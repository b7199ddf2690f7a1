/*
 * Builds what the MIDI source panels share: the value display, an optional Bi toggle and one
 * number box per definition, kept in the definitions' order. `setAttaches` binds box i to
 * definition i's letter as a whole number 0..maxValue. `resized` stacks Bi and the boxes from the
 * bottom of the body up and gives the display what is left. The power button enables or disables
 * the display, Bi and every box, and an undo or redo re-derives that state.
 */
#include "Mod_MidiPanelBase.h"

#include "Mod_CenterContent.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

Mod_MidiPanelBase::Mod_MidiPanelBase (int id, const String& name, const ValueTree& tree, UndoManager& undo,
                                      MasterData& hub, const String& extension, bool bipolar, std::vector<BoxDef> defs)
    : Mod_UnitPanelBase (id, name, tree, undo, hub),
      presetExtension (extension),
      withBi (bipolar),
      boxDefs (std::move (defs)),
      display (id, hub)
{
    const auto& theme = *colours;
    panelWidth = width;
    titleBar.setBarColor (theme.midiColour.darker (Mod_CenterContent::stripDarkening));

    addAndMakeVisible (panelPath);
    panelPath.setFill (theme.panelBgColour);
    panelPath.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (display);
    addDisplay (display);

    // Bi is styled only when the panel has one; otherwise the member stays unconfigured.
    if (withBi)
    {
        SharedGuiFuncs::initButton (biButton, "Bi", true, 12.0f, theme.btnCorner, 0, theme.btnOnColour,
                                    theme.panelBgColour, theme.btnTextOnColour, theme.btnTextOffColour,
                                    "Toggles unipolar/bipolar mode.", *this);
        biButton.setLookAndFeel (&iconButtonLaf.get());
        biButton.baseOnColour = theme.btnOnColour;
        biButton.baseColour = theme.panelBgColour;
        biButton.onBrighten = hoverBrightOn;
        biButton.offBrighten = hoverBrightOff;
        biButton.getProperties().set ("cnrflg", "0011");
    }
    for (const auto& def : boxDefs)
        setUpNumberBox (*boxes.add (new Slider()), def);

    updateSideWidgetBgColor();
}

Mod_MidiPanelBase::~Mod_MidiPanelBase()
{
    biButton.setLookAndFeel (nullptr);
    for (auto* b : boxes)
        b->setLookAndFeel (nullptr);
}

void Mod_MidiPanelBase::setUpNumberBox (Slider& s, const BoxDef& def)
{
    addAndMakeVisible (s);
    s.setName (def.name);
    s.setTooltip (def.tooltip);
    s.setLookAndFeel (&numboxLaf.get());
    s.getProperties().set ("outline", 1);
    s.getProperties().set ("fontsize", 0.7);
    s.setSliderStyle (Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (Slider::NoTextBox, false, 20, 20);
    // The drag spans a rotary arc from 1.25 pi to 2.75 pi, stopping at both ends.
    s.setRotaryParameters (MathConstants<float>::pi * 1.25f, MathConstants<float>::pi * 2.75f, true);
    s.setColour (Slider::textBoxBackgroundColourId, colours->panelBgColour);
    s.setColour (Slider::rotarySliderOutlineColourId, Colour (0xff686868));
    s.setColour (Slider::textBoxOutlineColourId, Colour (0x00a0a0a0));
    // The thumb colour has alpha 0, so the box draws no visible bar.
    s.setColour (Slider::thumbColourId, colours->midiColour.darker (1.5f).withAlpha (0.0f));
    s.setColour (Slider::textBoxTextColourId, Colour (0xffdddddd));
    s.textFromValueFunction = def.text;
}

//==============================================================================
void Mod_MidiPanelBase::setAttaches (ValueTree tree)
{
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    if (withBi)
        VoParamAttacher2::attachToButton (tree, &undoManager, "b", false, biButton);
    for (size_t i = 0; i < boxDefs.size(); ++i)
    {
        const auto& def = boxDefs[i];
        // A step of 1.0 keeps each box on whole numbers; the default is used only when the
        // property is missing.
        VoParamAttacher2::attachToSlider (tree, &undoManager, def.letter, def.defaultValue,
                                          { 0.0, (double) def.maxValue, 1.0 }, *boxes[(int) i]);
    }
}

void Mod_MidiPanelBase::initialize()
{
    initPowerMinButton();
    if (withBi)
        biButton.setToggleState (false, sendNotification);
}

void Mod_MidiPanelBase::pwrStateChanged()
{
    const bool on = titleBar.powerButton.getToggleState();
    display.setEnabled (on);
    biButton.setEnabled (on);
    for (auto* b : boxes)
        b->setEnabled (on);
}

void Mod_MidiPanelBase::undoRedoTrigged()
{
    pwrStateChanged();
}

//==============================================================================
void Mod_MidiPanelBase::resized()
{
    resizedGlobalItems();
    // A folded panel shows only its global items.
    if (foldButton.getToggleState())
        return;

    const int m = colours->innerMargin;
    const auto body = contentBounds;
    const int x = body.getX() + m, y = body.getY() + m + 1;
    const int w = jmax (0, body.getWidth() - 2 * m);
    // The height left for the stack and the display after the margins and a 1-pixel offset.
    int remaining = jmax (0, jmax (0, body.getHeight() - 2 * m) - 1);

    // Bottom up: Bi, then the boxes from the last to the first.
    std::vector<Component*> stack;
    if (withBi)
        stack.push_back (&biButton);
    // Walking the boxes backwards places the last box lowest, just above Bi.
    for (int i = boxes.size(); --i >= 0;)
        stack.push_back (boxes[i]);
    for (auto* c : stack)
    {
        // Each row takes up to 23 pixels from the bottom of what is left, and its top pixel is a
        // gap. With 100 left, Bi and two boxes use 69, and the display keeps 31.
        const int h = jmin (rowHeight, remaining);
        remaining -= h;
        c->setBounds (x, y + remaining + 1, w, jmax (0, h - 1));
    }

    display.setBounds (x, y, w, remaining);
    Path plate;
    const float corner = colours->unitCorner;
    // Only the plate's top corners are rounded.
    plate.addRoundedRectangle ((float) x, (float) y, (float) w, (float) remaining, corner, corner, true, true, false,
                               false);
    panelPath.setPath (plate);
}
