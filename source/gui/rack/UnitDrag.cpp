/*
 * Builds and reads the unit reorder drag's description and starts the drag with a faded, scaled
 * snapshot. panelText appends the suffix, idOfPanelText reads the id back from such a text,
 * fxUnitDescription pairs that text with the source lane, and readFxUnit unpacks the pair.
 */
#include "UnitDrag.h"

#include "core/StateIO.h"

using namespace juce;

namespace UnitDrag
{
namespace
{
const String panelSuffix { "_panel" };
}

String panelText (const String& idText)
{
    return idText + panelSuffix;
}

int idOfPanelText (const var& text)
{
    if (! text.isString() || ! text.toString().endsWith (panelSuffix))
        return 0;
    // Negative numbers are clamped to 0, the same answer as a text without the suffix.
    return jmax (0, vo::state::wholeNumberValue (text));
}

var fxUnitDescription (const String& idText, int sourceLane)
{
    return Array<var> { var (panelText (idText)), var (sourceLane) };
}

std::optional<FxUnit> readFxUnit (const var& description)
{
    const auto* values = description.getArray();
    if (values == nullptr || values->size() < 2)
        return std::nullopt;
    const int id = idOfPanelText (values->getReference (0));
    if (! vo::state::isValidFxUnitId (id))
        return std::nullopt;
    return FxUnit { id, vo::state::wholeNumberValue (values->getReference (1)) };
}

bool laneTakes (const FxUnit& dragged, int lane, bool laneFull) noexcept
{
    return dragged.sourceLane == lane || ! laneFull;
}

bool pressedLongEnough (const MouseEvent& e)
{
    // A press with no recorded time counts as too short.
    return e.mouseDownTime.toMilliseconds() > 0 && e.getLengthOfMousePress() > minPressMs;
}

bool start (DragAndDropContainer& container, Component& source, const var& description, float imageScale,
            Point<double> offset, const MouseEvent& e)
{
    const int w = source.getWidth(), h = source.getHeight();
    // Example: a source 300 by 200 at scale 0.5 gives a 150 by 100 image; an offset of 0.2 holds
    // it 60 left of and 40 above the mouse, measured on the unscaled size.
    const int imageW = (int) ((float) w * imageScale), imageH = (int) ((float) h * imageScale);
    auto image = source.createComponentSnapshot (source.getLocalBounds(), true, 1.0f);
    const bool started = image.isValid() && imageW > 0 && imageH > 0;
    if (started)
    {
        image = image.convertedToFormat (Image::ARGB);
        if (imageW != w || imageH != h)
            image = image.rescaled (imageW, imageH);
        image.multiplyAllAlphas (0.6f);
        const Point<int> at (-(int) (offset.x * w), -(int) (offset.y * h));
        container.startDragging (description, &source, ScaledImage (image, 1.0), true, &at, &e.source);
    }
    Desktop::getInstance().beginDragAutoRepeat (autoRepeatMs);
    return started;
}
} // namespace UnitDrag
