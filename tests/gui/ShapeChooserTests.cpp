// The shape chooser of the modulation sources offscreen, in the editor stand-in (1276 x 836):
// each family's entries and popup grid, the call-out box as drawn, a pick as one undoable
// write, the current shape writing nothing, the icon an entry draws, and the two faults: a
// disabled chooser opens nothing, and a popup whose chooser went meanwhile only closes.
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "TreeWatch.h"

#include "gui/icons/VoIconPaths.h"
#include "gui/icons/VoShapeSets.h"
#include "gui/modrack/ShapeSelComp.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;

// A chooser of a family in the stand-in's main panel (the popup parent), bound to "d" of a
// unit tree.
struct ChooserScene
{
    explicit ChooserScene (int type, int storedId = 0, R bounds = { 86, 56, 31, 18 }) : chooser (type)
    {
        editor.unitPanel.setVisible (false);
        if (storedId > 0)
            tree.setProperty ("d", storedId, nullptr);
        editor.mainPanel.addAndMakeVisible (chooser);
        chooser.setBounds (bounds);
        chooser.onChange = [this] { ++changes; };
        chooser.setAttaches (tree, editor.undo, "d", 1);
    }

    // A click on the chooser, as the mouse makes it.
    void click() { chooser.overlay.mouseDown (mouseEventAt (chooser.overlay, { 5.0f, 5.0f })); }

    PlyFxPanel* popup() const
    {
        auto* box = chooser.getOpenPopup();
        return box == nullptr ? nullptr : dynamic_cast<PlyFxPanel*> (box->getChildComponent (0));
    }
    bool popupGone() { return pumpUntil ([this] { return chooser.getOpenPopup() == nullptr; }); }

    EditorStub editor;
    juce::ValueTree tree { "M10100" };
    ShapeSelComp chooser;
    int changes = 0;
};
} // namespace

TEST (ShapeChooser, EachFamilysEntriesPopupSizeAndGridInTheEditor)
{
    struct Case
    {
        int type, count, columns;
        int popupW, popupH, cellW, cellH;
    };
    const Case cases[] = { { ShapeSelComp::waves, 24, 4, 242, 200, 59, 32 },
                           { ShapeSelComp::figures, 6, 2, 121, 100, 58, 31 },
                           { ShapeSelComp::stepOrders, 10, 2, 121, 200, 58, 39 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        ChooserScene scene (c.type);
        auto& box = scene.chooser.box;
        ASSERT_EQ (box.getNumItems(), c.count);
        for (int k = 1; k <= c.count; ++k)
        {
            EXPECT_EQ (box.getItemId (k - 1), k);
            EXPECT_EQ (box.getItemText (k - 1), juce::String (c.type * 100 + k)); // "17", "101", "201"
        }

        scene.click();
        auto* popup = scene.popup();
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->getParentComponent()->getParentComponent(), &scene.editor.mainPanel);
        EXPECT_EQ (popup->getBounds(), R (0, 0, c.popupW, c.popupH).withPosition (popup->getPosition()));
        for (int i = 0; i < PlyFxPanel::maxButtons; ++i)
        {
            const auto expected = i < c.count ? R (2 + c.cellW * (i % c.columns), 3 + c.cellH * (i / c.columns), c.cellW, c.cellH)
                                              : R();
            EXPECT_EQ (popup->getButton (i).getBounds(), expected) << i;
            EXPECT_EQ ((int) popup->getButton (i).getProperties()["typ"], c.type);
            EXPECT_EQ ((int) popup->getButton (i).getProperties()["wave"], i);
        }
        // The box points at the chooser from beside it, within the editor.
        EXPECT_TRUE (scene.editor.mainPanel.getLocalBounds().contains (scene.chooser.getOpenPopup()->getBounds()));
        EXPECT_FALSE (scene.editor.mainPanel.getLocalArea (popup, popup->getLocalBounds()).intersects (scene.chooser.getBounds()));
    }
}

// The box is filled 0xff212223 and outlined 0xff707070 by the shared base look; the lit
// button is the current entry, the others are 0xff3c3d3e.
TEST (ShapeChooser, TheCallOutBoxAndItsButtonsAsDrawn)
{
    ChooserScene scene (ShapeSelComp::waves, 6);
    scene.click();
    auto* popup = scene.popup();
    ASSERT_NE (popup, nullptr);
    auto* box = scene.chooser.getOpenPopup();
    const auto content = scene.editor.mainPanel.getLocalArea (popup, popup->getLocalBounds());
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = renderComponent (scene.editor.mainPanel, s);
        // Round the content: its own margin (2 px) and the bubble's gap; the outline 4.5 px out.
        const auto midY = (float) content.getCentreY();
        EXPECT_TRUE (designRegionIs (image, s, { (float) content.getX() - 3.0f, midY, 3.0f, 10.0f }, 0xff212223));
        EXPECT_TRUE (designRegionIs (image, s, { (float) content.getRight() + 1.0f, midY, 2.0f, 10.0f }, 0xff212223));
        EXPECT_TRUE (designRegionIs (image, s, { (float) content.getX() + 1.0f, (float) content.getY(), 1.0f, 3.0f },
                                     0xff212223));
        const float out = 4.5f;
        EXPECT_TRUE (designRegionIs (image, s, { (float) content.getCentreX(), (float) content.getY() - out - 0.5f, 10.0f, 1.0f },
                                     0xff707070)
                     || designRegionIs (image, s, { (float) content.getCentreX(), (float) content.getBottom() + out - 0.5f, 10.0f, 1.0f },
                                        0xff707070));
        EXPECT_TRUE (designRegionIs (image, s, { (float) content.getX() - out - 0.5f, midY + 20.0f, 1.0f, 10.0f }, 0xff707070)
                     || designRegionIs (image, s, { (float) content.getRight() + out - 0.5f, midY + 20.0f, 1.0f, 10.0f },
                                        0xff707070));
        // Button 5 (wave 6) lit, button 0 not: their top-left corners.
        const auto lit = scene.editor.mainPanel.getLocalArea (popup, popup->getButton (5).getBounds()).toFloat();
        const auto dark = scene.editor.mainPanel.getLocalArea (popup, popup->getButton (0).getBounds()).toFloat();
        EXPECT_TRUE (designRegionIs (image, s, { lit.getX() + 1.0f, lit.getY() + 1.0f, 6.0f, 2.0f }, 0xffd0d0d0));
        EXPECT_TRUE (designRegionIs (image, s, { dark.getX() + 1.0f, dark.getY() + 1.0f, 6.0f, 2.0f }, 0xff3c3d3e));
    }
    EXPECT_TRUE (popup->getButton (5).getToggleState());
    EXPECT_EQ (box->findColour (juce::BubbleComponent::backgroundColourId).getARGB(), 0xff212223u);
}

// A pick writes the property once, as one undo step, and runs the change action; picking the
// current shape closes the popup and writes nothing.
TEST (ShapeChooser, APickWritesOnceAsOneUndoStepTheCurrentOneNothing)
{
    ChooserScene scene (ShapeSelComp::waves);
    EXPECT_FALSE (scene.editor.undo.canUndo()) << "binding made an undo step";
    EXPECT_EQ ((int) scene.tree["d"], 1);
    ASSERT_TRUE (pumpUntil ([&] { return scene.changes > 0; }));
    const int changesBefore = scene.changes;
    PropertyWriteCounter writes (scene.tree, "d");

    scene.editor.undo.beginNewTransaction();
    scene.click();
    ASSERT_NE (scene.popup(), nullptr);
    EXPECT_TRUE (scene.popup()->getButton (0).getToggleState());
    scene.popup()->getButton (23).triggerClick(); // the last wave
    ASSERT_TRUE (scene.popupGone());
    EXPECT_EQ ((int) scene.tree["d"], 24);
    EXPECT_EQ (writes.count, 1);
    EXPECT_TRUE (pumpUntil ([&] { return scene.changes > changesBefore; }));

    scene.editor.undo.beginNewTransaction();
    scene.click();
    ASSERT_NE (scene.popup(), nullptr);
    EXPECT_TRUE (scene.popup()->getButton (23).getToggleState());
    scene.popup()->getButton (23).triggerClick(); // the current one
    ASSERT_TRUE (scene.popupGone());
    EXPECT_EQ (writes.count, 1);

    scene.editor.undo.undo();
    EXPECT_EQ ((int) scene.tree["d"], 1);
    EXPECT_FALSE (scene.editor.undo.canUndo());
    EXPECT_TRUE (pumpUntil ([&] { return scene.chooser.getSelectedId() == 1; })) << "the selection follows the undo";
}

// The entry's number draws its family's icon in the chooser, in 0xffc0c0c0; a disabled chooser
// shows no icon.
TEST (ShapeChooser, AnEntryDrawsItsFamilysIconAndADisabledChooserNone)
{
    juce::SharedResourcePointer<VoStepWaveData> waves;
    juce::SharedResourcePointer<VoTdWaveData> figures;
    juce::SharedResourcePointer<VoGateDirData> gates;
    struct Case
    {
        int type, id;
        const juce::Path& icon;
        float thickness;
    };
    const Case cases[] = { { ShapeSelComp::waves, 17, waves->get (16), 1.5f },
                           { ShapeSelComp::figures, 1, figures->get (0), 1.0f },
                           { ShapeSelComp::stepOrders, 1, gates->get (0), 0.4f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        ChooserScene scene (c.type, c.id, { 0, 0, 60, 30 });
        ASSERT_TRUE (pumpUntil ([&] { return scene.chooser.box.getText() == juce::String (c.type * 100 + c.id); }));
        // The icon alone, where the chooser's label lies: 60 wide less 0.2 x 0.7 of it, 2 px
        // from the top and bottom, less one more pixel at each.
        juce::Image expected (juce::Image::ARGB, 60, 30, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.setColour (juce::Colour (0xffc0c0c0));
            VoIcons::strokeFitted (g, c.icon, VoIcons::box (0.0f, 3.0f, 52.0f, 24.0f), c.thickness);
        }
        const auto image = renderComponent (scene.chooser);
        int differ = 0, inked = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 46; ++x) // (the arrow begins at 48)
            {
                differ += argbNear (argbAt (image, x, y), argbAt (expected, x, y), 8) ? 0 : 1;
                inked += expected.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
            }
        EXPECT_GT (inked, 20);
        EXPECT_EQ (differ, 0);

        scene.chooser.setEnabled (false);
        const auto off = renderComponent (scene.chooser);
        EXPECT_EQ (countPixelsUnlike (off, { 0, 0, 46, 30 }, 0u), 0);
    }
}

// Fault: the cover took the click of a disabled chooser (a unit switched off), so its shape
// changed while every other control was disabled. Outside an editor nothing opens either.
TEST (ShapeChooser, ADisabledChooserOrOneOutsideAnEditorOpensNothing)
{
    ChooserScene scene (ShapeSelComp::figures);
    scene.chooser.setEnabled (false);
    scene.click();
    EXPECT_EQ (scene.chooser.getOpenPopup(), nullptr);
    EXPECT_EQ (scene.editor.mainPanel.getNumChildComponents(), 2); // the stand-in's panel and the chooser

    scene.chooser.setEnabled (true);
    scene.click();
    EXPECT_NE (scene.chooser.getOpenPopup(), nullptr);

    ShapeSelComp orphan (ShapeSelComp::waves);
    orphan.setBounds (0, 0, 31, 18);
    EXPECT_FALSE (orphan.openPopup());
}

// Fault: a state load while the popup was open rebuilt the panels, and the pick then wrote
// through the chooser that had gone. Now the pick only closes the popup.
TEST (ShapeChooser, APickAfterItsChooserWentOnlyClosesThePopup)
{
    EditorStub editor;
    juce::ValueTree tree ("M10100");
    auto chooser = std::make_unique<ShapeSelComp> (ShapeSelComp::waves);
    editor.mainPanel.addAndMakeVisible (*chooser);
    chooser->setBounds (86, 56, 31, 18);
    chooser->setAttaches (tree, editor.undo, "d", 1);
    ASSERT_TRUE (chooser->openPopup());
    juce::Component::SafePointer<juce::CallOutBox> box (chooser->getOpenPopup());
    auto* popup = dynamic_cast<PlyFxPanel*> (box->getChildComponent (0));
    ASSERT_NE (popup, nullptr);

    chooser.reset(); // the panel rebuilt
    PropertyWriteCounter writes (tree, "d");
    popup->getButton (9).triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return box == nullptr; }));
    EXPECT_EQ (writes.count, 0);
    EXPECT_EQ ((int) tree["d"], 1);
}
