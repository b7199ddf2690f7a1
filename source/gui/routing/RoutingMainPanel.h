#pragma once

#include "AnalyzMainPanel.h"
#include "BandSelnPanel.h"
#include "FullSizeEditor.h"
#include "MacroPanel.h"
#include "MeterPanel.h"

#include "core/LevTracker.h"
#include "gui/base/VoGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

class MasterData;

// The routing strip across the top of the body: from left to right the band selector, the
// spectrum view with the macros under it, and the level meters. It also hosts the full-size
// step-sequencer and shaper editors: while one is open it lies over the selector, spectrum
// and macros, which are hidden; the meters stay.
class RoutingMainPanel : public VoGuiBase
{
public:
    // An editor is built this long after it was asked for (an open one closes at once); the
    // sections reappear this long after a close, when no editor is open by then.
    static constexpr int openDelayMs = 50, reshowDelayMs = 100;
    // Posted to a modulation unit panel whose full-size editor was closed.
    static constexpr int editorClosedCommand = 1000;

    RoutingMainPanel (juce::AudioProcessorValueTreeState&, MasterData&, juce::ValueTree masterTree,
                      juce::UndoManager&, const LevTracker& inLevel, const LevTracker& outLevel);
    ~RoutingMainPanel() override;

    void resized() override;

    // Open the editor of the source `unitId` for the rack panel that asked; any open editor
    // of either kind closes first.
    void openStepSeqAdvPanel (int unitId, juce::Component& rackPanel);
    void openShaperAdvPanel (int unitId, juce::Component& rackPanel);
    void closeStepSeqAdvPanel();
    void closeShaperAdvPanel();
    // What a source's own "Open" switched off does: closes that source's editor, whether open
    // or still waiting to be built; another source's stays.
    void closeStepSeqAdvPanel (int unitId);
    void closeShaperAdvPanel (int unitId);

    // After an undo or redo: the crossover dividers and the spectrum view re-read their
    // values, and an open editor of either kind reloads what it shows.
    void undoRedoRefresh();

    // Builds the editors (FullSizeEditor::make unless replaced).
    void setEditorMaker (FullSizeEditor::Maker maker) { editorMaker = std::move (maker); }

    BandSelnPanel& getSelector() noexcept { return selector; }
    AnalyzMainPanel& getSpectrum() noexcept { return spectrum; }
    MeterPanel& getMeters() noexcept { return meters; }
    MacroPanel& getMacros() noexcept { return macros; }
    juce::Rectangle<int> getEditorArea() const noexcept { return editorArea; }
    FullSizeEditor* getStepSeqEditor() const noexcept { return stepSeqEditor.get(); }
    FullSizeEditor* getShaperEditor() const noexcept { return shaperEditor.get(); }

private:
    using Kind = FullSizeEditor::Kind;

    std::unique_ptr<FullSizeEditor>& slotOf (Kind kind) { return kind == Kind::stepSeq ? stepSeqEditor : shaperEditor; }
    void openEditor (Kind, int unitId, juce::Component& rackPanel);
    void closeEditor (Kind);
    void closeEditorOf (Kind, int unitId);
    // Closes an open editor of that kind because another is opening, and tells the rack
    // panels of its source that it closed.
    void closeForOpening (Kind);
    void showSections (bool);
    void postToRackPanels (int unitId);

    BandSelnPanel selector;
    AnalyzMainPanel spectrum;
    MeterPanel meters;
    MacroPanel macros;
    juce::Rectangle<int> editorArea;
    juce::ValueTree masterTree;
    juce::UndoManager& undoManager;
    MasterData& masterData;
    FullSizeEditor::Maker editorMaker = &FullSizeEditor::make;
    // Each open asks for a new build; only the latest one builds, so a burst opens once. Its
    // source's own close cancels a build still pending; one that another open replaces tells
    // the rack panels of its source (command 1000), whose "Open" would stay on otherwise.
    struct PendingOpen
    {
        int request = 0;
        Kind kind = Kind::shaper;
        int unitId = 0;
    };
    int openRequest = 0;
    std::optional<PendingOpen> pendingOpen;
    std::unique_ptr<FullSizeEditor> stepSeqEditor, shaperEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingMainPanel)
};
