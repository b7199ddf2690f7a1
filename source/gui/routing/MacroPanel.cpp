/*
 * Builds each macro unit (name label, knob and drag handle) and the row of eight that dims the
 * macros no slot uses. A unit's label refers to a master-tree property, so a rename writes the
 * tree through the undo manager, and a load or undo shows in the label. Its knob is bound to the
 * host parameter. The row's poll gathers the macros that any rack unit panel uses into one flag
 * array and lights or dims every unit from it.
 */
#include "MacroPanel.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/rack/FX_CenterContent.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

//==============================================================================
MacroUnit::MacroUnit (int id, AudioProcessorValueTreeState& params, ValueTree& tree, MasterData&, UndoManager& undo)
    : unitId (id),
      masterTree (tree),
      headerColour (colours->macroColour.darker (headerDarkening)),
      nameColour (nameColourArgb),
      dragHandle ({}, Colour (handleColour), colours->panelBodyColour, true)
{
    bodyPath.setFill (Colours::white.withAlpha (bodyAlpha));
    headerPath.setFill (headerColour);
    for (auto* d : { &bodyPath, &headerPath })
    {
        d->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*d);
    }
    addAndMakeVisible (dragHandle);
    dragHandle.description = "MA" + String (unitId);

    addAndMakeVisible (nameLabel);
    nameLabel.setText ({}, dontSendNotification);
    nameLabel.setJustificationType (Justification::centred);
    nameLabel.setEditable (true, false, false);
    nameLabel.setColour (Label::textColourId, nameColour);
    nameLabel.getProperties().set ("fnth", 10.5);
    nameLabel.getProperties().set ("fontface", "Medium");
    nameLabel.setLookAndFeel (&labelLaf.get());
    nameLabel.setColour (Label::backgroundWhenEditingColourId, Colour (editingBackground));
    nameLabel.setColour (Label::textWhenEditingColourId, Colour (editingText));

    // Renames are undoable. A load that removes the name brings the default back at once,
    // before the label sees an empty text (which it would write back as the new name).
    ensureName();
    masterTree.addListener (this);
    // The label's value refers to the tree property. An edit is written through `undo`, and any
    // change to the tree, such as a load or an undo, updates the label.
    nameLabel.getTextValue().referTo (masterTree.getPropertyAsValue (nameProperty (unitId), &undo));

    SharedGuiFuncs::initKnob (knob, "-", Colour (0xffeeeeee), Colour (0xff909090), Colour (0xff707070), 0.8f, *this);
    knob.setLookAndFeel (&knobLaf.get());
    knob.setTextBoxStyle (Slider::NoTextBox, false, 20, 10);
    knob.setTooltip (tooltip);
    knob.setComponentID (parameterId (unitId));
    // Without that parameter the knob stays unbound.
    if (auto* parameter = params.getParameter (parameterId (unitId)))
        attachment = std::make_unique<SliderParameterAttachment> (*parameter, knob, params.undoManager);
    // A unit starts dimmed until the row's first check lights it.
    knob.setEnabled (active);
}

MacroUnit::~MacroUnit()
{
    // The tree listener goes first, so no name change reaches a unit that is being torn down.
    masterTree.removeListener (this);
    attachment.reset();
    knob.setLookAndFeel (nullptr);
    nameLabel.setLookAndFeel (nullptr);
}

void MacroUnit::ensureName()
{
    const auto name = nameProperty (unitId);
    if (! masterTree.hasProperty (name))
        masterTree.setProperty (name, defaultName (unitId), nullptr);
}

void MacroUnit::valueTreePropertyChanged (ValueTree& tree, const Identifier& property)
{
    // Only the master tree's own name property counts, not the properties of its children.
    // ensureName acts only when the property is gone, so ordinary renames pass through.
    if (tree == masterTree && property == nameProperty (unitId))
        ensureName();
}

String MacroUnit::defaultName (int id)
{
    // For id 20102 this gives 20102 - 20099 = 3, so "Macro 3".
    return "Macro " + String (id - (firstId - 1));
}

Identifier MacroUnit::nameProperty (int id)
{
    // For id 20102, 'a' + 2 gives "D_c". The ids 20100..20107 map to "D_a".."D_h".
    return String ("D_") + String::charToString ((juce_wchar) ('a' + (id - firstId)));
}

String MacroUnit::parameterId (int id)
{
    // The same letter as the name property: id 20102 gives "A_c".
    return String ("A_") + String::charToString ((juce_wchar) ('a' + (id - firstId)));
}

void MacroUnit::setActive (bool isActive)
{
    active = isActive;
    knob.setEnabled (active);
    // Dimming always starts from the constant base colours, so repeated calls do not darken
    // further.
    headerPath.setFill (active ? headerColour : headerColour.darker (dimming));
    nameLabel.setColour (Label::textColourId, active ? nameColour : nameColour.darker (dimming));
}

void MacroUnit::resized()
{
    const int w = getWidth(), h = jmax (0, getHeight());
    const int Wi = jmax (0, w - 4), Hi = jmax (0, h - 2);
    const int L = jmin (14, Hi);
    // The name takes the top 14 px, or less when the unit is shorter.
    nameLabel.setBounds (2, 2, Wi, L);

    const Rectangle<float> r (0.5f, 0.5f, (float) jmax (0, w - 1), (float) h - 1.0f);
    const float t = r.getHeight() > 0.0f ? jmin (16.0f, r.getHeight()) : 0.0f;
    Path header, body;
    header.addRectangle (0.5f, 0.5f, (float) jmax (0, w - 1), t);
    body.addRectangle (0.5f, 0.5f + t, (float) jmax (0, w - 1), ((float) h - 1.0f) - t);
    headerPath.setPath (header);
    bodyPath.setPath (body);

    // The knob takes 65% of the inner width and the handle the rest. For a 100 x 80 unit: Wi = 96,
    // Hi = 78 and kw = 62, so the knob is (3,23,60,61) and the handle is (69,22,24,54).
    const int kw = jmin ((int) ((float) Wi * 0.65f), Wi);
    knob.setBounds (3, L + 9, jmax (0, kw - 2), jmax (0, jmax (0, Hi - L - 1) - 2));
    dragHandle.setBounds (kw + 7, L + 8, jmax (0, Wi - kw - 10), jmax (0, Hi - L - 10));
}

//==============================================================================
MacroPanel::MacroPanel (AudioProcessorValueTreeState& params, ValueTree masterTree, MasterData& hub, UndoManager& undo)
{
    for (int i = 0; i < numMacros; ++i)
    {
        // The ids run from 20100 to 20107, and all units share the same tree and undo manager.
        units[(size_t) i] = std::make_unique<MacroUnit> (MacroUnit::firstId + i, params, masterTree, hub, undo);
        addAndMakeVisible (*units[(size_t) i]);
    }

    // The first check comes after firstCheckDelayMs, then one every checkMs.
    check.armAfter (firstCheckDelayMs, checkMs);
}

MacroPanel::~MacroPanel() = default;

void MacroPanel::visibilityChanged()
{
    // Each change of visibility or of parents is passed to the poll.
    check.update();
}

void MacroPanel::parentHierarchyChanged()
{
    check.update();
}

void MacroPanel::checkActiveMacro()
{
    // One flag per macro, all zero at first. Each unit panel marks the macros its slots use. If
    // only entry 2 is marked, only "Macro 3" lights. Outside a main panel every macro is dimmed.
    std::array<int, 8> inUse {};
    if (auto* main = findParentComponentOfClass<Plugin_MainPanel>())
    {
        for (auto* panel : main->getModRackView().getUnitPanels())
            panel->checkMacroAssignState (inUse);
        for (int lane = 0; lane < FX_MainPanel::numLanes; ++lane)
            for (auto& panel : main->getLaneView().getRack (lane).getUnitPanels())
                panel->checkMacroAssignState (inUse);
    }
    for (int i = 0; i < numMacros; ++i)
        units[(size_t) i]->setActive (inUse[(size_t) i] != 0);
}

void MacroPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    int x = 0;
    for (auto& unit : units)
    {
        // Each unit takes an eighth of the width, capped by the width left. For W = 804 each unit
        // gets 100 px, leaving 4 px at the right.
        const int d = jmin ((int) ((float) W * 0.125f), W - x);
        unit->setBounds (x, 0, jmax (0, d), jmax (0, H));
        x += d;
    }
}
