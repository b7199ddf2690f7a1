#include "Mod_ShaperPanel.h"

#include "ModSourceParts.h"
#include "Mod_CenterContent.h"
#include "Mod_MainPanel.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxPanelLayout.h"
#include "gui/panels/FxValueTexts.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

static_assert (vo::ShaperPointMap::capacity() >= 2 * Mod_CenterContent::maxSources,
               "every shaper a rack can hold hands its list over, with room to spare");

namespace
{
struct KnobDef
{
    const char* letter;
    const char* caption;
    double defaultValue;
    const char* tooltip;
};

// In display-key order (Mod_ShaperPanel::Knob).
const KnobDef knobDefs[] = {
    { "d", "Rate", 0.3, "Sets the running speed." },
    { "e", "Jitter", 0.0, "Sets the jitter level." },
    { "f", "Smooth", 0.0, "Adjusts the smoothness." },
    { "g", "Level", 1.0, "Sets the output level." },
};

// The free rate runs from 0.01 to 10 Hz.
constexpr double slowestHz = 0.01, fastestHz = 10.0;
} // namespace

Mod_ShaperPanel::Mod_ShaperPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                  MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      display (id, unitTree, hub, undo),
      position (id, hub)
{
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k] = std::make_unique<MKnobPanel> (hub, &undo, knobDefs[k].caption, id * 100 + (int) k);

    panelWidth = width;
    titleBar.setBarColor (colours->shaperColour.darker (Mod_CenterContent::stripDarkening));

    addAndMakeVisible (panelPath);
    panelPath.setFill (colours->panelBgColour);
    panelPath.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (display);
    addDisplay (display);

    // The editor tree exists from now on; the source plays what it holds from the next block.
    ModShaperHandler::checkEditorTree (ModShaperHandler::editorTreeType.toString(), unitTree);
    display.loadStateFromTree (true);

    addAndMakeVisible (position);

    auto& iconLook = iconButtonLaf.get();
    ModSourceParts::setUpSwitch (syncButton, "sync", "BPM synced speed", "0010", *this, iconLook);
    ModSourceParts::setUpSwitch (biButton, "Bi", {}, "0000", *this, iconLook);
    ModSourceParts::setUpSwitch (diceButton, "Dice", {}, "0000", *this, iconLook);
    diceButton.setClickingTogglesState (false); // a momentary button
    ModSourceParts::setUpSwitch (openButton, "Open", {}, "0001", *this, iconLook);

    // The source publishes its new polarity meanwhile.
    biButton.onClick = [this]
    { VoGuiTiming::callAfterDelayIfAlive (this, bgRedrawDelayMs, [this] { display.updateBgPath(); }); };
    openButton.onClick = [this] { advButtonClicked(); };
    diceButton.onClick = [this] { diceClicked(); };

    for (auto& k : knobs)
        addAndMakeVisible (*k);
    updateSideWidgetBgColor();
}

Mod_ShaperPanel::~Mod_ShaperPanel()
{
    for (auto* b : { &syncButton, &biButton, &diceButton, &openButton })
        b->setLookAndFeel (nullptr);
}

//==============================================================================
void Mod_ShaperPanel::setAttaches (ValueTree tree)
{
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", false, syncButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "c", false, biButton);

    ModSourceParts::attachKnobs (tree, undoManager, unitId,
                                 { { getKnob (rate), knobDefs[rate].letter, knobDefs[rate].defaultValue },
                                   { getKnob (jitter), knobDefs[jitter].letter, knobDefs[jitter].defaultValue },
                                   { getKnob (smooth), knobDefs[smooth].letter, knobDefs[smooth].defaultValue },
                                   { getKnob (level), knobDefs[level].letter, knobDefs[level].defaultValue } });
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        knobs[k]->knob.setTooltip (knobDefs[k].tooltip);
        knobs[k]->knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
    }
    getKnob (rate).knob.textFromValueFunction = [this] (double x)
    {
        return vo::fxtext::syncedRateText (x, syncButton.getToggleState(), slowestHz, fastestHz, timeData->names);
    };
}

void Mod_ShaperPanel::initialize()
{
    initPowerMinButton();
    for (const auto k : { rate, smooth, jitter, level })
        getKnob (k).init();
    syncButton.setToggleState (false, sendNotification);
    biButton.setToggleState (false, sendNotification);
    if (auto tree = display.editorTree(); tree.isValid())
        ModShaperHandler::initEditorVt (tree, &undoManager);
    display.loadStateFromTree();

    // An open editor shows the default shape too; left alone, its next write-back would bring
    // its old points back.
    if (auto* main = findParentComponentOfClass<Plugin_MainPanel>())
        if (auto* editor = main->getRoutingPanel().getShaperEditor(); editor != nullptr && editor->getUnitId() == unitId)
            editor->loadStateFromVt();
}

int Mod_ShaperPanel::getPnlW() const
{
    return width;
}

void Mod_ShaperPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    ModSourceParts::markMacros ({ &getKnob (rate), &getKnob (smooth), &getKnob (jitter), &getKnob (level) }, macrosInUse);
}

//==============================================================================
void Mod_ShaperPanel::updateEnablement()
{
    const bool on = titleBar.powerButton.getToggleState();
    const bool open = openButton.getToggleState();
    const bool runs = displaysMayRun();

    titleBar.dragHandle.setEnabled (on);
    for (auto* b : { &syncButton, &biButton, &openButton })
        b->setEnabled (on);
    diceButton.setEnabled (on && ! open);
    for (auto& k : knobs)
        k->setEnabled (on);

    display.setVisible (! open);
    display.setEnabled (runs);
    position.setEnabled (runs && ! open);
}

void Mod_ShaperPanel::pwrStateChanged()
{
    updateEnablement();
}

void Mod_ShaperPanel::undoRedoTrigged()
{
    display.loadStateFromTree();
    display.updateBgPath();
    // An undone power click must reach the controls too.
    updateEnablement();
}

//==============================================================================
void Mod_ShaperPanel::diceClicked()
{
    display.randomize();
}

void Mod_ShaperPanel::advButtonClicked()
{
    if (! undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction();

    const bool open = openButton.getToggleState();
    updateEnablement();
    if (! open)
        display.loadStateFromTree(); // what the editor wrote, shown and handed over

    ModSourceParts::switchFullSizeEditor (*this, ModSourceParts::FullSizeKind::shaper, open);
}

void Mod_ShaperPanel::closeAdvPanel()
{
    if (openButton.getToggleState())
        ModSourceParts::switchFullSizeEditor (*this, ModSourceParts::FullSizeKind::shaper, false);
}

bool Mod_ShaperPanel::isAdvPnlActive()
{
    return openButton.getToggleState();
}

void Mod_ShaperPanel::handleCommandMessage (int commandId)
{
    if (! ModSourceParts::takeEditorClosed (openButton, commandId))
        Mod_UnitPanelBase::handleCommandMessage (commandId);
}

//==============================================================================
void Mod_ShaperPanel::resized()
{
    const auto content = ModSourceParts::layOutFrame (*this, display, titleBar.powerButton.getToggleState());
    updateEnablement(); // the position strip follows the fold too
    if (! content)
        return;

    const auto area = *content;
    const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    const int K = jmin (H, colours->knobRowHeight);
    const int G = jmin (H - K, 5);
    const int B = jmin (H - K - G, 23);
    const int D = H - K - G - B;

    Path box;
    const float c = colours->unitCorner;
    box.addRoundedRectangle ((float) X, (float) Y, (float) W, (float) D, c, c, true, true, false, false);
    panelPath.setPath (box);

    const int strip = jmin (7, D);
    position.setBounds (X + 4, Y + D - strip, jmax (W - 8, 0), jmax (strip - 2, 0));
    display.setBounds (X + 1, Y + 1, jmax (W - 2, 0), jmax (D - strip - 2, 0));

    const auto cells = FxLayout::columns ({ X, Y + H - K, W, K }, numKnobs);
    for (size_t k = 0; k < cells.size(); ++k)
        knobs[k]->setBounds (cells[k]);

    auto buttons = FxLayout::columns ({ X, Y + D + 1, W, jmax (B - 1, 0) }, 4, FxLayout::knobColumnWidth, 1);
    buttons[3] = buttons[3].withRight (X + W); // "Open" takes the rest of the row
    AniButton* row[] = { &syncButton, &biButton, &diceButton, &openButton };
    for (size_t i = 0; i < buttons.size(); ++i)
        row[i]->setBounds (buttons[i]);
}
