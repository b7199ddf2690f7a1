// The add slots and the effect chooser offscreen: the chooser's columns, layout and drawing, a
// choice making its unit at the slot's place, a chooser outliving its slot, the types and
// slots that are disabled, and the slot's own drawing. The pop-up opened with the mouse:
// display/EffectChooserDisplayTests.cpp; through the bundle: tests/host/GuiLaneHostTests.cpp.
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "gui/rack/FxAddMenuContent.h"

using namespace vo::test;

namespace
{
using Chooser = FxAddMenuContent;
constexpr int designW = 765, designH = 342;

std::array<bool, Chooser::numTypeCodes> allTypes()
{
    std::array<bool, Chooser::numTypeCodes> on {};
    for (int t = Chooser::firstType; t <= Chooser::lastType; ++t)
        on[(size_t) t] = true;
    return on;
}

// A chooser opened from a slot, at the size the pop-up gives it.
std::unique_ptr<Chooser> chooserFor (AddComp& slot, const std::array<bool, Chooser::numTypeCodes>& enabled = allTypes())
{
    auto c = std::make_unique<Chooser> (designW, designH, juce::Colours::white, slot, enabled);
    c->setSize (designW, designH);
    return c;
}

void setOrder (juce::ValueTree tree, int lane, const juce::String& text)
{
    tree.setProperty (FX_MainPanel::orderProperty (lane), text, nullptr);
}
} // namespace

//==============================================================================
TEST (EffectChooser, ItsSizeIsAShareOfTheEditorsAtEveryScale)
{
    struct Case
    {
        int w, h, chooserW, chooserH;
    };
    for (const auto& c : { Case { 1276, 836, 765, 342 }, Case { 1914, 1254, 1148, 514 }, Case { 893, 585, 535, 239 } })
    {
        juce::Component editor;
        editor.setSize (c.w, c.h);
        EXPECT_EQ (AddComp::chooserSizeFor (editor), juce::Point<int> (c.chooserW, c.chooserH)) << c.w;
    }
    LanesRig rig;
    auto chooser = chooserFor (*rig.rack (0).getAddSlots().front());
    int w = 0, h = 0;
    chooser->getIdealSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (designW, designH));
}

TEST (EffectChooser, NineColumnsOf42ButtonsUnderTheirCategories)
{
    LanesRig rig;
    auto chooser = chooserFor (*rig.rack (0).getAddSlots().front());
    struct Column
    {
        const char* label;
        int count;
    };
    const Column columns[] = { { "DELAY", 5 }, { "MOD", 9 }, { "FILTER", 5 },  { "DRIVE", 6 }, { "PTCH/FREQ", 2 },
                               { "DYNAMIC", 4 }, { "REVERB", 3 }, { "BUFFER", 4 }, { "UTIL", 4 } };
    // At 765 x 342: labels 82 wide from x 13, 26 high at y 6; buttons 80 x 28 centred under
    // their labels from y 36, one every 34.
    int type = 10, shown = 0;
    for (int k = 0; k < 9; ++k)
    {
        SCOPED_TRACE (columns[k].label);
        auto& label = chooser->getCategoryLabel (k);
        EXPECT_EQ (label.getText(), columns[k].label);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (13 + 82 * k, 6, 82, 26));
        for (int row = 0; row < columns[k].count; ++row, ++type)
        {
            auto& b = chooser->getTypeButton (type);
            EXPECT_TRUE (b.isVisible() && b.getParentComponent() == chooser.get()) << type;
            EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (14 + 82 * k, 36 + 34 * row, 80, 28)) << type;
            ++shown;
        }
    }
    EXPECT_EQ (type, 52);
    EXPECT_EQ (shown, 42);
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ (chooser->getTypeButton (t).getParentComponent(), nullptr) << t;

    // "RingMod" (type 34) stands sixth under "DRIVE".
    auto& ringMod = chooser->getTypeButton (34);
    EXPECT_EQ (ringMod.getButtonText(), "RingMod");
    EXPECT_EQ (ringMod.getX() + ringMod.getWidth() / 2, chooser->getCategoryLabel (3).getBounds().getCentreX());
    EXPECT_EQ (ringMod.getY(), 36 + 5 * 34);
    struct Text
    {
        int type;
        const char* text;
    };
    for (const auto& t : { Text { 10, "Simple" }, Text { 19, "BBP Flanger" }, Text { 23, "Wow&Flutter" }, Text { 26, "3Band EQ" },
                           Text { 35, "Pitch Shifter" }, Text { 47, "Env Trigger" }, Text { 50, "BassMono" }, Text { 51, "Scope" } })
        EXPECT_EQ (chooser->getTypeButton (t.type).getButtonText(), t.text);
}

TEST (EffectChooser, LabelsButtonsAndBackgroundAtTheirColoursAtBothScales)
{
    LanesRig rig;
    auto enabled = allTypes();
    enabled[12] = false;
    auto chooser = chooserFor (*rig.rack (0).getAddSlots().front(), enabled);
    const juce::Colour text (0xffc5c5c5);
    const auto buttonColour = text.darker (1.3f).getARGB();
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = renderComponent (*chooser, s);
        // A label's box in the panel-path colour; its caption in the label's text colour.
        EXPECT_TRUE (designRegionIs (image, s, { 14, 8, 6, 20 }, 0xff171819, 1));
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 13, 6, 82, 26 }, s), 0xff171819, 8), (int) (30 * s * s));
        // A button's body left of its caption (within its rounded, outlined box).
        for (const int type : { 10, 12, 34, 51 })
        {
            const auto b = chooser->getTypeButton (type).getBounds().toFloat();
            EXPECT_TRUE (designRegionIs (image, s, { b.getX() + 3.0f, b.getY() + 6.0f, 4.0f, 16.0f }, buttonColour, 1)) << type;
            const int captionPixels = countPixelsUnlike (image, coveredPixels (b.reduced (8.0f, 6.0f), s), buttonColour, 8);
            if (type == 12)
                EXPECT_EQ (captionPixels, 0); // a disabled type shows no caption
            else
                EXPECT_GT (captionPixels, (int) (20 * s * s)) << type;
        }
        // The tiled background between the columns' buttons.
        const auto all = coveredPixels ({ 0, 0, (float) designW, (float) designH }, s);
        EXPECT_GT (all.getWidth() * all.getHeight() - countPixelsUnlike (image, all, 0xff292929, 1), (int) (20000 * s * s));
    }
}

//==============================================================================
TEST (EffectChooser, AChoiceMakesTheUnitAtTheSlotsPlaceAndWritesTheOrderSoonAfter)
{
    // "Scope" in an empty configuration.
    EditorRig editorRig;
    editorRig.openBuilt();
    auto& rack = editorRig.panel().getLaneView().getRack (0);
    ASSERT_TRUE (pumpUntil ([&] { return ! rack.getAddSlots().empty(); }, 3000));
    juce::Component::SafePointer<AddComp> slot (rack.getAddSlots().front().get());
    auto chooser = chooserFor (*slot);
    chooser->getTypeButton (51).onClick();
    EXPECT_EQ (slot, nullptr); // the rack rebuilt its slots
    EXPECT_EQ (chooser->getOwnerSlot(), nullptr);
    EXPECT_EQ (rack.getUnitIds(), std::vector<int> { 51100 });
    EXPECT_EQ (rack.getAddSlots().size(), 2u);
    auto& tree = editorRig.processor->masterTree;
    EXPECT_TRUE (tree.getChildWithName ("F51100").isValid());
    EXPECT_EQ (tree["Z_c0"].toString(), "FX:"); // 10 ms later
    EXPECT_TRUE (pumpUntil ([&] { return tree["Z_c0"].toString() == "FX:51100"; }, 3000));

    // In the middle of a lane, and the same type from two lanes.
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 1, "FX:12100 15100"); });
    chooserFor (*rig.rack (1).getAddSlots()[1])->getTypeButton (11).onClick();
    EXPECT_EQ (rig.rack (1).getUnitIds(), (std::vector<int> { 12100, 11100, 15100 }));
    chooserFor (*rig.rack (0).getAddSlots()[0])->getTypeButton (11).onClick();
    chooserFor (*rig.rack (2).getAddSlots()[0])->getTypeButton (11).onClick();
    EXPECT_TRUE (rig.orderBecomes (1, "FX:12100 11100 15100"));
    EXPECT_TRUE (rig.orderBecomes (0, "FX:11101"));
    EXPECT_TRUE (rig.orderBecomes (2, "FX:11102"));
    EXPECT_EQ ((int) rig.tree().getChildWithName ("F11102")["a"], 1); // initialised
}

// A state load or an undo may rebuild the slots while the chooser is open: a type chosen then
// adds nothing (and nothing is reached through the slot that is gone).
TEST (EffectChooser, ATypeChosenAfterItsSlotWasRebuiltAddsNothing)
{
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 0, "FX:12100"); });
    auto chooser = chooserFor (*rig.rack (0).getAddSlots()[1]);
    setOrder (rig.tree(), 0, "FX:15100 12100");
    rig.tree().getOrCreateChildWithName ("F15100", nullptr);
    rig.lanes->undoRedoRefresh(); // the rack re-syncs and makes new slots
    ASSERT_EQ (chooser->getOwnerSlot(), nullptr);

    chooser->getTypeButton (11).onClick();
    pumpMessages (50);
    EXPECT_EQ (rig.order (0), "FX:15100 12100");
    EXPECT_EQ (rig.rack (0).getUnitIds(), (std::vector<int> { 15100, 12100 }));
    EXPECT_FALSE (rig.tree().getChildWithName ("F11100").isValid());
    EXPECT_FALSE (rig.undo().canUndo());
}

TEST (EffectChooser, TypesWithoutAFreeInstanceAndTheSlotsOfAFullLaneAreDisabled)
{
    // Filter delays 12100..12399 are all taken; lane 1 is full (and expanded).
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      t.setProperty ("Z_f", 1, nullptr);
                      setOrder (t, 0, "FX:12100");
                      juce::StringArray ids;
                      for (int n = 101; n <= 399; ++n)
                          ids.add (juce::String (12000 + n));
                      setOrder (t, 2, "FX:" + ids.joinIntoString (" "));
                      juce::StringArray full;
                      for (int i = 0; i < FX_CenterContent::maxUnits; ++i)
                          full.add (juce::String (15100 + i));
                      setOrder (t, 1, "FX:" + full.joinIntoString (" "));
                  });
    const auto table = rig.rack (0).chooserEnableTable();
    for (int t = 0; t < Chooser::numTypeCodes; ++t)
        EXPECT_EQ (table[(size_t) t], t >= 10 && t <= 51 && t != 12) << t; // the scope outside an editor too
    auto chooser = chooserFor (*rig.rack (0).getAddSlots().front(), table);
    EXPECT_FALSE (chooser->getTypeButton (12).isEnabled());
    EXPECT_TRUE (chooser->getTypeButton (11).isEnabled());

    // Lane 1 is full: every slot is disabled, until a unit leaves.
    ASSERT_TRUE (rig.rack (1).isFull());
    for (const auto& slot : rig.rack (1).getAddSlots())
        EXPECT_FALSE (slot->isEnabled());
    rig.lanes->setCurFocusedBandIdx (0);
    EXPECT_TRUE (rig.rack (0).getAddSlots().front()->isEnabled());
    rig.lanes->setCurFocusedBandIdx (1);
    rig.rack (1).deleteModule (15100);
    for (const auto& slot : rig.rack (1).getAddSlots())
        EXPECT_TRUE (slot->isEnabled());
}

//==============================================================================
TEST (AddSlot, ThePlusTheHoverTheAnchorsAndTheTooltip)
{
    AddComp slot (3);
    slot.setSize (8, 110);
    EXPECT_EQ (slot.slotIndex, 3);
    EXPECT_EQ (slot.getTooltip(), "Click to insert an audio effect module here");
    // d = 110 - 2 x 36 = 38: the chooser opens at the slot's middle, the source menu above it.
    EXPECT_EQ (slot.getChooserAnchor().getBounds(), juce::Rectangle<int> (0, 36, 8, 38));
    EXPECT_EQ (slot.getMenuAnchor().getBounds(), juce::Rectangle<int> (7, -78, 8, 38));
    bool clicks = true, childClicks = true;
    slot.getChooserAnchor().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks); // a click on the anchor reaches the slot

    const auto plus = slot.getPlusPath().getBounds();
    EXPECT_NEAR (plus.getCentreX(), 4.0f, 0.5f);
    EXPECT_NEAR (plus.getCentreY(), 55.0f, 0.5f);
    EXPECT_LE (plus.getWidth(), 8.0f);
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        auto image = renderComponent (slot, s);
        const auto plusPixels = [&] { return countPixelsUnlike (image, coveredPixels ({ 0, 51, 8, 8 }, s), 0x00000000, 0x30); };
        EXPECT_GE (plusPixels(), (int) (8 * s)); // the plus at the slot's centre, in 0xff505050
        EXPECT_TRUE (pixelIs (image, (int) (4 * s), (int) (55 * s), 0xff505050, 0x30));
        EXPECT_TRUE (designRegionIs (image, s, { 2, 4, 4, 40 }, 0x00000000));

        slot.mouseEnter (mouseEventAt (slot, { 4.0f, 20.0f }));
        EXPECT_TRUE (slot.isHovered());
        image = renderComponent (slot, s);
        EXPECT_TRUE (designRegionIs (image, s, { 2, 4, 4, 40 }, 0x1affffff, 1));
        EXPECT_TRUE (designRegionIs (image, s, { 0, 4, 1, 40 }, 0x00000000)); // inset by a pixel
        EXPECT_TRUE (pixelIs (image, (int) (4 * s), (int) (55 * s), 0xff505050, 0x30));

        // The chooser it opened goes: the slot is no longer hovered.
        juce::Component chooser;
        slot.componentBeingDeleted (chooser);
        EXPECT_FALSE (slot.isHovered());
    }
}
