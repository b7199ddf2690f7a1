// The routing strip: the layout of its sections at any size, and the full-size editors it
// hosts over the selector, spectrum and macros (built by stand-ins in place of the step
// sequencer's and the shaper's own).
#include "GuiTestSupport.h"
#include "RoutingTestRig.h"

#include "gui/rack/RackPanelBase.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Kind = FullSizeEditor::Kind;

constexpr int shaperA = 19100, shaperB = 19101, stepSeqA = 17100;

// An editor that records what it was built from and how often it reloaded.
struct StandInEditor : FullSizeEditor
{
    StandInEditor (Kind k, const Source& s) : FullSizeEditor (s.unitId), kind (k), unitTree (s.unitTree), asker (&s.rackPanel) {}
    void loadStateFromVt() override { ++reloads; }

    Kind kind;
    juce::ValueTree unitTree;
    juce::Component::SafePointer<juce::Component> asker;
    int reloads = 0;
};

// A unit panel of the modulation rack that records the commands posted to it.
struct StandInRackPanel : RackPanelBase
{
    StandInRackPanel (int id, StripInEditor& s)
        : RackPanelBase (id, "SOURCE", s.rig.processor->masterTree.getOrCreateChildWithName ("M" + juce::String (id), nullptr),
                         s.rig.processor->undoManager, s.rig.processor->getMasterData())
    {
    }
    void handleCommandMessage (int command) override { commands.push_back (command); }
    std::vector<int> commands;
};

// The strip in the editor with stand-in editors and unit panels in the modulation rack.
struct EditorHosting : StripInEditor
{
    EditorHosting()
    {
        strip().setEditorMaker ([this] (Kind kind, const FullSizeEditor::Source& s)
                                {
                                    ++builds;
                                    return std::make_unique<StandInEditor> (kind, s);
                                });
    }

    StandInRackPanel& rackPanel (int id)
    {
        auto& p = *panels.emplace_back (std::make_unique<StandInRackPanel> (id, *this));
        rig.panel().getModRackView().addAndMakeVisible (p);
        return p;
    }

    StandInEditor* open() { return dynamic_cast<StandInEditor*> (strip().getShaperEditor() != nullptr ? strip().getShaperEditor() : strip().getStepSeqEditor()); }

    ::testing::AssertionResult sectionsShown (bool shown)
    {
        auto& s = strip();
        for (juce::Component* c : { (juce::Component*) &s.getSelector(), (juce::Component*) &s.getSpectrum(), (juce::Component*) &s.getMacros() })
            if (c->isVisible() != shown)
                return ::testing::AssertionFailure() << "a section is " << (shown ? "hidden" : "shown");
        if (! s.getMeters().isVisible())
            return ::testing::AssertionFailure() << "the meters are hidden";
        return ::testing::AssertionSuccess();
    }

    std::vector<std::unique_ptr<StandInRackPanel>> panels;
    int builds = 0;
};

// A strip on its own, in no editor window, with stand-in editors.
struct LoneStrip
{
    LoneStrip()
    {
        strip.setSize (1264, 240);
        strip.setEditorMaker ([this] (Kind kind, const FullSizeEditor::Source& src)
                              {
                                  ++builds;
                                  return std::make_unique<StandInEditor> (kind, src);
                              });
    }

    ProcessorRig p;
    LevTracker in, out;
    RoutingMainPanel strip { p.params(), p.processor.getMasterData(), p.processor.masterTree, p.undo(), in, out };
    int builds = 0;
};

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

//==============================================================================
TEST (RoutingStrip, SectionsAndEditorAreaAtTheDesignSizeAndWhenNarrow)
{
    ProcessorRig p;
    LevTracker in, out;
    RoutingMainPanel strip (p.params(), p.processor.getMasterData(), p.processor.masterTree, p.undo(), in, out);

    struct Case
    {
        int w, h;
        R editor, selector, spectrum, macros, meters;
    };
    for (const auto& c : { Case { 1264, 240, R (49, 11, 996, 218), R (49, 11, 242, 218), R (311, 11, 734, 150),
                                  R (314, 169, 728, 64), R (1110, 8, 146, 224) },
                           Case { 60, 240, R (49, 11, 0, 218), R (49, 11, 0, 218), R (49, 11, 0, 150),
                                  R (52, 169, 0, 64), R (46, 8, 8, 224) },
                           Case { 20, 10, R (31, 11, 0, 0), R (31, 11, 0, 0), R (31, 11, 0, 0), R (34, 19, 0, 0),
                                  R (28, 8, 8, 8) } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        strip.setSize (c.w, c.h);
        EXPECT_EQ (strip.getEditorArea(), c.editor);
        EXPECT_EQ (strip.getSelector().getBounds(), c.selector);
        EXPECT_EQ (strip.getSpectrum().getBounds(), c.spectrum);
        EXPECT_EQ (strip.getMacros().getBounds(), c.macros);
        EXPECT_EQ (strip.getMeters().getBounds(), c.meters);
    }

    // At every size in between: no negative size, and the meters at least 8 by 8.
    for (int w = 0; w <= 1300; w += 7)
        for (int h : { 0, 9, 30, 240 })
        {
            strip.setSize (w, h);
            for (auto r : { strip.getEditorArea(), strip.getSelector().getBounds(), strip.getSpectrum().getBounds(),
                            strip.getMacros().getBounds(), strip.getMeters().getBounds() })
                ASSERT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << w << " x " << h << ": " << r.toString();
            ASSERT_GE (strip.getMeters().getWidth(), 8);
            ASSERT_GE (strip.getMeters().getHeight(), 8);
        }
}

//==============================================================================
TEST (RoutingStripEditors, OpeningAnotherClosesTheOpenOneAtOnceAndTheSectionsStayHidden)
{
    EditorHosting s;
    auto& strip = s.strip();
    auto& shaperPanel = s.rackPanel (shaperA);
    auto& stepPanel = s.rackPanel (stepSeqA);
    ASSERT_TRUE (s.sectionsShown (true));

    // The shaper editor of unit A, built 50 ms after it was asked for, over the three sections.
    auto t0 = nowMs();
    strip.openShaperAdvPanel (shaperA, shaperPanel);
    EXPECT_EQ (s.open(), nullptr);
    EXPECT_TRUE (s.sectionsShown (true));
    ASSERT_TRUE (pumpUntil ([&] { return s.open() != nullptr; }, 3000));
    EXPECT_GE (nowMs() - t0, 45.0);
    auto* shaper = s.open();
    EXPECT_EQ (shaper->kind, Kind::shaper);
    EXPECT_EQ (shaper->getUnitId(), shaperA);
    EXPECT_EQ (shaper->unitTree, s.rig.processor->masterTree.getChildWithName ("M19100"));
    EXPECT_EQ (shaper->asker.getComponent(), &shaperPanel);
    EXPECT_EQ (shaper->getParentComponent(), &strip);
    EXPECT_TRUE (shaper->isVisible());
    EXPECT_EQ (shaper->getBounds(), R (49, 11, 996, 218));
    EXPECT_TRUE (s.sectionsShown (false));

    // The step sequencer's: the shaper editor goes at once and its unit panel hears 1000;
    // the sections stay hidden until, and after, the new editor is built.
    juce::Component::SafePointer<juce::Component> gone (shaper);
    t0 = nowMs();
    strip.openStepSeqAdvPanel (stepSeqA, stepPanel);
    EXPECT_EQ (gone, nullptr);
    EXPECT_EQ (strip.getShaperEditor(), nullptr);
    bool hiddenThroughout = true;
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                hiddenThroughout = hiddenThroughout && s.sectionsShown (false);
                                return strip.getStepSeqEditor() != nullptr && ! shaperPanel.commands.empty();
                            },
                            3000));
    EXPECT_GE (nowMs() - t0, 45.0);
    EXPECT_EQ (shaperPanel.commands, std::vector<int> { RoutingMainPanel::editorClosedCommand });
    EXPECT_TRUE (stepPanel.commands.empty());
    EXPECT_EQ (s.open()->kind, Kind::stepSeq);
    EXPECT_EQ (s.open()->getBounds(), strip.getEditorArea());
    // The re-show check of the close (100 ms) finds the new editor open.
    const auto until = nowMs() + 250.0;
    pumpUntil ([&]
               {
                   hiddenThroughout = hiddenThroughout && s.sectionsShown (false);
                   return nowMs() > until;
               },
               1000);
    EXPECT_TRUE (hiddenThroughout);

    // Closing the last editor shows the sections 100 ms later; the meters never went.
    t0 = nowMs();
    strip.closeStepSeqAdvPanel();
    EXPECT_EQ (strip.getStepSeqEditor(), nullptr);
    EXPECT_TRUE (s.sectionsShown (false));
    ASSERT_TRUE (pumpUntil ([&] { return s.sectionsShown (true); }, 3000));
    EXPECT_GE (nowMs() - t0, 90.0);
    EXPECT_TRUE (stepPanel.commands.empty()); // closed by its own control, not by another opening
    EXPECT_EQ (s.builds, 2);
}

// A state load within the 50 ms rebuilds the modulation rack: the panel that asked is gone,
// and nothing is built for it. An editor that was open has closed, and the sections return.
TEST (RoutingStripEditors, APanelGoneBeforeTheBuildGetsNoEditor)
{
    EditorHosting s;
    auto& strip = s.strip();
    strip.openShaperAdvPanel (shaperA, s.rackPanel (shaperA));
    ASSERT_TRUE (pumpUntil ([&] { return s.open() != nullptr; }, 3000));

    strip.openShaperAdvPanel (shaperB, s.rackPanel (shaperB));
    s.panels.pop_back(); // the rack is rebuilt
    EXPECT_EQ (strip.getShaperEditor(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return s.sectionsShown (true); }, 3000));
    EXPECT_EQ (s.open(), nullptr);
    EXPECT_EQ (s.builds, 1);
}

// Outside an editor window (and so for every step of a strip on its own) nothing is built.
TEST (RoutingStripEditors, OutsideAnEditorWindowNothingIsBuilt)
{
    LoneStrip lone;
    auto& strip = lone.strip;
    juce::Component asker;
    strip.openStepSeqAdvPanel (stepSeqA, asker);
    strip.closeShaperAdvPanel(); // nothing open: only the re-show check
    pumpMessages (200);
    EXPECT_EQ (lone.builds, 0);
    EXPECT_EQ (strip.getStepSeqEditor(), nullptr);
    EXPECT_TRUE (strip.getSelector().isVisible());
}

// Before the main panel takes the strip in (the second after the editor opens) nothing can be
// built: the panel that asked hears that its editor is closed, so its "Open" does not stay on
// over an editor that never came.
TEST (RoutingStripEditors, AnOpenThatBuildsNothingSwitchesTheAskersOpenOff)
{
    struct Asker : juce::Component
    {
        void handleCommandMessage (int command) override { commands.push_back (command); }
        std::vector<int> commands;
    };
    for (const auto kind : { Kind::stepSeq, Kind::shaper })
    {
        SCOPED_TRACE (kind == Kind::stepSeq ? "step sequencer" : "shaper");
        LoneStrip lone;
        Asker asker;
        if (kind == Kind::stepSeq)
            lone.strip.openStepSeqAdvPanel (stepSeqA, asker);
        else
            lone.strip.openShaperAdvPanel (shaperA, asker);
        ASSERT_TRUE (pumpUntil ([&] { return ! asker.commands.empty(); }, 3000));
        EXPECT_EQ (asker.commands, std::vector<int> { RoutingMainPanel::editorClosedCommand });
        EXPECT_EQ (lone.builds, 0);
        EXPECT_TRUE (lone.strip.getSelector().isVisible());
    }

    // The same for an editor that the maker could not build, inside the editor window.
    EditorHosting s;
    s.strip().setEditorMaker ([] (Kind, const FullSizeEditor::Source&) { return std::unique_ptr<FullSizeEditor>(); });
    auto& panel = s.rackPanel (stepSeqA);
    s.strip().openStepSeqAdvPanel (stepSeqA, panel);
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.commands.empty(); }, 3000));
    EXPECT_EQ (panel.commands, std::vector<int> { RoutingMainPanel::editorClosedCommand });
    EXPECT_TRUE (s.sectionsShown (true));
}

// An undo through the top bar reloads the open editor of either kind from its unit tree.
TEST (RoutingStripEditors, AnUndoReloadsTheOpenEditorOfEitherKind)
{
    for (const auto kind : { Kind::shaper, Kind::stepSeq })
    {
        SCOPED_TRACE (kind == Kind::shaper ? "shaper" : "step sequencer");
        EditorHosting s;
        auto& strip = s.strip();
        auto& editor = *s.rig.editor;
        const int id = kind == Kind::shaper ? shaperA : stepSeqA;
        auto& master = s.rig.processor->masterTree;
        const auto name = "M" + juce::String (id);
        if (! master.getChildWithName (name).isValid())
            master.appendChild (juce::ValueTree (name), nullptr);
        if (kind == Kind::shaper)
            strip.openShaperAdvPanel (id, s.rackPanel (id));
        else
            strip.openStepSeqAdvPanel (id, s.rackPanel (id));
        ASSERT_TRUE (pumpUntil ([&] { return s.open() != nullptr; }, 3000));
        ASSERT_EQ (s.open()->kind, kind);

        auto& undo = editor.getUndoManager();
        undo.beginNewTransaction();
        master.getChildWithName (name).setProperty ("a", 3, &undo);
        ASSERT_TRUE (undo.canUndo());
        editor.undoRedoPressed (false);
        EXPECT_TRUE (pumpUntil ([&] { return s.open()->reloads == 1; }, 3000));
        EXPECT_FALSE (master.getChildWithName (name).hasProperty ("a"));
    }
}
