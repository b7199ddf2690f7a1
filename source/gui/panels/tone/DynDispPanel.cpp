/*
 * Shared base for the compressor and gate displays: formats their value texts, lays out a plot and
 * a reduction strip, and feeds five child shapes from the knobs and from levels the audio side
 * publishes. The constructor adds the children in drawing order. resized() must run before
 * setThreshAndRatio() and drawLevels(), because both read the plot, bar area, thickness and dot
 * size it computes. takeLatest() keeps the last version and length it read, so each publication is
 * counted once. Subclasses provide the knee, slope, curve and dot position, and call takeLatest,
 * publishedReduction and drawLevels from their timers.
 */
#include "DynDispPanel.h"

#include "gui/rack/RackPanelBase.h"

#include <algorithm>
#include <cmath>

using namespace juce;

namespace vo::dyntext
{
juce::String thresholdText (double x)
{
    return juce::String (std::floor (6600.0 * std::pow (jlimit (0.0, 1.0, x), 0.7) - 6000.0) * 0.01) + " dB";
}

// l is not clamped. l = 0 gives 1 : 1, and l = 1 gives floor(1001) × 0.01 = 10.01 : 1.
juce::String ratioText (double l)
{
    return juce::String (std::floor (901.0 * l + 100.0) * 0.01) + "  :  1";
}

// Precision drops as the value grows: 42.678 shows as 42.67 ms, 456.78 as 456.7 ms and 1234.5 as
// 1234 ms.
juce::String msText (double t)
{
    if (t < 100.0)
        return juce::String (std::floor (100.0 * t) * 0.01) + " ms";
    if (t < 1000.0)
        return juce::String (std::floor (10.0 * t) * 0.1) + " ms";
    return juce::String (std::floor (t)) + " ms";
}
} // namespace vo::dyntext

namespace
{
// A half-pixel outline stroke, used for the bar frame and the crosshair dashes.
PathStrokeType thinStroke()
{
    return PathStrokeType (0.5f, PathStrokeType::mitered, PathStrokeType::butt);
}
} // namespace

DynDispPanel::DynDispPanel (RackPanelBase& panel, MasterData& md, int id, float strip, float barTop)
    : owner (panel), masterData (md), unitId (id), keyBase (id * 100), stripShare (strip), barFromFrameTop (barTop)
{
    // The display only draws, so clicks fall through to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
    // Each child is added, filled with its colour and made click-transparent; children added later
    // paint over earlier ones.
    const auto add = [this] (auto& d, uint32 colour)
    {
        addAndMakeVisible (d);
        d.setFill (Colour (colour));
        d.setInterceptsMouseClicks (false, false);
    };
    add (grid, gridColour);
    add (curve, curveColour);
    add (bar, barColour);
    add (crosshair, crosshairColour);
    add (dot, dotColour);
    // Sized to the most items a curve entry can hold, so tryRead in takeLatest can always write a
    // whole list into it.
    readBuffer.resize ((size_t) vo::CurveData::maxItems());
    startSharedTimer (supervisorTimer, supervisorMs);
}

DynDispPanel::~DynDispPanel()
{
    // Stops every timer id from 0 up to the supervisor's, including any a subclass started.
    for (int t = 0; t <= supervisorTimer; ++t)
        stopTimer (t);
}

void DynDispPanel::clearLevels() noexcept
{
    level = 0.0f;
    reduction = 0.0f;
}

//==============================================================================
void DynDispPanel::resized()
{
    const auto b = getLocalBounds().toFloat();
    const float X = b.getX(), Y = b.getY(), W = b.getWidth(), H = b.getHeight();
    // Stroke width is 1.5% of the height, kept between 1 and 4 px; for example H = 100 gives 1.5.
    thickness = jlimit (1.0f, 4.0f, 0.015f * H);
    const float m = 0.07f * H;
    // A margin of 7% of the height on every side; for example H = 100 leaves 7 px.
    const Rectangle<float> inner (X + m, Y + m, jmax (0.0f, W - 2.0f * m), jmax (0.0f, H - 2.0f * m));
    dotSize = { 0.06f * inner.getWidth(), 0.06f * inner.getWidth() };
    // The plot keeps the left (1 - stripShare) of the inner width; the strip takes the rest up to
    // the panel's right edge.
    plot = inner.withWidth ((1.0f - stripShare) * inner.getWidth());

    const float stripX = plot.getRight(), right = X + W - 1.0f;
    const float d = right - stripX;
    // Example: W = 200, H = 100, stripShare 0.14: plot right 166.96, right 199, d 32.04, inset
    // 8.01, so the bar frame is 16.02 wide.
    const float inset = d > 0.0f ? jmax (0.25f * d, 2.0f) : 2.0f;
    barFrame = { jmin (right, stripX) + inset, inner.getY(), jmax (0.0f, d - 2.0f * inset), inner.getHeight() };
    // The bar area leaves barFromFrameTop of the inner height out at the top; with 0 it fills the
    // whole frame.
    barArea = { barFrame.getX(), inner.getY() + barFromFrameTop * inner.getHeight(), barFrame.getWidth(),
                jmax (0.0f, (1.0f - barFromFrameTop) * inner.getHeight()) };

    Path lines;
    // Seven inner lines each way split the plot into 8 × 8 cells; the four edges are added after
    // the loop.
    for (int i = 1; i <= 7; ++i)
    {
        lines.addRectangle (plot.getX() + (float) i * plot.getWidth() / 8.0f, plot.getY(), 0.5f, plot.getHeight());
        lines.addRectangle (plot.getX(), plot.getY() + (float) i * plot.getHeight() / 8.0f, plot.getWidth(), 0.5f);
    }
    lines.addRectangle (plot.getX(), plot.getY(), plot.getWidth(), 0.5f);
    lines.addRectangle (plot.getX(), plot.getBottom(), plot.getWidth(), 0.5f);
    lines.addRectangle (plot.getX(), plot.getY(), 0.5f, plot.getHeight());
    lines.addRectangle (plot.getRight(), plot.getY(), 0.5f, plot.getHeight());
    Path frame, frameOutline;
    frame.addRectangle (barFrame);
    thinStroke().createStrokedPath (frameOutline, frame);
    lines.addPath (frameOutline);
    grid.setPath (lines);
}

void DynDispPanel::setThreshAndRatio (float thresholdKnob, float ratioKnob)
{
    knee = kneeOf (thresholdKnob);
    slope = slopeOf (ratioKnob);
    const auto& p = plot;
    // The point sits at knee on both axes, with y counted up from the bottom. x is moved left by
    // half the stroke width.
    thresholdPoint = { p.getX() + knee * p.getWidth() - thickness / 2.0f, p.getY() + (1.0f - knee) * p.getHeight() };
    curve.setPath (transferPath (thresholdPoint, thickness));

    // Dashed lines through the threshold point, across the whole plot.
    const float dash = jmax (0.05f * p.getHeight(), 1.0f);
    const float pattern[] = { dash, dash };
    // Each line dashed on its own: a dash running on past the end of one would join it to the next.
    Path dashed;
    for (const auto& line : { Line<float> (thresholdPoint.x, p.getY(), thresholdPoint.x, p.getBottom()),
                              Line<float> (p.getX(), thresholdPoint.y, p.getRight(), thresholdPoint.y) })
    {
        Path single, outline;
        single.startNewSubPath (line.getStart());
        single.lineTo (line.getEnd());
        // The count 2 is the number of entries in the dash pattern: one dash, one gap.
        thinStroke().createDashedStroke (outline, single, pattern, 2);
        dashed.addPath (outline);
    }
    crosshair.setPath (dashed);
}

//==============================================================================
std::optional<double> DynDispPanel::takeLatest (bool largest)
{
    // The range from the last accepted read, returned whenever the entry cannot be read now.
    const auto cached = [&] { return largest ? latestLargest : latestSmallest; };
    const auto* entry = masterData.curveDataMap.find (unitId);
    if (entry == nullptr)
        return std::nullopt;
    const auto version = entry->version();
    // An unchanged version needs no read. An odd version is never read, so the cached range
    // stands.
    if ((seenVersion && *seenVersion == version) || (version & 1u) != 0)
        return cached();

    int n = 0;
    // The read is kept only if it succeeds, the version did not change during it, and the map
    // still holds this entry under the unit id.
    if (! entry->tryRead (readBuffer.data(), n) || entry->version() != version
        || ! masterData.curveDataMap.holds (entry, unitId))
        return cached(); // overlapped a write: the next refresh reads it

    // What the latest publication added: the values past the length of the one before, or
    // the whole list once it has started over. Of a first reading, only the newest value.
    const int from = ! seenVersion ? jmax (0, n - 1) : (n > seenCount ? seenCount : 0);
    seenVersion = version;
    seenCount = n;
    // Cleared before the scan, so a publication that added nothing yields nothing instead of the
    // previous range.
    latestLargest.reset();
    latestSmallest.reset();
    if (from < n)
    {
        const auto [lo, hi] = std::minmax_element (readBuffer.begin() + from, readBuffer.begin() + n);
        latestSmallest = *lo;
        latestLargest = *hi;
    }
    return cached();
}

float DynDispPanel::publishedReduction() const
{
    // Read from key unit id × 100 + 50; NaN or an infinite value becomes 0.
    const float r = masterData.fxDispSigMap.get (keyBase + 50);
    return std::isfinite (r) ? r : 0.0f;
}

void DynDispPanel::drawLevels()
{
    Path disc;
    // The subclass decides whether there is a dot; with none, an empty path clears the old one.
    if (const auto centre = dotCentreOf (level))
        disc.addEllipse (centre->x - dotSize.x / 2.0f, centre->y - dotSize.y / 2.0f, dotSize.x, dotSize.y);
    dot.setPath (disc);

    Path rect;
    // The bar hangs down from the top of the bar area in proportion to the reduction; for example
    // 0.5 with an 80 px area is 40 px. Values at or below 0.00001 draw nothing.
    if (reduction > 0.00001f)
        rect.addRectangle (barArea.getX(), barArea.getY(), barArea.getWidth(), jmax (0.0f, reduction * barArea.getHeight()));
    bar.setPath (rect);
}
