/*
 * Lays out the routing strip's four sections and hosts the two full-size editors over the
 * selector, spectrum and macros. An open closes any open editor, then records a numbered pending
 * request; a delayed callback builds the editor only if that request is still the latest and the
 * asking rack panel still exists. A close removes the editor and, after a further delay, shows the
 * sections again if no editor is open then. Rack panels learn of a close through a command posted
 * down the main panel's rack view.
 */
#include "RoutingMainPanel.h"

#include "gui/base/VoEditorLink.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/rack/RackPanelBase.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

namespace
{
// Posts `command` to every unit panel of the given unit among `root`'s descendants.
void postToUnitPanels (Component& root, int unitId, int command)
{
    // Depth-first over every descendant, also searching inside a matching panel, so nested unit
    // panels are reached too.
    for (auto* child : root.getChildren())
    {
        if (auto* panel = dynamic_cast<RackPanelBase*> (child); panel != nullptr && panel->unitId == unitId)
            panel->postCommandMessage (command);
        postToUnitPanels (*child, unitId, command);
    }
}
} // namespace

RoutingMainPanel::RoutingMainPanel (AudioProcessorValueTreeState& params, MasterData& hub, ValueTree tree,
                                    UndoManager& undo, const LevTracker& inLevel, const LevTracker& outLevel)
    : selector (params),
      spectrum (params),
      meters (params, inLevel, outLevel),
      macros (params, tree, hub, undo),
      masterTree (tree),
      undoManager (undo),
      masterData (hub)
{
    for (Component* section : std::initializer_list<Component*> { &selector, &spectrum, &meters, &macros })
        addAndMakeVisible (section);
}

RoutingMainPanel::~RoutingMainPanel() = default;

void RoutingMainPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int c1 = jmin (colours->laneHeaderWidth, W);
    const int c2 = jmin (colours->laneGap, W - c1);
    // With W = 1000, a header width of 100 and a gap of 10: avail = 868 and left = 121.
    const int avail = jmax (0, W - c1 - c2 - 22);
    const int innerH = jmax (0, H - 22);
    const int left = c1 + c2 + 11;

    const int right = jmin (colours->routingSideWidth, avail);
    const int mainW = avail - right;
    editorArea = { left, 11, mainW, innerH };

    // The meter block: the gap, the strip's own margin, the lane margin and gap, then the
    // meters, each part taking what is left of the block.
    int rest = right;
    const auto take = [&rest] (int want)
    {
        const int part = jmin (want, rest);
        rest -= part;
        return part;
    };
    // Each part is capped by what remains, so rest never goes negative. For right = 200, a section
    // gap of 10, header 100 and lane gap 10: inset = 142 and rest = 58.
    const int inset = take (colours->sectionGap) + take (22) + take (colours->laneHeaderWidth) + take (colours->laneGap);
    meters.setBounds (left + mainW + inset - 3, 8, jmax (0, rest - 2) + 8, jmax (0, innerH - 2) + 8);

    const int s = jmin (242, mainW);
    selector.setBounds (left, 11, s, innerH);

    const int g = jmin (20, mainW - s);
    const int rw = mainW - s - g;
    const int m = jmin (68, innerH);
    spectrum.setBounds (left + s + g, 11, rw, innerH - m);
    macros.setBounds (left + s + g + 3, 11 + innerH - m + 8, jmax (0, rw - 6), jmax (0, m - 4));

    // An open editor follows the editor area whenever the strip is resized.
    for (auto* editor : { stepSeqEditor.get(), shaperEditor.get() })
        if (editor != nullptr)
            editor->setBounds (editorArea);
}

void RoutingMainPanel::openStepSeqAdvPanel (int unitId, Component& rackPanel)
{
    openEditor (Kind::stepSeq, unitId, rackPanel);
}

void RoutingMainPanel::openShaperAdvPanel (int unitId, Component& rackPanel)
{
    openEditor (Kind::shaper, unitId, rackPanel);
}

void RoutingMainPanel::closeStepSeqAdvPanel()
{
    closeEditor (Kind::stepSeq);
}

void RoutingMainPanel::closeShaperAdvPanel()
{
    closeEditor (Kind::shaper);
}

void RoutingMainPanel::closeStepSeqAdvPanel (int unitId)
{
    closeEditorOf (Kind::stepSeq, unitId);
}

void RoutingMainPanel::closeShaperAdvPanel (int unitId)
{
    closeEditorOf (Kind::shaper, unitId);
}

void RoutingMainPanel::openEditor (Kind kind, int unitId, Component& rackPanel)
{
    // Both kinds close, including an open editor of the very unit asking, so at most one editor
    // exists at a time.
    closeForOpening (Kind::shaper);
    closeForOpening (Kind::stepSeq);

    // An editor of another source still waiting to be built never will be: its panels hear so.
    if (pendingOpen && (pendingOpen->unitId != unitId || pendingOpen->kind != kind))
        postToRackPanels (pendingOpen->unitId);

    // The rack panel may be gone by the time the editor is built (a state load rebuilds the
    // rack): then nothing is built.
    const int request = ++openRequest;
    pendingOpen = PendingOpen { request, kind, unitId };
    VoGuiTiming::callAfterDelayIfAlive (
        this, openDelayMs,
        [this, kind, unitId, request, asker = Component::SafePointer<Component> (&rackPanel)]
        {
            // A later open bumps openRequest and replaces pendingOpen, so the callbacks of earlier
            // requests return here. Two opens within 50 ms give requests 1 and 2, and only 2
            // builds.
            if (! pendingOpen || pendingOpen->request != request)
                return;
            pendingOpen.reset();
            auto& slot = slotOf (kind);
            // An editor of this kind already in the slot is kept. A rack panel deleted meanwhile
            // leaves the SafePointer null and nothing is built.
            if (slot != nullptr || asker == nullptr)
                return;
            std::unique_ptr<FullSizeEditor> editor;
            if (VoEditorLink::findOf (*this) != nullptr)
                editor = editorMaker (kind, { masterTree.getChildWithName ("M" + String (unitId)), undoManager,
                                              masterData, unitId, *asker });
            if (editor == nullptr)
            {
                // Nothing to show (the strip is not in the editor yet, as in the second after
                // the editor opens): the panel that asked switches its "Open" off again.
                asker->postCommandMessage (editorClosedCommand);
                return;
            }
            slot = std::move (editor);
            addAndMakeVisible (*slot);
            // The sections are hidden before the editor takes the editor area; the meters stay
            // visible.
            showSections (false);
            slot->setBounds (editorArea);
        });
}

void RoutingMainPanel::closeForOpening (Kind kind)
{
    const auto& slot = slotOf (kind);
    if (slot == nullptr)
        return;
    // The unit id must be read before closeEditor resets the slot.
    const int unitId = slot->getUnitId();
    closeEditor (kind);
    postToRackPanels (unitId);
}

void RoutingMainPanel::postToRackPanels (int unitId)
{
    // Outside a Plugin_MainPanel no panel is told of the close.
    if (auto* main = findParentComponentOfClass<Plugin_MainPanel>())
        postToUnitPanels (main->getModRackView(), unitId, editorClosedCommand);
}

void RoutingMainPanel::closeEditorOf (Kind kind, int unitId)
{
    if (pendingOpen && pendingOpen->kind == kind && pendingOpen->unitId == unitId)
        pendingOpen.reset(); // switched off before it was built
    // Also runs when nothing of this kind is open, which still schedules the reshow. An editor of
    // another unit stays open.
    if (const auto& slot = slotOf (kind); slot == nullptr || slot->getUnitId() == unitId)
        closeEditor (kind);
}

void RoutingMainPanel::closeEditor (Kind kind)
{
    if (auto& slot = slotOf (kind); slot != nullptr)
    {
        removeChildComponent (slot.get());
        slot.reset();
    }
    // The reshow check runs when the callback fires, not now. A close made by an open is followed
    // by a build at 50 ms, before this 100 ms check, so the sections stay hidden unless that build
    // made nothing.
    VoGuiTiming::callAfterDelayIfAlive (this, reshowDelayMs,
                                        [this]
                                        {
                                            if (stepSeqEditor == nullptr && shaperEditor == nullptr)
                                                showSections (true);
                                        });
}

void RoutingMainPanel::showSections (bool show)
{
    // The meters are left out, so they stay visible under either editor.
    for (Component* section : std::initializer_list<Component*> { &selector, &spectrum, &macros })
        section->setVisible (show);
}

void RoutingMainPanel::undoRedoRefresh()
{
    spectrum.undoRedoRefresh();
    // Each open editor re-reads its state from the value tree after the undo or redo.
    for (auto* editor : { stepSeqEditor.get(), shaperEditor.get() })
        if (editor != nullptr)
            editor->loadStateFromVt();
}
