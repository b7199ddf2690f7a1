#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoPathFill.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

template <typename SampleType>
class Analyser;

//==============================================================================
// What the spectrum view reads of an analyser.
class SpectrumFeed
{
public:
    virtual ~SpectrumFeed() = default;

    // When a spectrum was averaged since the last call (the analyser's new-data flag,
    // exchanged with false): calls fn with its magnitudes (1.0 = 0 dB) while the analyser
    // holds its lock, and returns true. Otherwise returns false and calls nothing.
    virtual bool readNewSpectrum (const std::function<void (const float* magnitudes, int numBins)>& fn) = 0;
    virtual float getSampleRate() const = 0;
    virtual int getFftSize() const = 0;
};

// The processor's analyser as a feed.
class AnalyserFeed : public SpectrumFeed
{
public:
    explicit AnalyserFeed (Analyser<float>& a) : analyser (a) {}

    bool readNewSpectrum (const std::function<void (const float*, int)>& fn) override;
    float getSampleRate() const override;
    int getFftSize() const override;

private:
    Analyser<float>& analyser;
};

//==============================================================================
// The spectrum of the signal entering the lanes over a logarithmic grid from 20 Hz to 20 kHz
// and from 0 dB at the top to -80 dB at the bottom. The grid is rendered once per size into
// an image at the primary display's scale; the spectrum is a filled outline, rebuilt only
// when the analyser has averaged a new spectrum (bins out of sight right of the grid left
// out: addBins), and only the strips where it moved are drawn again (changedStrips). The poll
// runs every 33 ms from one second after construction, while the view is shown.
class AnalyzDispPanel : public VoGuiBase
{
public:
    static constexpr int pollMs = 33, firstPollDelayMs = 1000;
    static constexpr float floorDb = -80.0f;

    static constexpr juce::uint32 rowColour = 0xff3a3a3a, columnColour = 0xff3c3c3c, decadeColour = 0xff404040,
                                  decadeLabelColour = 0xff707070, middleColour = 0xff454545,
                                  outlineColour = 0xff353535;
    static constexpr float fillAlpha = 0.24f, lineThickness = 0.5f;
    // The labelled decades 100 Hz, 1 kHz, 10 kHz as fractions of the width.
    static constexpr float decadePositions[3] = { 0.23299001f, 0.5663234f, 0.8996567f };
    static constexpr const char* decadeLabels[3] = { "100", "1K", "10K" };

    explicit AnalyzDispPanel (juce::AudioProcessorValueTreeState&);
    ~AnalyzDispPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // Renders the grid for the current size at the primary display's scale.
    void createBgImg();
    // The poll: reads a new spectrum, when there is one, and redraws the outline when it moved.
    void refresh();
    // Starts or stops the poll as the view is shown or hidden (after the first second).
    void updatePolling();

    // The columns of the device's pixels across the view: a view x lies in column
    // floor (x * scale + shift), shift being the fraction of a pixel the view's origin lands at.
    struct DeviceColumns
    {
        float scale = 1.0f, shift = 0.0f;
        int of (float x) const noexcept { return (int) std::floor (x * scale + shift); }
    };

    // The bins' points (pointOf (i), x rising with i) as lines of the outline from its start:
    // every bin up to the first one more than outlineMargin right of the width, then the last.
    // Given the device's columns, the bins that fall into one column in a row are merged into
    // the first, the highest, the lowest and the last of them, in bin order (see the .cpp).
    static void addBins (juce::Path& outline, int numBins, float width,
                         const std::function<juce::Point<float> (int)>& pointOf,
                         std::optional<DeviceColumns> merged = std::nullopt);
    static constexpr float outlineMargin = 2.0f;

    // The rows the spectrum's polyline spans in one column of the view (none: top > bottom).
    struct Reach
    {
        float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
    };
    // The columns (0 .. width - 1) the polyline through the points passes, each with the rows it
    // spans there; a point left or right of the view counts in the first or last column (as the
    // renderer holds the edges beyond the view at its sides).
    static std::vector<Reach> reachOf (const std::vector<juce::Point<float>>& polyline, int width);
    // The areas to draw again where the spectrum moved from `before` to `after` (reaches of
    // one width, for a view of that width and `height`): strips of columns from the highest to
    // the lowest row either spectrum reaches in or beside them, widened by lineReach (the line's
    // half thickness, its mitred joins up to three times its thickness, the edges' smoothing);
    // neighbouring strips are joined where that adds little; the last columns from the last
    // bin down, where the line turns to the bottom right corner, always.
    static juce::RectangleList<int> changedStrips (const std::vector<Reach>& before, const std::vector<Reach>& after,
                                                   int height);
    static constexpr int stripWidth = 16;
    static constexpr float lineReach = 3.0f;

    // Seam: what a moved spectrum asks to be painted again (the view's own repaint).
    std::function<void (juce::Rectangle<int>)> repaintArea = [this] (juce::Rectangle<int> r) { repaint (r); };

    // The position of a frequency across a width: 20 Hz at 0, 20 kHz at the width.
    static float xForFrequency (float hz, float width) noexcept;
    // The height of a magnitude within a height: 0 dB at 0, -80 dB and below at the height.
    static float yForMagnitude (float magnitude, float height) noexcept;

    // Seams. Where the spectra come from (none: the analyser of the editor window's
    // processor); the scale of the primary display (1 when there is none).
    SpectrumFeed* feed = nullptr;
    std::function<double()> displayScale = defaultDisplayScale;
    static double defaultDisplayScale();

    // The columns the outline was last built for: the device's the view was last painted on
    // (before the first paint, the primary display's scale).
    DeviceColumns getOutlineColumns() const noexcept { return outlineColumns; }

    const juce::Image& getGridImage() const noexcept { return gridImage; }
    float getInvScale() const noexcept { return invScale; }
    const VoDrawablePath& getSpectrumFill() const noexcept { return spectrumFill; }
    const VoDrawablePath& getSpectrumLine() const noexcept { return spectrumLine; }
    bool isPolling() const { return poll.isRunning(); }

private:
    void rebuildOutline (const float* magnitudes, int numBins, float sampleRate, int fftSize);
    // Where the view lands on the device's pixels, when the context only scales and shifts it
    // (through the software renderer), and whether opaque images drawn there stay opaque.
    struct Placement
    {
        float scale;
        juce::Point<float> origin;
        bool opaqueImages;
    };
    static std::optional<Placement> placementOf (juce::Graphics&);
    // The outline built again, from the spectrum it shows, for the columns of a paint's device
    // when they are not the ones it was built for.
    void followDeviceColumns (const Placement&);
    // The grid of W x H pixels at scale s into an image, shifted by `offset` pixels.
    void drawGrid (juce::Image&, float W, float H, float s, juce::Point<float> offset = {}) const;
    // The grid kept at scale s, shifted by `offset` (a pixel's fraction), the image covering
    // every pixel the view touches at that shift.
    void buildDeviceGrid (float s, juce::Point<float> offset);

    float invScale = 1.0f;
    juce::Image gridImage;
    juce::Point<float> gridOffset; // where the grid starts in the image's first pixel
    VoDrawablePath spectrumFill, spectrumLine; // painted pixel for pixel as the framework's, faster
    juce::Path outline, stroke;
    juce::Path shownOutline; // the outline drawn last: an unchanged spectrum is not drawn again
    std::vector<Reach> shownReach; // and where it reaches (none: draw the whole view again)
    std::vector<juce::Point<float>> polyline;
    std::vector<float> shownMagnitudes; // and what it was built from (the size, rate and FFT size)
    std::array<float, 6> shownLayout {}; // (and the columns)
    std::optional<DeviceColumns> paintedColumns; // those of the last paint through the software renderer
    DeviceColumns outlineColumns;
    VoShownPoll poll { *this, [this] { refresh(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzDispPanel)
};
