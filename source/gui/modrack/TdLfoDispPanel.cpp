/*
 * Draws a 2-D LFO's figure and a dot at the engine's published point. The figure comes from
 * TwodLfoShapeHelper with the owner's settings and is stroked into a child path. The follower
 * calls updateCirclePath each frame; it reads X and Y from modDispSigMap and rebuilds the dot only
 * when they moved. resized sets the margin and area, then redraws the figure.
 */
#include "TdLfoDispPanel.h"

#include "gui/base/VoCompare.h"
#include "gui/icons/TwodLfoShapeHelper.h"

using namespace juce;

TdLfoDispPanel::TdLfoDispPanel (TdLfoDispOwner& o, MasterData& md, int id)
    : unitId (id), keyBase (id * 100), owner (o), masterData (md)
{
    // Clicks reach the panel (its menu, the fold's double click).
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (figure);
    addAndMakeVisible (dot);
    figure.setFill (Colour (figureColour));
    dot.setFill (Colour (dotColour));
}

TdLfoDispPanel::~TdLfoDispPanel()
{
    follower.stop();
}

void TdLfoDispPanel::updateBaseShapePath()
{
    if (! isEnabled())
    {
        figure.setPath ({});
        return;
    }
    const auto f = owner.tdLfoFigure();
    Path line;
    // The figure setting is 1-based (1..6), while the helper takes a 0-based index.
    TwodLfoShapeHelper::createShapePath (line, f.figure - 1, areaW, areaH, margin, f.shape, f.size);
    Path outline;
    PathStrokeType (strokeWidth, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (outline, line);
    figure.setPath (outline);
}

void TdLfoDispPanel::updateCirclePath()
{
    if (! isEnabled())
    {
        // The last point is marked as none drawn, so the dot is drawn again once the display is
        // enabled.
        lastX = lastY = std::numeric_limits<float>::quiet_NaN();
        dot.setPath ({});
        return;
    }
    const float x = masterData.modDispSigMap.get (keyBase + 50);
    const float y = masterData.modDispSigMap.get (keyBase + 51);
    // At rest (a stopped or switched-off engine) nothing is redrawn.
    if (VoCompare::nearlyEqual (x, lastX) && VoCompare::nearlyEqual (y, lastY))
        return;
    lastX = x;
    lastY = y;
    Path p;
    // The figure's own mapping of a point; the dot's radius is the margin.
    const float cx = (x * 0.5f + 0.5f) * areaW + margin, cy = (1.0f - (y * 0.5f + 0.5f)) * areaH + margin;
    p.addEllipse (cx - margin, cy - margin, 2.0f * margin, 2.0f * margin);
    dot.setPath (p);
}

//==============================================================================
void TdLfoDispPanel::resized()
{
    // 5 % of the height, kept within 1..20: 80 px high gives 4, and 500 px gives 20.
    margin = jlimit (1.0f, 20.0f, 0.05f * (float) getHeight());
    areaW = jmax ((float) getWidth() - 2.0f * margin, 0.0f);
    areaH = jmax ((float) getHeight() - 2.0f * margin, 0.0f);
    lastX = lastY = std::numeric_limits<float>::quiet_NaN(); // the dot moves with the area
    updateBaseShapePath();
}

void TdLfoDispPanel::visibilityChanged()
{
    follower.update();
}

void TdLfoDispPanel::parentHierarchyChanged()
{
    follower.update();
}

void TdLfoDispPanel::enablementChanged()
{
    follower.enablementChanged();
    // Both are refreshed, so disabling empties the figure and the dot, and enabling draws them
    // again.
    updateBaseShapePath();
    updateCirclePath();
}
