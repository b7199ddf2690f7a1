/*
 * Builds the shaper editor's control column: a two-toggle edit-mode selector, and a panel that
 * stacks the dice, that selector and a hint label from top to bottom. Neither holds a reference to
 * the curve editor. Each looks up the enclosing Shaper_AdvancedPanel with
 * findParentComponentOfClass when clicked, so a click does nothing to the curve editor while the
 * column sits outside one. A right click on the dice reloads the default shape. A left click
 * clears the points, randomizes the editor tree through the undo manager, rebuilds the points from
 * the tree and lays them out again.
 */
#include "ShaperEditCtrlPanel.h"

#include "Shaper_AdvancedPanel.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/modrack/ModSourceParts.h"

using namespace juce;

namespace
{
// Both arrays are indexed by toggle index, which is also the mode number sent to the curve editor.
constexpr const char* captions[] = { "Double-click", "Right-click" };
constexpr const char* tooltips[] = { "Adding a control with double click", "Adding a control with right click" };

// Colours as eight lower-case hex digits, as the look-and-feels read them from properties.
String hexOf (Colour c)
{
    // Padding keeps leading zeros: an ARGB value whose alpha byte is below 0x10 would otherwise
    // give fewer than eight digits.
    return String::toHexString ((int) c.getARGB()).paddedLeft ('0', 8);
}
} // namespace

//==============================================================================
addDelButtonOption::addDelButtonOption()
{
    const auto& theme = *colours;
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        auto& t = toggles[i];
        // Passing radioGroup puts both toggles in one radio group, so lighting one turns the other
        // off.
        SharedGuiFuncs::initButton (t, captions[i], true, 12.0f, 2.0f, radioGroup, theme.btnOnColour,
                                    theme.btnOffColour, theme.btnOffColour.darker (0.4f), theme.btnTextOffColour,
                                    tooltips[i], *this);
        t.setLookAndFeel (&dirLaf.get());
        t.getProperties().set ("fontsize", 0.8);
        t.getProperties().set ("fnth", 9.0); // the captions fit the column's half
        t.getProperties().set ("outlinecolor", hexOf (theme.btnOnColour.darker (0.5f)));
        // buttonClicked reads this back to learn which mode the pressed button stands for.
        t.getProperties().set ("index", (int) i);
        t.addListener (this);
    }
    // Connected edges make the two toggles draw as one joined control.
    toggles[0].setConnectedEdges (Button::ConnectedOnRight);
    toggles[1].setConnectedEdges (Button::ConnectedOnLeft);
    toggles[0].setToggleState (true, dontSendNotification); // mode 0 is the curve editor's own
}

addDelButtonOption::~addDelButtonOption()
{
    for (auto& t : toggles)
        t.setLookAndFeel (nullptr);
}

void addDelButtonOption::buttonClicked (Button* b)
{
    // Only a button that is now on selects a mode. A button that reports while off is ignored.
    if (! b->getToggleState())
        return;
    const int index = (int) b->getProperties().getWithDefault ("index", 0);
    // Clicking the toggle that is already lit changes nothing and does not reach the curve editor
    // again.
    if (index == mode || index < 0)
        return;
    mode = index;
    // The mode is stored even without an enclosing advanced panel, but then the curve editor is
    // not told.
    if (auto* frame = findParentComponentOfClass<Shaper_AdvancedPanel>())
        frame->getCurveEditor().setEditMode (mode);
}

void addDelButtonOption::resized()
{
    // Layout example: a width of 102 leaves 100 inside the 1-pixel inset, so b = 49. The toggles
    // cover x 1..50 and 50..99, which leaves a small gap on the right.
    const int h = jmax (getHeight() - 2, 0);
    const int b = (int) (0.49 * jmax (getWidth() - 2, 0));
    toggles[0].setBounds (1, 1, b, h);
    toggles[1].setBounds (b + 1, 1, b, h);
}

//==============================================================================
ShaperEditCtrlPanel::ShaperEditCtrlPanel()
{
    const auto& theme = *colours;
    ModSourceParts::setUpSwitch (dice, "Dice", {}, "0000", *this, iconLaf.get());
    // The dice is a momentary button: clicking it never leaves it lit.
    dice.setClickingTogglesState (false);
    const auto off = theme.panelBgColour.brighter (0.05f); // 0xff222223
    dice.setColour (TextButton::buttonColourId, off);
    dice.baseColour = off;
    dice.onClick = [this] { diceClicked(); };

    addAndMakeVisible (modeSelector);

    addAndMakeVisible (hint);
    hint.setLookAndFeel (&labelLaf.get());
    hint.setText (hintText, dontSendNotification);
    hint.setJustificationType (Justification::centredLeft);
    hint.setColour (Label::backgroundColourId, theme.panelBgColour);
    hint.setColour (Label::textColourId, theme.btnTextOffColour);
    hint.getProperties().set ("bgcolor", hexOf (theme.panelBgColour));
    hint.getProperties().set ("fontsize", 0.8);
    hint.getProperties().set ("fontface", "Regular");
    hint.getProperties().set ("fnth", 12.0);
    hint.getProperties().set ("lines", 4);
}

ShaperEditCtrlPanel::~ShaperEditCtrlPanel()
{
    dice.setLookAndFeel (nullptr);
    hint.setLookAndFeel (nullptr);
}

void ShaperEditCtrlPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // The dice takes 12% of the height. With H = 200: diceH = 24, y = 30, selector 30..50, hint
    // 50..110.
    const int diceH = jmin (H, (int) (0.12 * H));
    dice.setBounds (0, 0, W, diceH);

    // Under the dice what room is left: the selector, then its hint.
    int y = diceH + jmin (gap, H - diceH);
    const int selH = jmin (selectorHeight, H - y);
    modeSelector.setBounds (0, y, W, selH);
    y += selH;
    hint.setBounds (2, y, jmax (W - 2, 0), jmin (hintHeight, H - y));
}

void ShaperEditCtrlPanel::diceClicked()
{
    auto* frame = findParentComponentOfClass<Shaper_AdvancedPanel>();
    if (frame == nullptr)
        return;
    auto& editor = frame->getCurveEditor();
    // A right click only restores the default shape. No randomizing happens.
    if (dice.lastClickWasRight)
    {
        editor.initialize();
        return;
    }
    // The old point components go first, because loadStateFromVt builds new ones from the tree.
    // Order: delete, randomize the tree, reload, then run the editor's layout on the new points.
    editor.deleteAllPoints();
    auto tree = editor.getEditorTree();
    editor.getShaperHandler().randomize (tree, &frame->getUndoManager());
    editor.loadStateFromVt();
    editor.resized();
}
