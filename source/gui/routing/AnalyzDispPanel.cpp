#include "AnalyzDispPanel.h"

#include "engine/Analyser.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoTypefaces.h"
#include "gui/shell/PluginEditor.h"

#include "core/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace juce;

namespace
{
// ln 20 and ln 1000: the grid spans 20 Hz x 1000^v for v from 0 to 1.
constexpr float lnLowest = 2.9957323f, lnSpan = 6.907755f;

const float gridFrequencies[] = { 30,   40,   50,   60,   70,   80,   90,   200,  300,  400,  500,  600,
                                  700,  800,  900,  2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000 };

} // namespace

//==============================================================================
bool AnalyserFeed::readNewSpectrum (const std::function<void (const float*, int)>& fn)
{
    return analyser.readNewSpectrum (fn);
}

float AnalyserFeed::getSampleRate() const
{
    return analyser.getSampleRate();
}

int AnalyserFeed::getFftSize() const
{
    return Analyser<float>::fftSize;
}

//==============================================================================
AnalyzDispPanel::AnalyzDispPanel (AudioProcessorValueTreeState&)
{
    spectrumFill.setFill (colours->paleAccentColour.withAlpha (fillAlpha));
    spectrumLine.setFill (colours->paleAccentColour);
    for (auto* d : { &spectrumFill, &spectrumLine })
    {
        d->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*d);
    }
    setInterceptsMouseClicks (false, false);
    setOpaque (true); // the grid covers it: nothing behind is painted again with each spectrum
    poll.armAfter (firstPollDelayMs, pollMs);
}

AnalyzDispPanel::~AnalyzDispPanel() = default;

double AnalyzDispPanel::defaultDisplayScale()
{
    if (auto* display = Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;
    return 1.0;
}

float AnalyzDispPanel::xForFrequency (float hz, float width) noexcept
{
    return (std::log (hz) - lnLowest) / lnSpan * width;
}

float AnalyzDispPanel::yForMagnitude (float magnitude, float height) noexcept
{
    float level = 0.0f;
    if (magnitude > 0.0f)
    {
        const float db = 20.0f * std::log10 (magnitude);
        if (db > floorDb)
            level = db - floorDb;
    }
    return height - level * height / -floorDb;
}

void AnalyzDispPanel::updatePolling()
{
    poll.update();
}

void AnalyzDispPanel::visibilityChanged()
{
    poll.update();
}

void AnalyzDispPanel::parentHierarchyChanged()
{
    poll.update();
}

void AnalyzDispPanel::refresh()
{
    auto* source = feed;
    std::optional<AnalyserFeed> processorFeed;
    if (source == nullptr)
    {
        auto* editor = findParentComponentOfClass<AudioPluginAudioProcessorEditor>();
        if (editor == nullptr)
            return;
        source = &processorFeed.emplace (editor->getProcessor().getAnalyser());
    }

    const float sampleRate = source->getSampleRate();
    const int fftSize = source->getFftSize();
    source->readNewSpectrum ([&] (const float* magnitudes, int numBins)
                             { rebuildOutline (magnitudes, numBins, sampleRate, fftSize); });
}

void AnalyzDispPanel::rebuildOutline (const float* magnitudes, int numBins, float sampleRate, int fftSize)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto columns = paintedColumns.value_or (DeviceColumns { (float) jmax (0.01, displayScale()), 0.0f });
    // The outline follows from the magnitudes, the size, the bins' spacing and the device's
    // columns alone: the same ones again (an analyser at rest in silence) draw the same outline.
    const std::array<float, 6> layout { w, h, sampleRate, (float) fftSize, columns.scale, columns.shift };
    if (layout == shownLayout && shownMagnitudes.size() == (size_t) numBins
        && std::equal (magnitudes, magnitudes + numBins, shownMagnitudes.begin()))
        return;
    shownLayout = layout;
    if (magnitudes != shownMagnitudes.data())
        shownMagnitudes.assign (magnitudes, magnitudes + numBins);
    outlineColumns = columns;

    outline.clear();
    outline.preallocateSpace (3 * numBins + 8);

    // Bins on the grid's own axis; bin 0 (0 Hz) on the left edge.
    const float binHz = fftSize > 0 ? sampleRate / (float) fftSize : 0.0f;
    const auto pointOf = [&] (int i)
    {
        const float f = (float) i * binHz;
        return Point<float> (f > 0.01f ? xForFrequency (f, w) : 0.0f, yForMagnitude (magnitudes[i], h));
    };
    addBins (outline, numBins, w, pointOf, columns);
    outline.lineTo (w, h);
    outline.lineTo (0.0f, h);
    outline.lineTo (0.0f, 0.0f);
    // In silence every bin sits on the floor: the same outline again, nothing to redraw.
    if (outline == shownOutline)
        return;
    shownOutline = outline;

    // The spectrum's own points (the outline before it turns down the right edge).
    polyline.clear();
    for (Path::Iterator it (outline); it.next();)
        if (it.elementType == Path::Iterator::startNewSubPath || it.elementType == Path::Iterator::lineTo)
            polyline.emplace_back (it.x1, it.y1);
    polyline.resize (polyline.size() >= 3 ? polyline.size() - 3 : 0);
    auto reach = reachOf (polyline, getWidth());

    stroke.clear();
    PathStrokeType (lineThickness, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (stroke, outline);
    spectrumLine.setPathOnly (stroke);
    // The fill is the area under the spectrum only as a closed shape: the renderer does not
    // close an open one, and would fill each row from the left edge to the spectrum's last
    // crossing (all of the area left of a lone tone).
    outline.closeSubPath();
    spectrumFill.setPathOnly (outline);

    // Only where either spectrum reaches does a pixel change: above both nothing of them is
    // drawn, below both all of the fill and none of the line.
    if (shownReach.empty())
        repaintArea (getLocalBounds());
    else
        for (const auto& strip : changedStrips (shownReach, reach, getHeight()))
            repaintArea (strip);
    shownReach = std::move (reach);
}

std::vector<AnalyzDispPanel::Reach> AnalyzDispPanel::reachOf (const std::vector<Point<float>>& line, int width)
{
    std::vector<Reach> reach ((size_t) jmax (0, width));
    if (width <= 0 || line.empty())
        return reach;

    const auto columnOf = [width] (float x) { return jlimit (0, width - 1, (int) std::floor (x)); };
    const auto add = [&reach] (int column, float y)
    {
        auto& r = reach[(size_t) column];
        r.top = jmin (r.top, y);
        r.bottom = jmax (r.bottom, y);
    };

    add (columnOf (line.front().x), line.front().y);
    for (size_t i = 1; i < line.size(); ++i)
    {
        auto a = line[i - 1], b = line[i];
        if (a.x > b.x)
            std::swap (a, b);
        const int first = columnOf (a.x), last = columnOf (b.x);
        if (first == last)
        {
            add (first, a.y);
            add (first, b.y);
            continue;
        }
        // Through each column it crosses, from where it enters to where it leaves.
        const float slope = (b.y - a.y) / (b.x - a.x);
        for (int c = first; c <= last; ++c)
        {
            const float from = c == first ? a.x : (float) c, to = c == last ? b.x : (float) (c + 1);
            add (c, a.y + slope * (from - a.x));
            add (c, a.y + slope * (to - a.x));
        }
    }
    return reach;
}

RectangleList<int> AnalyzDispPanel::changedStrips (const std::vector<Reach>& before, const std::vector<Reach>& after, int height)
{
    const int width = (int) after.size();
    RectangleList<int> strips;
    if (before.size() != after.size())
    {
        strips.add ({ 0, 0, width, height });
        return strips;
    }

    // A mitred join reaches up to one and a half pixels sideways: two columns each side count.
    constexpr int besideColumns = 2;
    const auto area = [] (Rectangle<int> r) { return (int64) r.getWidth() * (int64) r.getHeight(); };
    // A row within the view (a magnitude beyond every scale lies beyond its edge).
    const auto rowOf = [height] (float y) { return y > (float) height ? height : (y >= 0.0f ? (int) y : 0); };
    Rectangle<int> pending;
    for (int x = 0; x < width; x += stripWidth)
    {
        Reach spanned;
        for (int c = jmax (0, x - besideColumns); c < jmin (width, x + stripWidth + besideColumns); ++c)
            for (const auto* r : { &before[(size_t) c], &after[(size_t) c] })
            {
                spanned.top = jmin (spanned.top, r->top);
                spanned.bottom = jmax (spanned.bottom, r->bottom);
            }
        if (spanned.top > spanned.bottom)
            continue;

        const int top = rowOf (std::floor (spanned.top - lineReach));
        const int bottom = rowOf (std::ceil (spanned.bottom + lineReach) + 1.0f);
        const Rectangle<int> strip (x, top, jmin (stripWidth, width - x), bottom - top);
        if (strip.isEmpty())
            continue;
        // Strips side by side of about the same rows become one.
        if (! pending.isEmpty() && pending.getRight() == strip.getX())
        {
            const auto joined = pending.getUnion (strip);
            if (4 * area (joined) <= 5 * (area (pending) + area (strip)))
            {
                pending = joined;
                continue;
            }
        }
        if (! pending.isEmpty())
            strips.add (pending);
        pending = strip;
    }
    if (! pending.isEmpty())
        strips.add (pending);
    // From its last bin the line turns down to the bottom right corner and along the bottom
    // edge: as that bin moves, its side inside the view and its join there move along the last
    // columns, from that bin's rows down.
    if (width > 0)
    {
        const float lastTop = jmin (before.back().top, after.back().top);
        const int top = rowOf (std::floor (lastTop - lineReach));
        strips.add (Rectangle<int>::leftTopRightBottom (jmax (0, width - 3), top, width, height));
    }
    return strips;
}

// Above about 1 kHz several bins fall into one pixel column of the device (at 20 kHz some
// sixteen at 48 kHz and 1x), and a line through each of them only zigzags up and down inside
// that column. Four of them draw the same curve at the device's resolution: the highest and the
// lowest bin keep every peak and trough the column shows, and the first and the last keep the
// lines that join it to its neighbours as they were; taken in bin order, the line between them
// still sweeps the column from its top to its bottom. Only the line's own pixels in such a
// column change, where the zigzag covered them more densely. With noise playing the outline
// keeps about half the points in view at 1x (two thirds at 1.5x), and its stroke and fill
// take that much less work.
void AnalyzDispPanel::addBins (Path& outline, int numBins, float width, const std::function<Point<float> (int)>& pointOf,
                               std::optional<DeviceColumns> merged)
{
    // The run of bins in one column: its first, highest (least y), lowest and last bin.
    struct Kept
    {
        int index;
        Point<float> p;
    };
    std::array<Kept, 4> run {};
    int runColumn = 0;
    bool inRun = false;
    const auto endRun = [&]
    {
        if (! inRun)
            return;
        inRun = false;
        auto& [first, high, low, last] = run;
        if (low.index < high.index)
            std::swap (low, high);
        // In bin order, each bin once.
        int previous = -1;
        for (const auto& k : run)
            if (k.index > previous)
            {
                outline.lineTo (k.p);
                previous = k.index;
            }
    };

    for (int i = 0; i < numBins; ++i)
    {
        const auto p = pointOf (i);
        if (i == 0)
            outline.startNewSubPath (p);
        // Past the right edge (above 20480 Hz, a seventh of the bins at 48 kHz) nothing shows:
        // the first bin there and the last keep the edges that cross into view as they were.
        if (p.x > width + outlineMargin && i < numBins - 1)
        {
            endRun();
            outline.lineTo (p);
            outline.lineTo (pointOf (numBins - 1));
            return;
        }
        if (! merged)
        {
            outline.lineTo (p);
            continue;
        }
        const int column = merged->of (p.x);
        if (inRun && column == runColumn)
        {
            auto& [first, high, low, last] = run;
            if (p.y < high.p.y)
                high = { i, p };
            if (p.y > low.p.y)
                low = { i, p };
            last = { i, p };
            continue;
        }
        endRun();
        run.fill ({ i, p });
        runColumn = column;
        inRun = true;
    }
    endRun();
}

void AnalyzDispPanel::resized()
{
    for (auto* d : { &spectrumFill, &spectrumLine })
        d->keepBounds (getLocalBounds().toFloat());
    shownReach.clear();
    createBgImg();
}

void AnalyzDispPanel::createBgImg()
{
    const auto s = (float) jmax (0.01, displayScale());
    invScale = 1.0f / s;
    gridOffset = {};
    const float W = (float) getWidth() * s, H = (float) getHeight() * s;

    Image image (Image::RGB, jmax (1, roundToInt (W)), jmax (1, roundToInt (H)), false, SoftwareImageType());
    drawGrid (image, W, H, s);
    gridImage = image;
    repaint();
}

void AnalyzDispPanel::buildDeviceGrid (float s, Point<float> offset)
{
    invScale = 1.0f / s;
    gridOffset = offset;
    const float W = (float) getWidth() * s, H = (float) getHeight() * s;
    // A little over: a shift up to the reuse tolerance further still ends inside it.
    constexpr float spare = 1.0f / 16.0f;
    Image image (Image::RGB, jmax (1, (int) std::ceil (offset.x + W + spare)), jmax (1, (int) std::ceil (offset.y + H + spare)),
                 false, SoftwareImageType());
    drawGrid (image, W, H, s, offset);
    gridImage = image;
}

void AnalyzDispPanel::drawGrid (Image& image, float W, float H, float s, Point<float> offset) const
{
    Graphics g (image);
    g.fillAll (colours->sectionBgColour);
    g.addTransform (AffineTransform::translation (offset));

    // Every 10 dB but the middle.
    g.setColour (Colour (rowColour));
    for (int k : { 1, 2, 3, 5, 6, 7 })
    {
        const float y = (float) k * H / 8.0f;
        g.drawLine (0.0f, y, W, y, 0.4f * s);
    }

    g.setColour (Colour (columnColour));
    for (float f : gridFrequencies)
    {
        const float x = xForFrequency (f, W);
        g.drawLine (x, 0.0f, x, H, 0.3f * s);
    }

    g.setColour (Colour (decadeLabelColour));
    g.setFont (VoFont::withHeight (Font::getDefaultSansSerifFontName(), 13.5f * s)); // the default typeface
    for (int i = 0; i < 3; ++i)
        g.drawFittedText (decadeLabels[i],
                          { roundToInt (4.0f * s + decadePositions[i] * W), roundToInt (0.915f * H),
                            roundToInt (0.05f * W), roundToInt (0.05f * H) },
                          Justification::centredLeft, 1);

    g.setColour (Colour (decadeColour));
    for (float k : decadePositions)
        g.drawLine (k * W, 0.0f, k * W, H, 0.6f * s);

    g.setColour (Colour (middleColour));
    g.drawLine (0.0f, H / 2.0f, W, H / 2.0f, 0.65f * s);

    g.setColour (Colour (outlineColour));
    g.drawRect (Rectangle<float> (0.0f, 0.0f, W, H), 1.0f);
}

namespace
{
// Paints of parts of the window move the view's origin by whole pixels, which can move its
// fraction by a rounding error (across a whole pixel, too): that much keeps what was made for
// the device's pixels (the grid, the outline's columns).
bool nearShift (float a, float b)
{
    constexpr float shiftKept = 1.0f / 64.0f;
    const float d = std::abs (a - b);
    return std::min (d, 1.0f - d) <= shiftKept;
}

bool sameScale (float a, float b)
{
    return std::abs (a - b) <= 1.0e-5f * b;
}
} // namespace

std::optional<AnalyzDispPanel::Placement> AnalyzDispPanel::placementOf (Graphics& g)
{
    if (const auto device = VoPathFill::deviceMappingOf (g))
    {
        const auto& t = device->transform;
        const float s = t.mat00;
        if (t.mat01 == 0.0f && t.mat10 == 0.0f && s > 0.0f && std::abs (t.mat11 - s) <= 1.0e-6f * s)
            return Placement { s, { t.mat02, t.mat12 }, device->opaqueImages };
    }
    return std::nullopt;
}

void AnalyzDispPanel::followDeviceColumns (const Placement& placement)
{
    const DeviceColumns columns { placement.scale, placement.origin.x - std::floor (placement.origin.x) };
    paintedColumns = columns;
    if (shownMagnitudes.empty()
        || (sameScale (columns.scale, outlineColumns.scale) && nearShift (columns.shift, outlineColumns.shift)))
        return;
    // Drawn at another scale (the editor's or the display's changed): the same spectrum for
    // the new columns, before the outline's drawables paint in this same pass.
    const auto magnitudes = shownMagnitudes;
    rebuildOutline (magnitudes.data(), (int) magnitudes.size(), shownLayout[2], (int) shownLayout[3]);
}

void AnalyzDispPanel::paint (Graphics& g)
{
    // Where the view lands on the device's pixels scaled and shifted only (the editor shown
    // larger or smaller than its design size, on any display), the grid is kept at that scale
    // and shift: each paint copies its pixels as they are instead of resampling an image of
    // another scale, and the lines stay as sharp as drawn there. The outline is built for the
    // same device's columns.
    if (const auto placement = placementOf (g))
    {
        followDeviceColumns (*placement);
        const float s = placement->scale;
        const auto origin = placement->origin;
        const Point<float> offset (origin.x - std::floor (origin.x), origin.y - std::floor (origin.y));
        if (! gridImage.isValid() || ! sameScale (1.0f / invScale, s) || ! nearShift (offset.x, gridOffset.x)
            || ! nearShift (offset.y, gridOffset.y))
            buildDeviceGrid (s, offset);

        // Where the copy lands (whole pixels) and whether it covers every pixel the view
        // touches; opaque and covering, nothing under it shows.
        const Rectangle<int> copy (roundToInt (origin.x - gridOffset.x), roundToInt (origin.y - gridOffset.y),
                                   gridImage.getWidth(), gridImage.getHeight());
        const auto touched = Rectangle<int>::leftTopRightBottom (
            (int) std::floor (origin.x), (int) std::floor (origin.y), (int) std::ceil (origin.x + (float) getWidth() * s),
            (int) std::ceil (origin.y + (float) getHeight() * s));
        if (! placement->opaqueImages || ! copy.contains (touched))
            g.fillAll (colours->sectionBgColour);
        Graphics::ScopedSaveState saved (g);
        // The copy lands on whole pixels: the shift left is within the tolerance above.
        g.setImageResamplingQuality (Graphics::lowResamplingQuality);
        g.drawImageTransformed (gridImage, AffineTransform::translation (-gridOffset).scaled (invScale));
        return;
    }

    g.fillAll (colours->sectionBgColour);
    if (gridImage.isValid())
        g.drawImageTransformed (gridImage, AffineTransform::scale (invScale));
}
