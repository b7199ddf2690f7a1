#pragma once

#include "gui/base/VoGuiBase.h"

#include <functional>
#include <memory>

class MasterData;

// A full-size editor of a modulation source that the routing strip shows over its selector,
// spectrum and macros: the step sequencer's or the shaper's. It edits the source's unit tree
// and keeps the unit id it was built for, which the strip reads when it closes the editor.
class FullSizeEditor : public VoGuiBase
{
public:
    enum class Kind
    {
        stepSeq,
        shaper
    };

    // What an editor is built from: the source's unit tree ("M" + unit id; invalid when the
    // master tree lacks it), the one undo manager, the hub, the unit id and the rack panel
    // that asked for it.
    struct Source
    {
        juce::ValueTree unitTree;
        juce::UndoManager& undoManager;
        MasterData& masterData;
        int unitId;
        juce::Component& rackPanel;
    };

    using Maker = std::function<std::unique_ptr<FullSizeEditor> (Kind, const Source&)>;

    explicit FullSizeEditor (int id) : unitId (id) {}

    int getUnitId() const noexcept { return unitId; }

    // After an undo or redo: reload what the editor shows from its unit tree.
    virtual void loadStateFromVt() {}

    // The product's editor of each kind.
    static std::unique_ptr<FullSizeEditor> make (Kind, const Source&);

private:
    const int unitId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FullSizeEditor)
};
