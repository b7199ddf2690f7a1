/*
 * Builds, lays out and closes the full-size shaper editor. The constructor binds the curve editor
 * to the unit tree, loads the points and listens to the rack panel that opened it. closeEditor
 * asks the routing panel to delete this editor and then notifies the unit's rack panels. When the
 * watched panel is deleted, the close is posted for later.
 */
#include "Shaper_AdvancedPanel.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/modrack/Mod_MainPanel.h"
#include "gui/rack/RackPanelBase.h"
#include "gui/routing/RoutingMainPanel.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

Shaper_AdvancedPanel::Shaper_AdvancedPanel (const ValueTree& tree, UndoManager& undo, MasterData& hub, int id,
                                            Component& panel)
    : FullSizeEditor (id),
      undoManager (undo),
      curveEditor (undo, hub),
      position (id, hub),
      unitTree (tree),
      unitPanel (&panel)
{
    addAndMakeVisible (position);
    // Removed again in the destructor, but only while the SafePointer still sees the panel.
    panel.addComponentListener (this);

    SharedGuiFuncs::initButton (closeButton, "Close", false, 12.0f, 0.0f, 0, Colour (0x00101010), Colour (0x00101010),
                                Colour (0xffdddddd), Colour (0xff606060), "Closes the shape editor.", *this);
    closeButton.setLookAndFeel (&iconLaf.get());
    closeButton.onClick = [this] { closeEditor(); };

    addAndMakeVisible (curveEditor);
    curveEditor.setUnit (id, unitTree); // adds a missing editor tree, outside the history
    curveEditor.loadStateFromVt();

    addAndMakeVisible (controls);
}

Shaper_AdvancedPanel::~Shaper_AdvancedPanel()
{
    if (unitPanel != nullptr)
        unitPanel->removeComponentListener (this);
    // An edit made just before closing is kept (while the unit still belongs to the project).
    curveEditor.flushWriteBack();
    closeButton.setLookAndFeel (nullptr);
}

void Shaper_AdvancedPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // Example with W = 1000, H = 300: A = 980, c = 127, D = 122, E = 36, F = 26, G = 26, H5 = 13,
    // P = 5, Q = 9. Curve editor (10, 0, 853, 295); position bar (19, 295, 835, 5); controls (868,
    // 13, 122, 247); Close (972, 272, 26, 26).
    const int A = jmax (W - 20, 0);
    const int c = jmin ((int) (0.13 * A), A);
    const int D = c - jmin (c, 5);
    const int E = jmin ((int) (0.3 * D), H);
    const int F = E - jmin (E, 10);
    const int G = jmin (F, D);
    const int H5 = jmin ((int) (0.05 * (H - E)), H - E);
    const int P = jmin (H, 5);
    const int Q = jmax ((int) (0.031 * (H - P)), 2);

    curveEditor.setBounds (10, 0, A - c, H - P);
    position.setBounds (10 + Q, H - P, jmax (A - c - 2 * Q, 0), P);
    const int stripH = H - E - H5;
    controls.setBounds (10 + A - c + jmin (c, 5), H5, D, stripH - jmin ((int) (0.18 * F), stripH));
    closeButton.setBounds (W - G - 2, H - F - 2, G, F);
}

void Shaper_AdvancedPanel::loadStateFromVt()
{
    // Old points go first, because loading builds a fresh set.
    curveEditor.deleteAllPoints();
    curveEditor.loadStateFromVt();
}

void Shaper_AdvancedPanel::closeEditor()
{
    auto* main = findParentComponentOfClass<Plugin_MainPanel>();
    if (main == nullptr)
        return;
    // The id is read before closing, because the next call deletes this editor. After it, only the
    // locals id and main are used.
    const int id = getUnitId();
    main->getRoutingPanel().closeShaperAdvPanel(); // deletes this editor
    for (auto* panel : main->getModRackView().getUnitPanels())
        if (panel != nullptr && panel->unitId == id)
            panel->postCommandMessage (RoutingMainPanel::editorClosedCommand);
}

void Shaper_AdvancedPanel::componentBeingDeleted (Component& panel)
{
    panel.removeComponentListener (this);
    // Cleared so the destructor does not try to unregister from a panel that is going away.
    unitPanel = nullptr;
    // The rack may be clearing its panel list right now (a rebuild after a load, a deletion):
    // the close, which walks that list, waits until that is over.
    VoGuiTiming::callAsyncIfAlive (this, [this] { closeEditor(); });
}
