/*
 * Draws a filter unit's response curve from its published coefficients, with a zero line and the
 * draggable circle. createPath reads the unit's new-curve flag at key +50, clears it, copies up to
 * six coefficients and redraws. resized redraws from the kept coefficients once any have been
 * read. A press or drag writes the clamped position straight into the owner's frequency knob and
 * its second knob.
 */
#include "FxFilterDispPanel.h"

#include "gui/panels/FxDisplayPoll.h"

#include <cmath>

using namespace juce;

namespace
{
constexpr float topLevel = 1.69f, floorLevel = 0.1f;

PathStrokeType strokeOf (float thickness)
{
    return PathStrokeType (thickness, PathStrokeType::mitered, PathStrokeType::butt);
}
} // namespace

FxFilterDispPanel::FxFilterDispPanel (int id, MasterData& md)
    : typeCode (id / 1000), unitId (id), keyBase (id * 100), masterData (md)
{
    for (auto* d : { &zeroLine, &curve, &circle })
    {
        addAndMakeVisible (*d);
        d->setInterceptsMouseClicks (false, false);
    }
    zeroLine.setFill (Colour (zeroLineColour));
    curve.setFill (Colour (curveColour));
    circle.setFill (Colour (circleColour));

    // 20 x 1100^x Hz over 0..1.
    frequencyOf.initialise ([] (float x) { return std::exp (x * std::log (1100.0f) + std::log (20.0f)); }, 0.0f, 1.0f,
                            256);
    startSharedTimer (gateTimer, gateMs);
}

FxFilterDispPanel::~FxFilterDispPanel()
{
    stopTimer (gateTimer);
    animator.stop();
}

float FxFilterDispPanel::levelOf (float m) noexcept
{
    if (m >= 23.9f)
        return topLevel;
    if (m < 0.063096f || m <= 0.0f)
        return floorLevel;
    const float dB = 20.0f * std::log10 (m);
    if (! (dB > -24.0f) || ! (dB > -100.0f))
        return floorLevel;
    // m = 1, which is 0 dB, gives 24 x 1.8 / 48 + 0.1 = 1.0. m = 10, which is 20 dB, gives 1.75
    // and is capped at 1.69. At -24 dB the result is the floor level, 0.1.
    return jmin ((dB + 24.0f) * 1.8f / 48.0f + 0.1f, topLevel);
}

float FxFilterDispPanel::yOfLevel (float level, float plotHeight, int type) noexcept
{
    // At level 1 a non-delay filter lands at (1 - 0.58332) x 1.2 ≈ 0.5 of the plot height, on the
    // zero line. The filter delay uses 0.75 instead, which puts level 1 at 0.3.
    const float a = type == filterDelayType ? 0.75f : 0.58332f;
    return (1.0f - a * level) * 1.2f * plotHeight;
}

void FxFilterDispPanel::createPath()
{
    if (! (masterData.fxDispSigMap.get (keyBase + 50) > 0.0f))
        return;
    // The flag is cleared before the coefficients are read, so a publish during the copy is seen
    // on the next check.
    masterData.fxDispSigMap.set (keyBase + 50, 0.0f);

    // Coefficients are zeroed first, so entries not published stay 0.
    coefficients = {};
    if (const auto* published = masterData.filterCoefMap.find (unitId))
    {
        std::array<float, 6> read {};
        const int n = published->read (read.data());
        // At most six values are copied, even if read reports more.
        for (int i = 0; i < n && i < 6; ++i)
            coefficients[(size_t) i] = read[(size_t) i];
    }
    hasCoefficients = true;
    drawCurve();
}

void FxFilterDispPanel::drawCurve()
{
    const auto& c = coefficients;
    const dsp::IIR::Coefficients<float> filter (c[0], c[1], c[2], c[3], c[4], c[5]); // divided by a0 (0: all 0)
    const float plotWidth = jmax ((float) getWidth() - 2.0f, 0.0f), plotHeight = jmax ((float) getHeight() - 2.0f, 0.0f);

    Path line;
    float t = 0.0f;
    for (int i = 0; i < numPoints; ++i)
    {
        // Point i's frequency comes from the 20 .. 22000 Hz lookup table at i / (numPoints - 1),
        // while t carries the matching x share.
        const double hz = frequencyOf ((float) i * (1.0f / (float) (numPoints - 1)));
        // The magnitude is computed at designRate, not at the host's sample rate.
        const auto m = (float) filter.getMagnitudeForFrequency (hz, designRate);
        const Point<float> p (plotWidth * t, yOfLevel (levelOf (m), plotHeight, typeCode));
        if (i == 0)
            line.startNewSubPath (p);
        else
            line.lineTo (p);
        t += 1.0f / (float) (numPoints - 1);
    }
    Path outline;
    strokeOf (strokeThickness).createStrokedPath (outline, line);
    curve.setPath (outline);
    drawPosCircle();
}

void FxFilterDispPanel::drawPosCircle()
{
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return;
    // The circle's x and y shares are the published values at keys +51 and +52.
    const float x = masterData.fxDispSigMap.get (keyBase + 51), y = masterData.fxDispSigMap.get (keyBase + 52);
    const float d = 0.12f * area.getHeight();
    // circleArea stays unclamped as the hover area; only the drawn circle is constrained within
    // the display.
    circleArea = { x * area.getWidth() - d / 2.0f, (1.0f - y) * area.getHeight() - d / 2.0f, d, d };
    setCirclePath (circleArea.constrainedWithin (area), strokeThickness);
}

void FxFilterDispPanel::requestCurve()
{
    masterData.fxDispSigMap.set (keyBase + 60, 0.0f);
}

//==============================================================================
void FxFilterDispPanel::handleAsyncUpdate()
{
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return;
    auto* owner = findParentComponentOfClass<FxFilterDispOwner>();
    if (owner == nullptr)
        return;
    // Both shares are clamped to 0..1, with y inverted so that the top gives 1.
    const double xf = jlimit (0.0, 1.0, (double) (lastMouse.x / area.getWidth()));
    const double yf = 1.0 - jlimit (0.0, 1.0, (double) (lastMouse.y / area.getHeight()));
    owner->displayFrequencyKnob().setValue (xf, sendNotificationAsync);
    owner->displaySecondKnob().setValue (yf, sendNotificationAsync);
}

void FxFilterDispPanel::enablementChanged()
{
    curve.setVisible (isEnabled());
    circle.setVisible (isEnabled());
}

void FxFilterDispPanel::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    Path line;
    // The filter delay has no zero line; every other type gets a 1-pixel line at mid height.
    if (typeCode != filterDelayType)
        line.addRectangle (0.0f, h / 2.0f - 0.5f, w, 1.0f);
    zeroLine.setPath (line);

    area = getLocalBounds().toFloat();
    strokeThickness = jlimit (1.0f, 2.0f, 0.025f * h);
    circleArea = { 0.0f, 0.0f, 0.12f * h, 0.12f * h };
    // Nothing is drawn before the first coefficients arrive.
    if (hasCoefficients)
        drawCurve();
}

void FxFilterDispPanel::timerCallback (int timerId)
{
    if (timerId != gateTimer)
        return;
    vo::fxdisplay::gateFrames (*this, animator);
}
