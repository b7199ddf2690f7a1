/*
 * Samples the 2-D LFO engine's figure function at 101 points and maps each point into the box as
 * part of one path.
 */
#include "TwodLfoShapeHelper.h"

#include "modulation/VoTwodLfoEngine.h"

void TwodLfoShapeHelper::createShapePath (juce::Path& path, int figure, float width, float height, float offset,
                                          float shape, float size)
{
    if (figure < 0 || figure >= numFigures)
        return;

    // The engine numbers its figures 1..6 and takes the shape already scaled by the
    // figure's factor.
    const int engineFigure = figure + 1;
    const double s = (double) (shape * VoTwodLfoEngine::shapeFactor (engineFigure));

    float t = 0.0f;
    // t steps by 0.01 from 0 and reaches about 1 at the last of the 101 points.
    for (int i = 0; i < numPoints; ++i, t += 0.01f)
    {
        double px = 0.0, py = 0.0;
        VoTwodLfoEngine::figurePoint (engineFigure, (double) t, s, px, py);
        const float x = (size * (float) px * 0.5f + 0.5f) * width + offset;
        // Y is flipped: with size 1, a point with Y of 1 lands at the top, y = offset.
        const float y = (1.0f - (size * (float) py * 0.5f + 0.5f)) * height + offset;
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
}
