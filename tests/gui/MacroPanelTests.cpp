// The macro strip offscreen: the units' layout and set-up, their names in the master tree
// (defaults outside the history, renames as undo steps), knobs that follow the host, and the
// check that lights the macros used by the slots of the unit panels, inside the real editor.
// Through the bundle: tests/host/GuiSpectrumMacroHostTests.cpp.
#include "GuiTestSupport.h"
#include "RoutingTestRig.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

constexpr juce::uint32 headerLit = 0xff8a4716, headerDim = 0xff51290c, nameLit = 0xffdddddd, nameDim = 0xff818181;
// The framework's timers may fire up to a tick of its timer thread early.
constexpr double timerSlackMs = 100.0;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// The strip alone at the design size on a processor's parameters and master tree.
struct Strip
{
    explicit Strip (const std::function<void (juce::ValueTree)>& prepare = {})
    {
        if (prepare)
            prepare (p.processor.masterTree);
        panel = std::make_unique<MacroPanel> (p.params(), p.processor.masterTree, p.processor.getMasterData(), p.undo());
        panel->setSize (728, 64);
        panel->setVisible (true);
    }

    MacroUnit& unit (int i) { return panel->getUnit (i); }
    juce::var name (int i) { return p.processor.masterTree[MacroUnit::nameProperty (MacroUnit::firstId + i)]; }

    ProcessorRig p;
    ScopedEditorLookAndFeel laf;
    std::unique_ptr<MacroPanel> panel;
};

juce::uint32 headerOf (MacroUnit& u) { return u.getHeaderPath().getFill().colour.getARGB(); }
juce::uint32 nameColourOf (MacroUnit& u) { return u.getNameLabel().findColour (juce::Label::textColourId).getARGB(); }

// Lit: header and name bright, the knob enabled; dimmed: both darker, the knob disabled.
::testing::AssertionResult looksLit (MacroUnit& u, bool lit)
{
    const auto header = headerOf (u), name = nameColourOf (u);
    if (header != (lit ? headerLit : headerDim) || name != (lit ? nameLit : nameDim) || u.getKnob().isEnabled() != lit)
        return ::testing::AssertionFailure() << "unit " << u.unitId << ": header " << hexArgb (header) << ", name "
                                             << hexArgb (name) << ", knob " << (u.getKnob().isEnabled() ? "on" : "off");
    return ::testing::AssertionSuccess();
}

// Return in a label's text editor, as typed.
void pressReturn (juce::TextEditor& editor)
{
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPending();
}

} // namespace

//==============================================================================
TEST (MacroUnits, LayoutAndSetUp)
{
    Strip s;
    for (int i = 0; i < MacroPanel::numMacros; ++i)
    {
        SCOPED_TRACE (i);
        auto& u = s.unit (i);
        EXPECT_EQ (u.unitId, 20100 + i);
        EXPECT_EQ (u.getBounds(), R (91 * i, 0, 91, 64));
        EXPECT_EQ (u.getNameLabel().getBounds(), R (2, 2, 87, 14));
        EXPECT_EQ (u.getKnob().getBounds(), R (3, 23, 54, 45));
        EXPECT_EQ (u.getDragHandle().getBounds(), R (63, 22, 21, 38));
        EXPECT_EQ (u.getHeaderPath().getPath().getBounds(), RF (0.5f, 0.5f, 90.0f, 16.0f));
        EXPECT_EQ (u.getBodyPath().getPath().getBounds(), RF (0.5f, 16.5f, 90.0f, 47.0f));

        EXPECT_EQ (u.getDragHandle().description, "MA" + juce::String (20100 + i));
        EXPECT_EQ (u.getKnob().getTooltip(), "Sets the macro know value.");
        EXPECT_EQ (u.getKnob().getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (u.getKnob().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_NE (dynamic_cast<VoCLAF_Knob2_flat*> (&u.getKnob().getLookAndFeel()), nullptr);
        EXPECT_NE (dynamic_cast<VoCLAF_McrLabel*> (&u.getNameLabel().getLookAndFeel()), nullptr);
        EXPECT_TRUE (u.getNameLabel().isEditableOnSingleClick());
        EXPECT_FALSE (u.getNameLabel().isEditableOnDoubleClick());
        EXPECT_EQ (u.getNameLabel().getText(), "Macro " + juce::String (i + 1));
        EXPECT_EQ (u.getBodyPath().getFill().colour.getARGB(), juce::Colours::white.withAlpha (0.06f).getARGB());
    }

    // Any size: nothing negative, the last unit takes what is left.
    for (int w : { 0, 5, 40, 100, 727, 1000 })
        for (int h : { 0, 3, 20, 64 })
        {
            s.panel->setSize (w, h);
            for (int i = 0; i < MacroPanel::numMacros; ++i)
                for (juce::Component* c : { (juce::Component*) &s.unit (i), (juce::Component*) &s.unit (i).getNameLabel(),
                                            (juce::Component*) &s.unit (i).getKnob(), (juce::Component*) &s.unit (i).getDragHandle() })
                    ASSERT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0) << w << " x " << h;
            EXPECT_LE (s.unit (7).getRight(), w);
        }
}

// A fresh state gets the default names outside the history; a stored name, even an empty
// one, stays as it is.
TEST (MacroUnits, NamesOfAFreshStateAreWrittenOutsideTheHistory)
{
    Strip s ([] (juce::ValueTree t)
             {
                 t.setProperty ("D_b", "", nullptr);
                 t.setProperty ("D_e", "Bass", nullptr);
             });
    const char* expected[] = { "Macro 1", "", "Macro 3", "Macro 4", "Bass", "Macro 6", "Macro 7", "Macro 8" };
    for (int i = 0; i < MacroPanel::numMacros; ++i)
    {
        EXPECT_EQ (s.name (i).toString(), expected[i]) << i;
        EXPECT_EQ (s.unit (i).getNameLabel().getText(), expected[i]) << i;
    }
    EXPECT_FALSE (s.p.undo().canUndo());
    EXPECT_EQ (s.p.undo().getNumActionsInCurrentTransaction(), 0);
}

// A state saved before any editor wrote the names (or by hand) loaded while the strip is
// shown: the names it lacks come back as their defaults outside the history, never as
// empty texts; names it holds, an empty one included, are taken as they are.
TEST (MacroUnits, NamesALoadedStateLacksComeBackAsDefaults)
{
    Strip s ([] (juce::ValueTree t) { t.setProperty ("D_a", "Lead", nullptr); });
    pumpPending();
    const auto xml = juce::parseXML ("<ZIZEDEV3 pluginVersion=\"1.022\"><mainparams/>"
                                     "<mastertree D_b=\"\" D_c=\"Bass\"/></ZIZEDEV3>");
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (s.p.processor.loadStateFromXML (xml.get(), {}));
    pumpPending(); // the labels hear of it (and would write back what they show)

    const char* expected[] = { "Macro 1", "", "Bass", "Macro 4", "Macro 5", "Macro 6", "Macro 7", "Macro 8" };
    for (int i = 0; i < MacroPanel::numMacros; ++i)
    {
        EXPECT_EQ (s.name (i).toString(), expected[i]) << i;
        EXPECT_EQ (s.unit (i).getNameLabel().getText(), expected[i]) << i;
    }
    EXPECT_FALSE (s.p.undo().canUndo());
}

// The name opened for typing: the confirmed text is one undo step; the undo
// shows the old name again. Leaving the editor keeps what was typed.
TEST (MacroUnits, ARenameIsOneUndoStep)
{
    Strip s;
    auto& label = s.unit (2).getNameLabel();
    auto& undo = s.p.undo();
    label.showEditor(); // as a single click does (through a window: the bundle tests)
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("Lead", false);
    undo.beginNewTransaction();
    pressReturn (*editor);
    EXPECT_EQ (s.name (2).toString(), "Lead");
    EXPECT_EQ (label.getText(), "Lead");
    ASSERT_TRUE (undo.canUndo());

    undo.undo();
    EXPECT_EQ (s.name (2).toString(), "Macro 3");
    pumpPending(); // the label hears of it
    EXPECT_EQ (label.getText(), "Macro 3");
    EXPECT_FALSE (undo.canUndo());

    label.showEditor();
    label.getCurrentTextEditor()->setText ("Pad", false);
    static_cast<juce::Component*> (label.getCurrentTextEditor())->focusLost (juce::Component::focusChangedDirectly);
    pumpPending();
    EXPECT_EQ (s.name (2).toString(), "Pad");

    // A name emptied by the user stays empty (drawn as a dash row), no default returns.
    label.showEditor();
    label.getCurrentTextEditor()->setText ({}, false);
    pressReturn (*label.getCurrentTextEditor());
    EXPECT_TRUE (s.p.processor.masterTree.hasProperty ("D_c"));
    EXPECT_EQ (s.name (2).toString(), "");
}

// Outside an editor no unit panel uses a macro: the first check, about a second after the
// strip is built, dims all eight; until then the knobs are disabled and the colours bright.
// A disabled knob keeps its value and follows the host.
TEST (MacroUnits, BeforeAndAfterTheFirstCheckOutsideAnEditor)
{
    const auto t0 = nowMs();
    Strip s;
    s.p.processor.apvts.getParameter ("A_c")->setValueNotifyingHost (0.25f);
    pumpPending();
    for (int i = 0; i < MacroPanel::numMacros; ++i)
    {
        EXPECT_EQ (headerOf (s.unit (i)), headerLit);
        EXPECT_EQ (nameColourOf (s.unit (i)), nameLit);
        EXPECT_FALSE (s.unit (i).getKnob().isEnabled());
    }
    ASSERT_TRUE (pumpUntil ([&] { return headerOf (s.unit (0)) == headerDim; }, 5000));
    EXPECT_GE (nowMs() - t0, 1000.0 - timerSlackMs);
    for (int i = 0; i < MacroPanel::numMacros; ++i)
        EXPECT_TRUE (looksLit (s.unit (i), false));

    EXPECT_DOUBLE_EQ (s.unit (2).getKnob().getValue(), 0.25);
    setFromHost (s.p.params(), { { "A_c", 0.75f } });
    EXPECT_TRUE (pumpUntil ([&] { return s.unit (2).getKnob().getValue() == 0.75; }, 2000));

    // Hidden (a full-size editor over the strip) the check stops; shown again it resumes.
    EXPECT_TRUE (s.panel->isChecking());
    s.panel->setVisible (false);
    EXPECT_FALSE (s.panel->isChecking());
    s.panel->setVisible (true);
    EXPECT_TRUE (s.panel->isChecking());
}

TEST (MacroUnits, AsDrawnLitAndDimmed)
{
    Strip s;
    s.unit (1).setActive (true);
    s.unit (2).setActive (false);
    for (float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        const auto image = renderComponent (*s.panel, scale);
        struct Case
        {
            int unit;
            juce::uint32 header, name;
        };
        for (const auto& c : { Case { 1, headerLit, nameLit }, Case { 2, headerDim, nameDim } })
        {
            SCOPED_TRACE (c.unit);
            const float x = 91.0f * (float) c.unit;
            // The header band left and right of the name, the body under it.
            EXPECT_TRUE (designRegionIs (image, scale, RF (x + 1.0f, 1.0f, 10.0f, 15.0f), c.header));
            EXPECT_TRUE (designRegionIs (image, scale, RF (x + 80.0f, 1.0f, 10.0f, 15.0f), c.header));
            EXPECT_TRUE (designRegionIs (image, scale, RF (x + 1.0f, 17.0f, 2.0f, 40.0f), 0x0fffffff, 1));
            // The name in its colour at the glyphs' cores.
            const int core = brightestGreen (image, coveredPixels (RF (x + 20.0f, 2.0f, 51.0f, 14.0f), scale));
            EXPECT_NEAR (core, (int) juce::Colour (c.name).getGreen(), 3);
            // The knob's track below the header, the handle right of it.
            EXPECT_GT (countPixelsUnlike (image, coveredPixels (RF (x + 3.0f, 23.0f, 54.0f, 41.0f), scale), 0x0fffffff, 8), 50);
            EXPECT_GT (countPixelsUnlike (image, coveredPixels (RF (x + 63.0f, 22.0f, 21.0f, 38.0f), scale), 0x0fffffff, 8), 20);
        }
    }
}

//==============================================================================
namespace
{
// The real editor over a processor whose lane 0 holds a simple delay with the given slot
// properties (e.g. "e1" = 20102: the first slot of Time holds macro 3).
struct MacrosInEditor
{
    explicit MacrosInEditor (std::initializer_list<std::pair<const char*, juce::var>> slots)
    {
        auto tree = rig.processor->masterTree;
        tree.setProperty ("Z_c0", "FX:10100", nullptr);
        auto unit = tree.getOrCreateChildWithName ("F10100", nullptr);
        for (const auto& [name, value] : slots)
            unit.setProperty (name, value, nullptr);
        rig.open().setVisible (true); // as a host shows it: the strip asks only while shown
        EXPECT_TRUE (pumpUntil ([this] { return rig.editor->getContentPanel() != nullptr; }, 3000));
    }

    MacroPanel& macros() { return rig.panel().getRoutingPanel().getMacros(); }
    juce::ValueTree unitTree() { return rig.processor->masterTree.getChildWithName ("F10100"); }
    bool litExactly (std::initializer_list<int> lit)
    {
        for (int i = 0; i < MacroPanel::numMacros; ++i)
            if (! looksLit (macros().getUnit (i), std::find (lit.begin(), lit.end(), i) != lit.end()))
                return false;
        return true;
    }

    EditorRig rig;
};
} // namespace

// The strip asks the lanes' unit panels every 500 ms: a slot holding macro 3 lights the third
// unit; the others dim; when the slot lets go, the third dims again and keeps its value.
TEST (MacroCheck, ASlotHoldingAMacroLightsIt)
{
    MacrosInEditor e ({ { "e1", 20102 } });
    auto& macros = e.macros();
    const auto built = nowMs();
    for (int i = 0; i < MacroPanel::numMacros; ++i)
    {
        EXPECT_EQ (headerOf (macros.getUnit (i)), headerLit) << "before the first check";
        EXPECT_FALSE (macros.getUnit (i).getKnob().isEnabled()) << "before the first check";
    }
    ASSERT_TRUE (pumpUntil ([&] { return e.litExactly ({ 2 }); }, 5000));
    EXPECT_GE (nowMs() - built, 1000.0 - timerSlackMs);

    setFromHost (e.rig.processor->apvts, { { "A_c", 0.6f }, { "A_a", 0.3f } });
    EXPECT_TRUE (pumpUntil ([&] { return macros.getUnit (0).getKnob().getValue() == (double) 0.3f; }, 2000))
        << "a dimmed knob follows the host";

    // A second macro in another slot: lit within a check period.
    auto t0 = nowMs();
    e.unitTree().setProperty ("h3", "20107", nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return e.litExactly ({ 2, 7 }); }, 3000));
    EXPECT_LT (nowMs() - t0, 500.0 + 2 * timerSlackMs);

    // The slot cleared: the third dims and keeps its value.
    t0 = nowMs();
    e.unitTree().setProperty ("e1", 0, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return e.litExactly ({ 7 }); }, 3000));
    EXPECT_LT (nowMs() - t0, 500.0 + 2 * timerSlackMs);
    EXPECT_FLOAT_EQ (rawValue (e.rig.processor->apvts, "A_c"), 0.6f);
    EXPECT_DOUBLE_EQ (macros.getUnit (2).getKnob().getValue(), (double) 0.6f);

    // As drawn in the strip: the eighth header lit, the third dimmed.
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (macros, scale);
        EXPECT_TRUE (designRegionIs (image, scale, RF (7 * 91 + 1.0f, 1.0f, 10.0f, 15.0f), headerLit)) << scale;
        EXPECT_TRUE (designRegionIs (image, scale, RF (2 * 91 + 1.0f, 1.0f, 10.0f, 15.0f), headerDim)) << scale;
    }
}

// Macro ids outside the eight (a ninth digit, another source type) light nothing.
TEST (MacroCheck, OnlyTheEightMacroIdsCount)
{
    MacrosInEditor e ({ { "e1", 20108 }, { "f3", 10100 }, { "g5", "21102" }, { "h1", 20019 } });
    ASSERT_TRUE (pumpUntil ([&] { return headerOf (e.macros().getUnit (0)) == headerDim; }, 5000));
    pumpMessages (600); // one more check
    EXPECT_TRUE (e.litExactly ({}));
}
