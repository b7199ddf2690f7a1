/*
 * Builds a unit panel's title strip: the rounded shape in the bar colour, the name as a path, and
 * the power, delete and drag-handle children. resized places the children and rebuilds both paths
 * from the current size and the owner's fold state, so a fold change needs a new layout or a call
 * to createDpath to reshape the strip. Presses and double clicks are handed to the owner panel in
 * its own coordinates, while drags may start the unit's reorder drag and always scroll the nearest
 * viewport.
 */
#include "TitleBar.h"

#include "FX_CenterContent.h"
#include "RackPanelBase.h"
#include "UnitDrag.h"

#include "gui/base/VoTypefaces.h"

using namespace juce;

namespace
{
constexpr float stripCorner = 2.0f;
constexpr float titleHeight = 15.0f;
constexpr float titleMinHorizontalScale = 0.8f;
constexpr float upwards = 4.712389f; // three quarters of a turn
constexpr float titleScale = 0.9f;
} // namespace

TitleBar::TitleBar (RackPanelBase& owner, const String& title)
    : dragHandle ({}, Colour (0xffb0b0b0), colours->panelBodyColour, false),
      titleText (title),
      barColour (colours->panelBodyColour),
      ownerPanel (owner)
{
    stripShape.setFill (barColour);
    titlePath.setFill (colours->iconColour);
    addAndMakeVisible (stripShape);
    addAndMakeVisible (titlePath);
    addAndMakeVisible (dragHandle);
}

TitleBar::~TitleBar() = default;

//==============================================================================
void TitleBar::initIconButton (TextButton& button, Component& parent, LookAndFeel& laf, const String& text,
                               const String& svgName, float iconScale, bool togglesState, const String& tooltip,
                               Colour on, Colour off, Colour iconOn, Colour iconOff)
{
    parent.addAndMakeVisible (button);
    button.setButtonText (text);
    button.getProperties().set ("svgname", svgName);
    button.getProperties().set ("scale", (double) iconScale);
    button.setLookAndFeel (&laf);
    button.setClickingTogglesState (togglesState);
    button.setTooltip (tooltip);
    button.setColour (TextButton::buttonOnColourId, on);
    button.setColour (TextButton::buttonColourId, off);
    button.setColour (TextButton::textColourOnId, iconOn);
    button.setColour (TextButton::textColourOffId, iconOff);
}

void TitleBar::initPowerButton (const String& text, Colour on, Colour off, Colour iconOn, Colour iconOff)
{
    initIconButton (powerButton, *this, svgButtonLaf.get(), text, "power", 0.8f, true,
                    "Click to activate/deactivate this device.", on, off, iconOn, iconOff);
}

void TitleBar::initDelButton (const String& text, Colour on, Colour off, Colour iconOn, Colour iconOff)
{
    initIconButton (delButton, *this, svgButtonLaf.get(), text, "del", 0.75f, false, "Click to remove this device.",
                    on, off, iconOn, iconOff);
    // Posted: the deletion destroys the panel, this strip and the button, so it must not
    // run inside the button's own click.
    delButton.onClick = [this] { ownerPanel.postCommandMessage (RackPanelBase::deleteButtonCommand); };
}

void TitleBar::setItemId (const String& id)
{
    dragHandle.description = id;
}

void TitleBar::setBarColor (Colour colour)
{
    barColour = colour;
    // The brighter fill stays while the drag highlight is on, so a colour change during a drag
    // keeps it.
    stripShape.setFill (dragHighlighted ? barColour.brighter (0.5f) : barColour);
    for (auto* b : { &powerButton, &delButton })
    {
        // On and off colours are set alike, so the power toggle keeps the bar colour in either
        // state.
        b->setColour (TextButton::buttonColourId, colour);
        b->setColour (TextButton::buttonOnColourId, colour);
    }
    dragHandle.setHandleColour (colour);
}

void TitleBar::setDragHighlight (bool on)
{
    dragHighlighted = on;
    stripShape.setFill (on ? barColour.brighter (0.5f) : barColour);
}

//==============================================================================
void TitleBar::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const int side = jmax (0, getWidth() - 2);
    // Example: a strip 20 wide and 300 high puts the power button at (1, 1) and the delete button
    // at (1, 21), both 18 square, and the 16-square handle at (2, 282).
    powerButton.setBounds (1, 1, side, side);
    delButton.setBounds (1, getWidth() + 1, side, side);
    const int handleSide = jmax (0, getWidth() - 4);
    dragHandle.setBounds (2, getHeight() - getWidth() + 2, handleSide, handleSide);

    // The title runs upwards in the free length between the delete button and the bottom
    // square.
    const float top = 2.0f * w + 1.0f, bottom = h - w - 1.0f;
    const float length = jmax (0.0f, bottom - top);
    // Continuing the example: top 41 and bottom 279 give length 238; the text is fitted into an
    // unrotated box 214.2 wide and 238 high centred on x 10, then turned about the box's centre so
    // its width runs along the strip.
    const Rectangle<float> box (w / 2.0f - 0.45f * length, jmin (top, bottom), 0.9f * length, length);
    Path title;
    if (length > 0.0f)
    {
        GlyphArrangement glyphs;
        glyphs.addFittedText (VoFont::withHeight ("Bold", titleHeight), titleText, box.getX(), box.getY(),
                              box.getWidth(), box.getHeight(), Justification::centred, 1, titleMinHorizontalScale);
        glyphs.createPath (title);
        // After the turn the text is shrunk to 0.9 of its size about the strip's centre.
        title.applyTransform (AffineTransform::rotation (upwards, box.getCentreX(), box.getCentreY())
                                  .scaled (titleScale, titleScale, w / 2.0f, h / 2.0f));
    }
    // With no free length the title path is emptied, so a strip too short shows no name.
    titlePath.setPath (title);

    createDpath();
}

void TitleBar::createDpath()
{
    const bool folded = ownerPanel.foldButton.getToggleState();
    Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), stripCorner, stripCorner, true,
                               folded, true, folded);
    stripShape.setPath (shape);
}

//==============================================================================
void TitleBar::mouseDown (const MouseEvent& e)
{
    // The event is rewritten relative to the panel, so the panel handles a press on the strip as
    // one on itself.
    ownerPanel.mouseDown (e.getEventRelativeTo (&ownerPanel));
}

void TitleBar::mouseDoubleClick (const MouseEvent& e)
{
    ownerPanel.mouseDoubleClick (e.getEventRelativeTo (&ownerPanel));
}

void TitleBar::mouseDrag (const MouseEvent& e)
{
    if (auto* panel = findParentComponentOfClass<RackPanelBase>())
    {
        auto* container = DragAndDropContainer::findParentDragContainerFor (this);
        // The strip less its bottom square (the drag handle's place): both the press and
        // the mouse now must lie inside.
        const auto& strip = panel->titleBounds;
        // Example: a strip 20 wide and 300 high gives a drag area 280 high, leaving the bottom
        // 20-pixel square out.
        const Rectangle<float> dragArea (strip.getX(), strip.getY(), strip.getWidth(),
                                         jmax (0.0f, strip.getHeight() - strip.getWidth()));

        // The strip's bounds are in the panel's space, so both points are converted first; no drag
        // starts while one is active, because drag events keep arriving after it begins.
        if (container != nullptr && UnitDrag::pressedLongEnough (e) && ! container->isDragAndDropActive()
            && dragArea.contains (panel->getLocalPoint (this, e.mouseDownPosition))
            && dragArea.contains (panel->getLocalPoint (this, e.position)))
        {
            // An effect unit's drag carries its lane, a modulation source's its text alone.
            var description (UnitDrag::panelText (panel->getDragSrcIdStr()));
            if (panel->isFxUnit)
            {
                const auto* rack = FxRackLink::findOf (*panel);
                // Without an enclosing rack the lane is -1.
                description = UnitDrag::fxUnitDescription (panel->getDragSrcIdStr(), rack != nullptr ? rack->getLane() : -1);
            }
            // Half size; the drag events repeat, so the rack keeps scrolling while the mouse rests.
            UnitDrag::start (*container, *panel, description, 0.5f, { 0.2, 0.2 }, e);
        }
    }

    // Runs on every drag event, whether or not a drag started.
    autoScrollRack (e);
}

void TitleBar::autoScrollRack (const MouseEvent& e)
{
    // The rack's own viewport: the lane view's or the modulation rack's.
    if (auto* viewport = findParentComponentOfClass<Viewport>())
    {
        // The mouse is converted into the viewport's space, since autoScroll measures the border
        // from the viewport's edges.
        const auto at = viewport->getLocalPoint (this, e.getPosition());
        viewport->autoScroll (at.x, at.y, autoScrollBorder, autoScrollSpeed);
    }
}
