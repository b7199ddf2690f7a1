/*
 * Draws a shaper's phase bar. The follower calls updatePosition each frame, which reads the phase
 * from modDispSigMap at unitId x 100 + 50 (unit 3 reads key 350). The bar's path is rebuilt only
 * when that value moved. resized recomputes the 1-pixel inset and rebuilds at once.
 */
#include "ShaperPosPanel.h"

#include "core/MasterData.h"
#include "gui/base/VoCompare.h"

using namespace juce;

ShaperPosPanel::ShaperPosPanel (int id, MasterData& hub) : unitId (id), keyBase (id * 100), masterData (hub)
{
    addAndMakeVisible (bar);
    bar.setFill (Colour (barColour));
    bar.setInterceptsMouseClicks (false, false);
    // The bar and the panel let clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    // Decides from the starting state whether to follow and show the bar.
    follower.update();
}

ShaperPosPanel::~ShaperPosPanel()
{
    // Stopping the follower ends the per-frame calls into this panel.
    follower.stop();
}

//==============================================================================
void ShaperPosPanel::updatePosition()
{
    const float v = masterData.modDispSigMap.get (keyBase + phaseKey);
    if (VoCompare::nearlyEqual (v, lastShown))
        return;
    lastShown = v;
    rebuildBar();
}

void ShaperPosPanel::rebuildBar()
{
    Path p;
    // The width is clamped to the inset. A phase of 0.25 on a 200-wide inset fills 50; values
    // above 1 fill it all; zero or negative phases leave an empty path.
    const float w = jlimit (0.0f, inner.getWidth(), lastShown * inner.getWidth());
    if (w > 0.0f && inner.getHeight() > 0.0f)
        p.addRectangle (inner.getX(), inner.getY(), w, inner.getHeight());
    bar.setPath (p);
    ++rebuilds;
}

void ShaperPosPanel::resized()
{
    inner = { 1.0f, 1.0f, jmax (0.0f, (float) getWidth() - 2.0f), jmax (0.0f, (float) getHeight() - 2.0f) };
    rebuildBar();
}

//==============================================================================
void ShaperPosPanel::enablementChanged()
{
    follower.enablementChanged();
}

void ShaperPosPanel::visibilityChanged()
{
    follower.update();
}

void ShaperPosPanel::parentHierarchyChanged()
{
    follower.update();
}
