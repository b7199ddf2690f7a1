#pragma once

// A shaper curve editor on its own at its design size: a shaper's unit tree "M19100" in a
// master tree, the shared undo manager and the hub whose shaperPointMap receives the hand-off.

#include "gui/editors/ShapeEditPanel.h"

#include "MessagePump.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <utility>
#include <vector>

namespace vo::test
{
struct ShaperEditorRig
{
    using Texts = std::vector<std::pair<const char*, const char*>>;
    static constexpr int unitId = 19100;

    // The default shape as a new shaper stores it.
    static Texts defaultTexts() { return { { "S1", "0.,0.,0." }, { "S2", "0.5,1.,0." }, { "S3", "-1.,-1.,-1." } }; }

    // Stores `texts` in the editor tree (without undo), then opens the editor on it as the
    // editor frame does: unit, load, then the design bounds.
    explicit ShaperEditorRig (Texts texts = defaultTexts(), juce::UndoManager* sharedUndo = nullptr,
                              MasterData* sharedHub = nullptr)
        : undo (sharedUndo != nullptr ? *sharedUndo : ownUndo),
          hub (sharedHub != nullptr ? *sharedHub : *(ownHub = std::make_unique<MasterData> (&ownUndo)))
    {
        master.appendChild (unit, nullptr);
        juce::ValueTree tree (ModShaperHandler::editorTreeType);
        for (const auto& [name, text] : texts)
            tree.setProperty (name, text, nullptr);
        unit.appendChild (tree, nullptr);
        open();
    }

    void open()
    {
        editor = std::make_unique<ShapeEditPanel> (undo, hub);
        editor->setUnit (unitId, unit);
        editor->loadStateFromVt();
        editor->setSize (ShapeEditPanel::designWidth, ShapeEditPanel::designHeight);
    }

    juce::ValueTree tree() const { return unit.getChildWithName (ModShaperHandler::editorTreeType); }
    juce::String text (const char* name) const { return tree().getProperty (name).toString(); }
    int toggle() const { return (int) tree().getProperty ("Z", 0); }

    // Waits until the pending write-back has run.
    bool writtenBack() const
    {
        return pumpUntil ([this] { return ! editor->isTimerRunning (ShapeEditPanel::writeBackTimer); });
    }

    // The list last handed to the source.
    std::vector<ShaperPoint> handedOver() const
    {
        std::vector<ShaperPoint> points ((size_t) ModShaperHandler::maxPoints);
        const auto* slot = hub.shaperPointMap.find (unitId);
        points.resize (slot != nullptr ? (size_t) slot->read (points.data()) : 0);
        return points;
    }

    juce::Point<int> centreOf (int mainPoint) const { return editor->getMainPoint (mainPoint).getBounds().getCentre(); }
    juce::Point<int> handleCentre (int handle) const { return editor->getCurveHandle (handle).getBounds().getCentre(); }

    juce::UndoManager ownUndo;
    std::unique_ptr<MasterData> ownHub;
    juce::UndoManager& undo;
    MasterData& hub;
    juce::ValueTree master { "mastertree" }, unit { "M19100" };
    std::unique_ptr<ShapeEditPanel> editor;
};
} // namespace vo::test
