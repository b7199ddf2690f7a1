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
    // The outline follows from the magnitudes, the size and the bins' spacing alone: the
    // same ones again (an analyser at rest in silence) draw the same outline.
    const std::array<float, 4> layout { w, h, sampleRate, (float) fftSize };
    if (layout == shownLayout && shownMagnitudes.size() == (size_t) numBins
        && std::equal (magnitudes, magnitudes + numBins, shownMagnitudes.begin()))
        return;
    shownLayout = layout;
    shownMagnitudes.assign (magnitudes, magnitudes + numBins);

    outline.clear();
    outline.preallocateSpace (3 * numBins + 8);

    // Bins on the grid's own axis; bin 0 (0 Hz) on the left edge.
    const float binHz = fftSize > 0 ? sampleRate / (float) fftSize : 0.0f;
    const auto pointOf = [&] (int i)
    {
        const float f = (float) i * binHz;
        return Point<float> (f > 0.01f ? xForFrequency (f, w) : 0.0f, yForMagnitude (magnitudes[i], h));
    };
    addBins (outline, numBins, w, pointOf);
    outline.lineTo (w, h);
    outline.lineTo (0.0f, h);
    outline.lineTo (0.0f, 0.0f);
    // In silence every bin sits on the floor: the same outline again, nothing to redraw.
    if (outline == shownOutline)
        return;
    shownOutline = outline;

    stroke.clear();
    PathStrokeType (lineThickness, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (stroke, outline);
    spectrumLine.setPath (stroke);
    // The fill is the area under the spectrum only as a closed shape: the renderer does not
    // close an open one, and would fill each row from the left edge to the spectrum's last
    // crossing (all of the area left of a lone tone).
    outline.closeSubPath();
    spectrumFill.setPath (outline);
}

void AnalyzDispPanel::addBins (Path& outline, int numBins, float width, const std::function<Point<float> (int)>& pointOf)
{
    for (int i = 0; i < numBins; ++i)
    {
        const auto p = pointOf (i);
        if (i == 0)
            outline.startNewSubPath (p);
        outline.lineTo (p);
        // Past the right edge (above 20480 Hz, a seventh of the bins at 48 kHz) nothing shows:
        // the first bin there and the last keep the edges that cross into view as they were.
        if (p.x > width + outlineMargin && i < numBins - 1)
        {
            outline.lineTo (pointOf (numBins - 1));
            return;
        }
    }
}

void AnalyzDispPanel::resized()
{
    createBgImg();
}

void AnalyzDispPanel::createBgImg()
{
    const auto s = (float) jmax (0.01, displayScale());
    invScale = 1.0f / s;
    const float W = (float) getWidth() * s, H = (float) getHeight() * s;

    Image image (Image::RGB, jmax (1, roundToInt (W)), jmax (1, roundToInt (H)), false, SoftwareImageType());
    drawGrid (image, W, H, s);
    gridImage = image;
    repaint();
}

void AnalyzDispPanel::drawGrid (Image& image, float W, float H, float s) const
{
    Graphics g (image);
    g.fillAll (colours->sectionBgColour);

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

void AnalyzDispPanel::paint (Graphics& g)
{
    // The background shows only at the scaled image's edge pixels: an image of the view's own
    // size copied onto whole pixels covers all of it.
    const bool gridCoversAll = gridImage.isValid() && invScale == 1.0f && gridImage.getBounds() == getLocalBounds()
                               && VoPathFill::drawsOpaqueImagesUnscaled (g);
    if (! gridCoversAll)
        g.fillAll (colours->sectionBgColour);
    if (gridImage.isValid())
        g.drawImageTransformed (gridImage, AffineTransform::scale (invScale));
}
