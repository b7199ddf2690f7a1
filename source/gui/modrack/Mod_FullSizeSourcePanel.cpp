/*
 * Shared base for source panels whose "Open" button shows a full-size editor. It builds the
 * four-button row, with Dice momentary and Open wired to `advButtonClicked`, and lays out the box,
 * button row and knob row. Open calls the subclass's `editorOpenChanged` before switching the
 * editor by the stored kind. An editor-closed command consumed by `takeEditorClosed` switches Open
 * off, and other commands go to the base class.
 */
#include "Mod_FullSizeSourcePanel.h"

#include "gui/panels/FxPanelLayout.h"

using namespace juce;

Mod_FullSizeSourcePanel::Mod_FullSizeSourcePanel (int id, const String& title, const ValueTree& tree,
                                                  UndoManager& undo, MasterData& hub, ModSourceParts::FullSizeKind k)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      kind (k)
{
}

Mod_FullSizeSourcePanel::~Mod_FullSizeSourcePanel()
{
    // The cast gives the list a single element type so Dice can be detached in the same loop.
    for (auto* b : { &syncButton, &biButton, &openButton, static_cast<AniButton*> (&diceButton) })
        b->setLookAndFeel (nullptr);
}

void Mod_FullSizeSourcePanel::addButtonRow (const String& biTooltip)
{
    auto& iconLook = iconButtonLaf.get();
    ModSourceParts::setUpSwitch (syncButton, "sync", "BPM synced speed", "0010", *this, iconLook);
    ModSourceParts::setUpSwitch (biButton, "Bi", biTooltip, "0000", *this, iconLook);
    ModSourceParts::setUpSwitch (diceButton, "Dice", {}, "0000", *this, iconLook);
    diceButton.setClickingTogglesState (false); // a momentary button
    ModSourceParts::setUpSwitch (openButton, "Open", {}, "0001", *this, iconLook);
    diceButton.onClick = [this] { diceClicked(); };
    openButton.onClick = [this] { advButtonClicked(); };
}

int Mod_FullSizeSourcePanel::getPnlW() const
{
    return width;
}

//==============================================================================
void Mod_FullSizeSourcePanel::advButtonClicked()
{
    // Starts a new undo step for what Open changes, but not while undo or redo replays changes.
    if (! undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction();
    const bool open = openButton.getToggleState();
    // Called before the editor switches, so the panel's own parts change first.
    editorOpenChanged (open);
    ModSourceParts::switchFullSizeEditor (*this, kind, open);
}

void Mod_FullSizeSourcePanel::closeAdvPanel()
{
    // Closes only an open editor, so closing twice does nothing the second time.
    if (openButton.getToggleState())
        ModSourceParts::switchFullSizeEditor (*this, kind, false);
}

bool Mod_FullSizeSourcePanel::isAdvPnlActive()
{
    return openButton.getToggleState();
}

void Mod_FullSizeSourcePanel::handleCommandMessage (int commandId)
{
    // Commands that `takeEditorClosed` does not consume go to the base class.
    if (! ModSourceParts::takeEditorClosed (openButton, commandId))
        Mod_UnitPanelBase::handleCommandMessage (commandId);
}

//==============================================================================
Rectangle<int> Mod_FullSizeSourcePanel::layOutRows (Rectangle<int> area, const std::array<MKnobPanel*, 4>& knobs)
{
    const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    // Space goes to the knob row first, then the 5-pixel gap, then the 23-pixel button row, and
    // the box gets the rest. With H = 120 and a knob-row height of 40: K 40, G 5, B 23, D 52. A
    // shorter area shrinks the box first.
    const int K = jmin (H, colours->knobRowHeight);
    const int G = jmin (H - K, 5);
    const int B = jmin (H - K - G, 23);
    const int D = H - K - G - B;

    const Rectangle<int> box { X, Y, W, D };
    Path backing;
    ModSourceParts::addDisplayBacking (backing, box, colours->unitCorner);
    panelPath.setPath (backing);

    const auto cells = FxLayout::columns ({ X, Y + H - K, W, K }, (int) knobs.size());
    for (size_t k = 0; k < cells.size(); ++k)
        knobs[k]->setBounds (cells[k]);

    // The row starts 1 below the box and is 1 shorter than B, with a clamp at zero.
    auto buttons = FxLayout::columns ({ X, Y + D + 1, W, jmax (B - 1, 0) }, 4, FxLayout::knobColumnWidth, 1);
    buttons[3] = buttons[3].withRight (X + W); // "Open" takes the rest of the row
    AniButton* row[] = { &syncButton, &biButton, &diceButton, &openButton };
    for (size_t i = 0; i < buttons.size(); ++i)
        row[i]->setBounds (buttons[i]);
    return box;
}
