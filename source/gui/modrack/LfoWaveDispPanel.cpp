/*
 * Draws an LFO display with two child drawables. updatePath samples the owner's settings into a
 * stroked wave of numPoints points inside `area` and stores each point's height in values.
 * updateDot puts a circle at the phase and output the engine publishes. resized computes the area
 * and dot radius, then rebuilds the wave. The follower calls updateDot while the display is
 * showing and enabled. Disabling the display hides the wave, and enabling it rebuilds the wave,
 * because the settings may have changed in the meantime.
 */
#include "LfoWaveDispPanel.h"

#include "gui/base/VoCompare.h"

#include <cmath>

using namespace juce;

LfoWaveDispPanel::LfoWaveDispPanel (LfoWaveDispOwner& o, MasterData& md, int id, Colour c)
    : unitId (id), keyBase (id * 100), accent (c), owner (o), masterData (md)
{
    // Clicks reach the panel (its menu, the fold's double click).
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (wave);
    addAndMakeVisible (dot);
    wave.setFill (accent.brighter (0.1f));
    dot.setFill (Colour (dotColour));
}

LfoWaveDispPanel::~LfoWaveDispPanel()
{
    follower.stop();
}

void LfoWaveDispPanel::updatePath()
{
    wave.setFill (accent.brighter (0.1f));
    // Writing the test as !(w > 0) also catches a NaN width. A zero area or a disabled display
    // leaves an empty wave.
    if (! (area.getWidth() > 0.0f) || ! isEnabled())
    {
        wave.setPath ({});
        return;
    }

    const auto s = owner.lfoWaveSettings();
    // Shape numbers below 1 are clamped to shape 1: 0 becomes 1, and 5 stays 5.
    const auto& shape1 = waveTables->shape (jmax (0, s.wave1 - 1) + 1);
    const auto& shape2 = waveTables->shape (jmax (0, s.wave2 - 1) + 1);
    // Bipolar: the scaled wave stays centred on the middle; unipolar: on the bottom.
    const float offset = s.bipolar ? (1.0f - s.level) * 0.5f : 0.0f;

    Path line;
    line.preallocateSpace (600);
    float t = 0.0f;
    for (int i = 0; i < numPoints; ++i)
    {
        const float y1 = shape1.processSample (std::fmod (s.phase1 + t, 1.0f));
        const float y2 = shape2.processSample (std::fmod (s.phase2 + t, 1.0f));
        // With morph 0.25, y1 0.2, y2 0.6, level 1 and offset 0, the height is 0.75 x 0.2 + 0.25 x
        // 0.6 = 0.3.
        const float y = jlimit (0.0f, 1.0f, ((1.0f - s.morph) * y1 + s.morph * y2) * s.level + offset);
        values[(size_t) i] = y;
        // Heights are inverted, so 1 is the top of the area.
        const Point<float> p (area.getX() + area.getWidth() * t, area.getY() + area.getHeight() * (1.0f - y));
        if (i == 0)
            line.startNewSubPath (p);
        else
            line.lineTo (p);
        // step is about 1/127, so 127 additions bring t to the right edge. jmin stops float error
        // from going past 1.
        t = jmin (t + step, 1.0f);
    }

    Path outline;
    // The line is turned into its stroked outline because the DrawablePath only fills.
    PathStrokeType (strokeWidth, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (outline, line);
    wave.setPath (outline);
}

void LfoWaveDispPanel::updateDot()
{
    const float phase = masterData.modDispSigMap.get (keyBase + 50);
    const float value = masterData.modDispSigMap.get (keyBase + 51);
    // Only the phase is compared, so a change of output at the same phase does not move the dot.
    // lastPhase starts at 0.
    if (VoCompare::nearlyEqual (phase, lastPhase))
        return;
    lastPhase = phase;

    Path p;
    // A negative phase gives an empty path and hides the dot.
    if (phase >= 0.0f)
    {
        p.addCentredArc (area.getX() + phase * area.getWidth(), area.getY() + (1.0f - value) * area.getHeight(),
                         dotRadius, dotRadius, 0.0f, 0.0f, MathConstants<float>::twoPi, true);
        p.closeSubPath();
    }
    dot.setPath (p);
}

//==============================================================================
void LfoWaveDispPanel::resized()
{
    // Example: a 200 x 50 panel gives W 198, my 6, mx 3.96, h 38, dotRadius 3.8 and area (3.96, 6,
    // 190.08, 38).
    const float W = (float) getWidth() - jmin ((float) getWidth(), 2.0f), H = (float) getHeight();
    const float my = jmax (0.12f * H, 1.0f), mx = jmax (0.02f * W, 1.0f);
    float h = H - 2.0f * my;
    // When the margins leave no height, the area is 0 high and the radius falls back to 1.
    if (h > 0.0f)
        dotRadius = jlimit (1.0f, 20.0f, 0.1f * h);
    else
    {
        h = 0.0f;
        dotRadius = 1.0f;
    }
    area = { mx, my, jmax (W - 2.0f * mx, 0.0f), h };
    updatePath();
}

void LfoWaveDispPanel::visibilityChanged()
{
    follower.update();
}

void LfoWaveDispPanel::parentHierarchyChanged()
{
    follower.update();
}

void LfoWaveDispPanel::enablementChanged()
{
    follower.enablementChanged();
    wave.setVisible (isEnabled());
    // Settings changed while it was off show now.
    if (isEnabled())
        updatePath();
}
