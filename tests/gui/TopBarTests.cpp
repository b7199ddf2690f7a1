#include "gui/shell/MenuPanel.h"
#include "gui/shell/VoMainMenuHandler.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An editor stand-in: the menu handler among the bar's parents, recording what it is asked.
struct RecordingEditor : juce::Component, VoMainMenuHandler
{
    // Making the bar a child of this component is what lets the bar find this handler among its
    // parents.
    RecordingEditor()
    {
        setSize (1276, 836);
        addAndMakeVisible (bar);
        bar.setBounds (320, 2, 636, 29);
    }

    // Each callback appends one line of text, so a single vector comparison checks both which
    // calls were made and their order.
    void menuItemSelected (int id) override { calls.push_back ("menu " + std::to_string (id)); }
    void presetArrow (int direction) override { calls.push_back ("arrow " + std::to_string (direction)); }
    // The anchor is recorded by its component ID, so a preset menu opened from the preset button
    // records "presets at preset".
    void openPresetMenuAt (juce::Component& c) override { calls.push_back ("presets at " + c.getComponentID().toStdString()); }
    void undoRedoPressed (bool redo) override { calls.push_back (redo ? "redo" : "undo"); }

    MenuPanel bar;
    std::vector<std::string> calls;
};
} // namespace

TEST (TopBar, ButtonsIdsCaptionsTooltipsAndLayout)
{
    MenuPanel bar;
    bar.setBounds (0, 0, 636, 29);

    // One row per button: its identity, the three texts, where it sits and which of its edges join
    // a neighbour.
    struct Expected
    {
        MenuPanel::ButtonIndex index;
        const char *id, *caption, *tooltip;
        juce::Rectangle<int> bounds;
        bool left, right;
    };
    // Each left-block button starts one pixel into its section and ends at the section's end. For
    // example, section 2 spans x 115 to 356 and the preset button spans 116 to 356. Save as ends
    // at 525, leaving a gap before Undo at 549, so only the outer ends of the two blocks are
    // unjoined.
    const Expected expected[] = {
        { MenuPanel::menuIndex, "menu", "Menu", "Opens plugin menu", { 70, 5, 45, 19 }, true, true },
        { MenuPanel::presetIndex, "preset", "Preset", "Selects preset", { 116, 5, 240, 19 }, true, true },
        { MenuPanel::previousIndex, "preset_left", "<", "Previous preset", { 357, 5, 24, 19 }, true, true },
        { MenuPanel::nextIndex, "preset_right", ">", "Next preset", { 382, 5, 24, 19 }, true, true },
        { MenuPanel::saveIndex, "save", "Save", "Overwrites the existing preset", { 407, 5, 49, 19 }, true, true },
        { MenuPanel::saveAsIndex, "saveas", "Save as", "Saves as a new preset", { 457, 5, 68, 19 }, true, false },
        { MenuPanel::undoIndex, "undo", "Undo", "Undo", { 549, 5, 42, 19 }, false, true },
        { MenuPanel::redoIndex, "redo", "Redo", "Redo", { 592, 5, 42, 19 }, true, false },
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        auto& b = bar.getButton (e.index);
        EXPECT_EQ (b.getComponentID(), e.id);
        EXPECT_EQ (b.getButtonText(), e.caption);
        EXPECT_EQ (b.getTooltip(), e.tooltip);
        EXPECT_EQ (b.getBounds(), e.bounds);
        EXPECT_EQ (b.isConnectedOnLeft(), e.left);
        EXPECT_EQ (b.isConnectedOnRight(), e.right);
        EXPECT_TRUE (b.isVisible());
        EXPECT_NE (dynamic_cast<VoCLAF_PresetButton*> (&b.getLookAndFeel()), nullptr);
        EXPECT_EQ (b.getProperties()["outlinecolor"].toString(), "ff161616");
        EXPECT_DOUBLE_EQ ((double) b.getProperties()["fontsize"], 0.5);
        EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff303335).brighter (0.1f));
        EXPECT_EQ (b.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffccccccu);
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffc0c0c0u);
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOnId).getARGB(), 0x00000000u);
        // Undo and Redo start disabled until setUndoRedoEnabled is called; all the others start
        // enabled.
        EXPECT_EQ (b.isEnabled(), e.index != MenuPanel::undoIndex && e.index != MenuPanel::redoIndex);
    }

    // Seven sections of the left block (the first holds no control), then the right block.
    const auto& s = bar.getSections();
    // ASSERT rather than EXPECT, so the indexing below never runs past a shorter list.
    ASSERT_EQ (s.size(), 8);
    // Sums to 632, so the sections run from x 2 to 634. The last section, 85 wide from 549, holds
    // Undo (42) and Redo (42) with a one-pixel gap between them.
    const int widths[] = { 67, 46, 241, 25, 25, 50, 69, 85 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (s[i].getWidth(), widths[i]) << i;
    EXPECT_EQ (s[0].getX(), 2);
    EXPECT_EQ (s[7].getX(), 549);

    // A bar too small for its content lays out without negative sizes.
    bar.setBounds (0, 0, 30, 6);
    // Only non-negative sizes are required here; positions at this size are not checked.
    for (int i = 0; i < MenuPanel::numButtons; ++i)
    {
        EXPECT_GE (bar.getButton ((MenuPanel::ButtonIndex) i).getWidth(), 0);
        EXPECT_GE (bar.getButton ((MenuPanel::ButtonIndex) i).getHeight(), 0);
    }

    // Only the Save as caption changes, to "Save As"; Save keeps its caption.
    bar.setSaveButtonsReady();
    EXPECT_EQ (bar.getButton (MenuPanel::saveAsIndex).getButtonText(), "Save As");
    EXPECT_EQ (bar.getButton (MenuPanel::saveIndex).getButtonText(), "Save");
}

TEST (TopBar, PresetButtonFollowsThePresetName)
{
    // The Value is shared, so assigning to it later reaches the bar. setPresetNameValue shows the
    // current text at once, without pumping.
    juce::Value name { juce::var ("Bass") };
    MenuPanel bar;
    auto& preset = bar.getButton (MenuPanel::presetIndex);
    bar.setPresetNameValue (name);
    EXPECT_EQ (preset.getButtonText(), "Bass");

    name = "Lead Pad";
    // A later change reaches the caption only after pending messages are delivered.
    vo::test::pumpPending();
    EXPECT_EQ (preset.getButtonText(), "Lead Pad");

    // A load that clears the name shows the neutral caption, not the previous preset.
    name = "";
    vo::test::pumpPending();
    EXPECT_EQ (preset.getButtonText(), "Preset");

    // A name that is empty from the start also gives the neutral caption.
    juce::Value empty { juce::var ("") };
    MenuPanel other;
    other.setPresetNameValue (empty);
    EXPECT_EQ (other.getButton (MenuPanel::presetIndex).getButtonText(), "Preset");
}

TEST (TopBar, ButtonsAskTheEditor)
{
    RecordingEditor editor;
    auto& bar = editor.bar;
    // Without this, the Undo and Redo clicks would land on disabled buttons and record nothing.
    bar.setUndoRedoEnabled (true, true);

    for (auto i : { MenuPanel::previousIndex, MenuPanel::nextIndex, MenuPanel::saveAsIndex, MenuPanel::undoIndex,
                    MenuPanel::redoIndex, MenuPanel::presetIndex })
        bar.getButton (i).triggerClick();
    // triggerClick dispatches asynchronously. Pumping here delivers the six clicks in order,
    // before the callout choices below, which is the order the expected vector relies on.
    vo::test::pumpPending();
    // Between them, the three callout choices add just two entries to the record.
    bar.calloutBoxButtonIsClicked (0);
    bar.calloutBoxButtonIsClicked (1);
    bar.calloutBoxButtonIsClicked (2);

    // Previous reports direction 0 and Next reports 1. Save as reports the same menu id as one of
    // the callout choices.
    EXPECT_EQ (editor.calls, (std::vector<std::string> { "arrow 0", "arrow 1", "menu 100000002", "undo", "redo",
                                                         "presets at preset", "menu 100000001", "menu 100000002" }));

    // The enablement follows the editor's undo state.
    bar.setUndoRedoEnabled (false, true);
    EXPECT_FALSE (bar.getButton (MenuPanel::undoIndex).isEnabled());
    EXPECT_TRUE (bar.getButton (MenuPanel::redoIndex).isEnabled());
}

TEST (TopBar, OutsideAnEditorButtonsDoNothing)
{
    // A plain component offers no handler, so every button press below finds nowhere to go.
    juce::Component notAnEditor;
    MenuPanel bar;
    notAnEditor.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 636, 29);
    bar.setUndoRedoEnabled (true, true);
    for (int i = 0; i < MenuPanel::numButtons; ++i)
        bar.getButton ((MenuPanel::ButtonIndex) i).triggerClick();
    vo::test::pumpPending();
    bar.calloutBoxButtonIsClicked (0);
    // Reaching this point is the whole check.
    SUCCEED();
}

TEST (TopBar, RendersTheButtonsInTheirColours)
{
    // Rendering then uses the editor's look-and-feel for the scope of the test.
    vo::test::ScopedEditorLookAndFeel laf;
    MenuPanel bar;
    bar.setBounds (0, 0, 636, 29);
    // The same face colour the first test expects as buttonColourId.
    const auto face = juce::Colour (0xff303335).brighter (0.1f).getARGB();

    for (float scale : { 1.0f, vo::test::secondScale })
    {
        SCOPED_TRACE (scale);
        const auto image = vo::test::renderComponent (bar, scale);
        // Inside the preset button, clear of its centred caption and its outline.
        EXPECT_TRUE (vo::test::designRegionIs (image, scale, { 118.0f, 7.0f, 40.0f, 15.0f }, face));
        // Inside Save as, which spans x 457 to 525, left of its caption.
        EXPECT_TRUE (vo::test::designRegionIs (image, scale, { 459.0f, 7.0f, 6.0f, 15.0f }, face));
        // The section before Menu and the gap before Undo hold nothing.
        EXPECT_TRUE (vo::test::designRegionIs (image, scale, { 2.0f, 5.0f, 67.0f, 19.0f }, 0x00000000u));
        // Full height from x 526 to 548, between the end of Save as and the start of Undo at 549.
        EXPECT_TRUE (vo::test::designRegionIs (image, scale, { 526.0f, 0.0f, 22.0f, 29.0f }, 0x00000000u));
        // Captions and icons are drawn.
        EXPECT_GT (vo::test::countPixelsUnlike (image, vo::test::coveredPixels ({ 200.0f, 6.0f, 70.0f, 17.0f }, scale), face, 8), 10);
        // The Menu caption region must differ from the face colour in more than ten pixels, beyond
        // a tolerance of 8.
        EXPECT_GT (vo::test::countPixelsUnlike (image, vo::test::coveredPixels ({ 72.0f, 6.0f, 40.0f, 17.0f }, scale), face, 8), 10);
    }
}
