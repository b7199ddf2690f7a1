/*
 * Shows a draggable icon for a modulation source and runs the drag-and-drop that carries its
 * description. On resize it scales the shared artwork into the box, inset by 2 px; each redraw
 * then fills it with the current colour, brighter under the mouse, or removes it while disabled.
 * The mouse handlers keep the editor's hovered-source value and source-drag flag in step, through
 * the editor that VoEditorLink finds; without one, only the drawing changes.
 */
#include "DdItem.h"

#include "VoEditorLink.h"
#include "gui/icons/VoIconPaths.h"
#include "gui/icons/VoStoredIcons.h"

using namespace juce;


const Path& DdItem::iconArtwork()
{
    // Static local, so the artwork loads once on first use and every handle shares it; callers
    // copy it before transforming it.
    static const Path p = VoIcons::load (VoIcons::ddSvg);
    return p;
}

DdItem::DdItem (const String& desc, Colour c, Colour second, bool macro)
    : description (desc), colour (c), secondColour (second), isMacro (macro)
{
    setTooltip ("Drag and drop this modulator to a circle next to a parameter for assignment");
    icon.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (icon);
}

String DdItem::hoveredSourceText() const
{
    // Every "MA" is removed, so "MA12" gives "12" while an "FX…" description stays whole; "-1" is
    // the same text mouseExit writes to clear the hover.
    return description.isEmpty() ? String ("-1") : description.replace ("MA", "");
}

void DdItem::setHandleColour (Colour newColour)
{
    colour = newColour;
    refreshDrawing();
}

void DdItem::resized()
{
    const auto box = getLocalBounds().toFloat();
    const Rectangle<float> area (box.getX() + 2.0f, box.getY() + 2.0f, jmax (box.getWidth() - 4.0f, 0.0f),
                                 jmax (box.getHeight() - 4.0f, 0.0f));
    // Re-copied on each layout so that scalings don't pile up across resizes: a 24×24 box gives
    // the area (2, 2, 20, 20), and the path is fitted into it keeping its proportions.
    iconPath = iconArtwork();
    iconPath.applyTransform (iconPath.getTransformToScaleToFit (area, true));
    refreshDrawing();
}

void DdItem::refreshDrawing()
{
    // A disabled handle shows no icon at all rather than a dimmed one.
    if (! isEnabled())
    {
        icon.setPath (Path());
        return;
    }
    icon.setPath (iconPath);
    icon.setFill (isMouseOver (true) ? colour.brighter (1.0f) : colour);
}

void DdItem::enablementChanged()
{
    refreshDrawing();
}

void DdItem::mouseEnter (const MouseEvent&)
{
    if (auto* editor = VoEditorLink::findOf (*this))
        editor->getHoverSrcValue() = hoveredSourceText();
    refreshDrawing();
}

void DdItem::mouseExit (const MouseEvent&)
{
    auto* editor = VoEditorLink::findOf (*this);
    // Found once and used twice: the hovered value is reset before the redraw and the drag flag
    // lowered after it.
    if (editor != nullptr)
        editor->getHoverSrcValue() = "-1";
    refreshDrawing();
    if (editor != nullptr)
        editor->announceSrcDrag (false);
}

void DdItem::mouseDown (const MouseEvent&)
{
    setMouseCursor (MouseCursor::NoCursor); // the drag image follows the mouse instead
}

void DdItem::mouseDrag (const MouseEvent& e)
{
    // The event's own buttons count as well as the real-time state, which lags behind
    // events that did not come through the window system.
    const bool right = e.mods.isRightButtonDown() || ModifierKeys::getCurrentModifiersRealtime().isRightButtonDown();
    // Runs on every drag event; once a drag has started, isDragAndDropActive makes the later
    // events return here.
    auto* container = DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr || right || container->isDragAndDropActive())
        return;

    if (auto* editor = VoEditorLink::findOf (*this))
        editor->announceSrcDrag (true);
    // The snapshot includes the child icon; it is passed as the drag image with a scale factor of
    // 0.85, and external-window drops are allowed.
    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    container->startDragging (description, this, ScaledImage (snapshot, 0.85), true, nullptr, nullptr);
}

void DdItem::mouseUp (const MouseEvent&)
{
    // Restores the cursor that mouseDown hid.
    setMouseCursor (MouseCursor::NormalCursor);
    if (auto* editor = VoEditorLink::findOf (*this))
        editor->announceSrcDrag (false);
}
