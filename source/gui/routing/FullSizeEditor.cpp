/*
 * Builds the editor of a kind: the shaper's panel for Kind::shaper and the step sequencer's for
 * any other kind, both from the same source fields.
 */
#include "FullSizeEditor.h"

#include "gui/editors/Shaper_AdvancedPanel.h"
#include "gui/editors/StepSeq_AdvancedPanel.h"

std::unique_ptr<FullSizeEditor> FullSizeEditor::make (Kind kind, const Source& s)
{
    if (kind == Kind::shaper)
        return std::make_unique<Shaper_AdvancedPanel> (s.unitTree, s.undoManager, s.masterData, s.unitId, s.rackPanel);
    return std::make_unique<StepSeq_AdvancedPanel> (s.unitTree, s.undoManager, s.masterData, s.unitId, s.rackPanel);
}
