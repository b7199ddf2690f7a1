// The spectrum section offscreen: the crossover dividers (layout, labels, which show in which
// band mode, drags and their limits, the host and undo moving them) and the spectrum view
// (its grid and the spectrum as drawn at two scales, fed by the test, and its poll).
// Through the bundle: tests/host/GuiSpectrumMacroHostTests.cpp.
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "RoutingTestRig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

constexpr int W = 734, H = 150;
constexpr juce::uint32 gridBg = 0xff191a1b, spectrumColour = 0xffa9ddb8, dividerWhite = 0xfffafdff;
// The framework's timers may fire up to a tick of its timer thread early.
constexpr double timerSlackMs = 100.0;

// Spectra handed over by the test: the new-data flag is `fresh`, the magnitudes `bins`.
struct FakeFeed : SpectrumFeed
{
    bool readNewSpectrum (const std::function<void (const float*, int)>& fn) override
    {
        ++reads;
        if (! std::exchange (fresh, false))
            return false;
        fn (bins.data(), (int) bins.size());
        return true;
    }
    float getSampleRate() const override { return rate; }
    int getFftSize() const override { return 4096; }

    // Every bin at `magnitude`, and a new spectrum announced.
    void fill (float magnitude)
    {
        std::fill (bins.begin(), bins.end(), magnitude);
        fresh = true;
    }

    std::vector<float> bins = std::vector<float> (2048, 0.0f);
    float rate = 40960.0f; // 10 Hz per bin: bin 100 is 1 kHz
    bool fresh = false;
    int reads = 0;
};

// The section at the design size inside an editor stand-in (the dividers show only inside an
// editor window), on a processor's parameters.
struct Section
{
    Section()
    {
        editor.mainPanel.addAndMakeVisible (panel);
        panel.setBounds (0, 0, W, H);
    }

    BandDivider& divider (int k) { return panel.getDivider (k); }
    std::array<bool, 3> shown() { return { divider (0).isVisible(), divider (1).isVisible(), divider (2).isVisible() }; }
    void setHost (std::initializer_list<std::pair<const char*, float>> writes)
    {
        setFromHost (p.params(), writes);
        pumpPending(); // the attachments move the hidden sliders
    }

    ProcessorRig p;
    EditorStub editor;
    AnalyzMainPanel panel { p.params() };
};

// Presses on a divider near its line and moves the mouse by (dx, dy) in steps, as a user
// drags it, then releases.
void drag (AnalyzMainPanel& panel, BandDivider& d, float dx, float dy)
{
    const juce::Point<float> start ((float) d.getX() + 25.0f, 75.0f);
    const auto eventAt = [&] (juce::Point<float> p) { return mouseEventAt (panel, p).getEventRelativeTo (&d); };
    d.mouseDown (eventAt (start));
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i)
        d.mouseDrag (eventAt (start + juce::Point<float> (dx, dy) * ((float) i / steps)));
    d.mouseUp (eventAt (start + juce::Point<float> (dx, dy)));
}

// The colour a line of `fg` covering `coverage` of a pixel over `bg` gives.
juce::uint32 blend (juce::uint32 bg, juce::uint32 fg, float coverage)
{
    return juce::Colour (bg).interpolatedWith (juce::Colour (fg), coverage).getARGB();
}

// How much of pixel [p, p + 1) a line centred on c and t thick covers.
float coverageOf (int p, float c, float t)
{
    return juce::jmax (0.0f, juce::jmin ((float) p + 1.0f, c + t / 2.0f) - juce::jmax ((float) p, c - t / 2.0f));
}

// Checks the pixels across a line (rows for a horizontal one at `along` = column, columns for
// a vertical one at `along` = row).
::testing::AssertionResult lineDrawn (const juce::Image& image, bool horizontal, float centre, float thickness,
                                      int along, juce::uint32 colour)
{
    for (int p = (int) std::floor (centre - thickness) - 1; p <= (int) std::floor (centre + thickness) + 1; ++p)
    {
        const auto expected = blend (gridBg, colour, coverageOf (p, centre, thickness));
        auto r = horizontal ? pixelIs (image, along, p, expected, 3) : pixelIs (image, p, along, expected, 3);
        if (! r)
            return r << " across the line at " << centre;
    }
    return ::testing::AssertionSuccess();
}

// The top of the drawn spectrum: the first row (in design units) holding a pixel tinted
// like the spectrum (the grid is grey), and the middle of its tinted pixels across. The
// outline's own lines along the left and bottom edges are left out.
struct Peak
{
    float y = -1.0f, x = -1.0f;
};

Peak topOfSpectrum (const juce::Image& image, float scale)
{
    for (int y = 0; y < image.getHeight(); ++y)
    {
        int n = 0;
        float sum = 0.0f;
        for (int x = 2; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getGreen() - c.getRed() > 6)
            {
                ++n;
                sum += (float) x + 0.5f;
            }
        }
        if (n > 0)
            return { (float) y / scale, sum / (float) n / scale };
    }
    return {};
}
} // namespace

//==============================================================================
TEST (SpectrumDividers, LayoutAndLabels)
{
    Section s;
    EXPECT_EQ (s.panel.getDisplay().getBounds(), R (0, 0, W, H));
    EXPECT_EQ (s.panel.getDividerWidth(), 51);
    // Each divider's middle stands at W x its value: "Z_d" 0.3333, "Z_e" 0.6666, "Z_k" 0.5.
    EXPECT_EQ (s.divider (0).getBounds(), R (219, 0, 51, H));
    EXPECT_EQ (s.divider (1).getBounds(), R (464, 0, 51, H));
    EXPECT_EQ (s.divider (2).getBounds(), R (342, 0, 51, H));
    EXPECT_EQ (s.divider (2).getLabelBox(), RF (0.0f, 66.0f, 51.0f, 18.0f));
    EXPECT_EQ (s.divider (2).getMouseCursor(), juce::MouseCursor());
    s.divider (2).mouseEnter (mouseEventAt (s.divider (2), { 25.0f, 75.0f }));
    EXPECT_EQ (s.divider (2).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    s.divider (2).mouseExit (mouseEventAt (s.divider (2), { 25.0f, 75.0f }));
    EXPECT_EQ (s.divider (2).getMouseCursor(), juce::MouseCursor());
    EXPECT_TRUE (s.divider (2).getTooltip().isNotEmpty());

    // The host sets the crossover; the divider moves and shows 20 x 1000^v Hz (single
    // precision, truncated).
    s.setHost ({ { "Z_a", 1.0f } });
    s.panel.bandChanged();
    struct Case
    {
        float value;
        const char* text;
        int x;
    };
    for (const auto& c : { Case { 0.0f, "20", -25 }, Case { 0.5f, "632", 342 }, Case { 1.0f, "19999", 709 },
                           Case { 0.25f, "112", 158 } })
    {
        SCOPED_TRACE (c.text);
        s.setHost ({ { "Z_k", c.value } });
        EXPECT_EQ (s.divider (2).getLabelText(), c.text);
        EXPECT_EQ (s.divider (2).getX(), c.x);
        EXPECT_FLOAT_EQ (s.divider (2).value, c.value);
    }

    // As drawn: the line through the middle, the box round the label, the label in black.
    s.setHost ({ { "Z_k", 0.5f } });
    for (float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        const auto image = renderComponent (s.panel, scale);
        EXPECT_TRUE (designRegionIs (image, scale, RF (367.0f, 2.0f, 1.0f, 60.0f), dividerWhite));
        EXPECT_TRUE (designRegionIs (image, scale, RF (367.0f, 86.0f, 1.0f, 60.0f), dividerWhite));
        // The box's rounded corners aside, it is white where the label leaves it.
        EXPECT_TRUE (designRegionIs (image, scale, RF (345.0f, 67.0f, 45.0f, 3.0f), dividerWhite));
        const auto labelArea = coveredPixels (RF (343.0f, 70.6f, 49.0f, 8.8f), scale);
        EXPECT_GT (countPixelsUnlike (image, labelArea, dividerWhite, 60), 20) << "label ink";
        for (auto beside : { RF (343.0f, 60.0f, 23.0f, 5.0f), RF (369.0f, 60.0f, 23.0f, 5.0f) })
            EXPECT_EQ (countPixelsUnlike (image, coveredPixels (beside, scale), gridBg, 20), 0)
                << "nothing above the box but the line";
    }
}

// The label is drawn again with every strip of the spectrum repainted beneath it: its glyphs'
// outline is flattened once per text and scale, and drawn as the framework draws it (a level
// apart at a few pixels at most), whole or in strips, wherever a window's paint shifts it by
// whole pixels.
TEST (SpectrumDividers, TheLabelIsFlattenedOncePerTextAndScale)
{
    Section s;
    s.setHost ({ { "Z_a", 1.0f }, { "Z_k", 0.5f } });
    s.panel.bandChanged();
    auto& label = const_cast<VoDrawablePath&> (s.divider (2).getLabel());
    const auto flattened = [&label] { return label.getFiller().getFlattenCount(); };

    struct Paint
    {
        const char* name;
        juce::Point<float> shift; // device pixels
        juce::RectangleList<int> clip; // empty: all of it
    };
    juce::RectangleList<int> strips;
    for (auto r : { R (330, 0, 16, 150), R (346, 60, 32, 40), R (378, 10, 16, 100), R (520, 0, 60, 150) })
        strips.add (r);
    const Paint paints[] { { "whole", {}, {} }, { "shifted", { 7.0f, -3.0f }, {} }, { "strips", {}, strips },
                           { "strips, shifted", { -2.0f, 5.0f }, strips } };
    int expected = flattened();
    for (float scale : { 1.0f, secondScale })
    {
        ++expected;
        for (const auto& paint : paints)
        {
            SCOPED_TRACE (juce::String (paint.name) + " at " + juce::String (scale));
            const auto render = [&] (bool byTheFramework)
            {
                label.frameworkFill = byTheFramework;
                juce::Image image (juce::Image::ARGB, (int) std::ceil (W * scale) + 10, (int) std::ceil (H * scale) + 10, true,
                                   juce::SoftwareImageType());
                juce::RectangleList<int> clip (image.getBounds());
                if (! paint.clip.isEmpty())
                {
                    clip.clear();
                    for (auto r : paint.clip)
                        clip.add ((r.toFloat() * scale).getSmallestIntegerContainer() + paint.shift.toInt());
                }
                juce::LowLevelGraphicsSoftwareRenderer context (image, {}, clip);
                juce::Graphics g (context);
                g.addTransform (juce::AffineTransform::scale (scale).translated (paint.shift));
                s.panel.paintEntireComponent (g, true);
                label.frameworkFill = false;
                return image;
            };
            const auto ours = render (false), theirs = render (true);
            int differing = 0, worst = 0;
            for (int y = 0; y < ours.getHeight(); ++y)
                for (int x = 0; x < ours.getWidth(); ++x)
                    if (const auto a = argbAt (ours, x, y), b = argbAt (theirs, x, y); a != b)
                    {
                        ++differing;
                        for (int shift = 0; shift < 32; shift += 8)
                            worst = juce::jmax (worst, std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)));
                    }
            EXPECT_LE (worst, 1) << differing << " pixels differ";
            EXPECT_LE (differing, 10);
            EXPECT_GT (countPixelsUnlike (ours, coveredPixels (RF (343.0f, 70.6f, 49.0f, 8.8f), scale) + paint.shift.toInt(),
                                          dividerWhite, 60),
                       20)
                << "label ink";
            EXPECT_EQ (flattened(), expected);
        }
    }

    // A new text is flattened anew.
    s.setHost ({ { "Z_k", 0.75f } });
    renderComponent (s.panel, secondScale);
    renderComponent (s.panel, secondScale);
    EXPECT_EQ (flattened(), expected + 1);
}

// Which dividers show: two for three bands, one for two, none for one band, outside an
// editor window or while the section is disabled (Master Power off).
TEST (SpectrumDividers, TheBandModeDecidesWhichShow)
{
    Section s;
    EXPECT_EQ (s.shown(), (std::array<bool, 3> { false, false, false })) << "hidden until the mode is known";

    struct Case
    {
        float mode;
        std::array<bool, 3> shown;
    };
    for (const auto& c : { Case { 2.0f, { true, true, false } }, Case { 1.0f, { false, false, true } },
                           Case { 0.0f, { false, false, false } }, Case { 2.0f, { true, true, false } } })
    {
        s.setHost ({ { "Z_a", c.mode } });
        s.panel.bandChanged();
        EXPECT_EQ (s.shown(), c.shown) << "mode " << c.mode;
    }

    s.panel.setEnabled (false);
    EXPECT_EQ (s.shown(), (std::array<bool, 3> { false, false, false })) << "disabled";
    s.panel.bandChanged();
    EXPECT_EQ (s.shown(), (std::array<bool, 3> { false, false, false })) << "a mode change while disabled";
    s.editor.setEnabled (true);
    s.panel.setEnabled (true);
    EXPECT_EQ (s.shown(), (std::array<bool, 3> { true, true, false })) << "enabled again";

    s.editor.mainPanel.removeChildComponent (&s.panel);
    s.panel.bandChanged();
    EXPECT_EQ (s.shown(), (std::array<bool, 3> { false, false, false })) << "outside an editor window";
}

// The first call that shows the dividers comes two seconds after the section is built.
TEST (SpectrumDividers, ShowTwoSecondsAfterTheSectionIsBuilt)
{
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    Section s;
    ASSERT_TRUE (pumpUntil ([&] { return s.divider (0).isVisible(); }, 6000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - t0, 2000.0 - timerSlackMs);
    EXPECT_EQ (s.shown(), (std::array<bool, 3> { true, true, false })); // three bands by default
}

// Drags move a divider along the row only, and stop it 4 units from its neighbour and at
// the right end; the value is the divider's middle over the width.
TEST (SpectrumDividers, DragsStopAtTheNeighbourAndTheEnd)
{
    struct Case
    {
        const char* what;
        int divider;
        float dx, dy;
        int expectedX;        // the divider's left edge after the drag, -1: not checked
        const char* param;    // and its parameter's value, when given
        float expectedValue;
    };
    const float dw = 51.0f;
    for (const auto& c : {
             Case { "0 to the right stops 4 left of 1", 0, 600.0f, 0.0f, 464 - 51 - 4, "Z_d", (409.0f + 25.5f) / W },
             Case { "1 to the left stops 4 right of 0", 1, -600.0f, 0.0f, 219 + 51 + 4, "Z_e", (274.0f + 25.5f) / W },
             Case { "two-band divider to the right end", 2, 900.0f, 0.0f, W - 4 - 51, "Z_k", (W - 4 - 0.5f * dw) / W },
             Case { "1 to the right end", 1, 900.0f, 0.0f, W - 51, "Z_e", (W - 0.5f * dw) / W },
             Case { "two-band divider to the left end", 2, -900.0f, 0.0f, 0, "Z_k", 0.5f * dw / W },
             Case { "a slanted drag moves along the row only", 2, 100.0f, 70.0f, 442, "Z_k", 467.5f / W },
         })
    {
        SCOPED_TRACE (c.what);
        Section s;
        s.setHost ({ { "Z_a", c.divider == 2 ? 1.0f : 2.0f } });
        s.panel.bandChanged();
        auto& d = s.divider (c.divider);
        drag (s.panel, d, c.dx, c.dy);
        EXPECT_EQ (d.getBounds(), R (c.expectedX, 0, 51, H));
        EXPECT_NEAR (s.p.raw (c.param), c.expectedValue, 1.0e-5f);
        EXPECT_FLOAT_EQ (d.value, c.expectedValue);
        EXPECT_EQ (d.getLabelText(), BandDivider::frequencyText (c.expectedValue));
    }
}

// Crossovers at an end of the range or out of order (a host may set "Z_d" above "Z_e") leave
// a divider no room between its neighbour and the edge: its range never closes below
// nothing, and a drag puts the crossovers back in order.
TEST (SpectrumDividers, CrossoversWithoutRoomDragIntoOrder)
{
    struct Case
    {
        float low, mid;
        int divider;
        float dx;
    };
    for (const auto& c : { Case { 0.8f, 0.2f, 0, 10.0f }, Case { 0.8f, 0.2f, 1, -10.0f }, Case { 0.8f, 0.2f, 0, 400.0f },
                           Case { 0.97f, 0.99f, 1, 60.0f }, Case { 0.97f, 0.99f, 1, -60.0f },
                           Case { 0.01f, 0.03f, 0, 10.0f }, Case { 0.01f, 0.03f, 0, -10.0f } })
    {
        SCOPED_TRACE (juce::String (c.low) + " / " + juce::String (c.mid) + ", divider " + juce::String (c.divider)
                      + " by " + juce::String (c.dx));
        Section s;
        s.setHost ({ { "Z_a", 2.0f }, { "Z_d", c.low }, { "Z_e", c.mid } });
        s.panel.bandChanged();
        drag (s.panel, s.divider (c.divider), c.dx, 0.0f);
        EXPECT_GE (s.divider (c.divider).constrainer.limits.getWidth(), 0);
        EXPECT_LT (s.p.raw ("Z_d"), s.p.raw ("Z_e"));
        EXPECT_LE (s.divider (0).getRight() + AnalyzMainPanel::dividerGap, s.divider (1).getX());
    }
}

// A drag is one undoable change of the parameter; the undo moves the divider back, and a
// layout afterwards keeps it there.
TEST (SpectrumDividers, UndoAndTheHostMoveTheDivider)
{
    Section s;
    s.setHost ({ { "Z_a", 1.0f } });
    s.panel.bandChanged();
    auto& d = s.divider (2);
    auto& undo = s.p.undo();
    undo.clearUndoHistory();
    undo.beginNewTransaction();
    drag (s.panel, d, 100.0f, 0.0f);
    const float dragged = s.p.raw ("Z_k");
    EXPECT_NEAR (dragged, 467.5f / W, 1.0e-5f);
    // The parameter state takes the value into its tree (and the history) on its own timer.
    ASSERT_TRUE (pumpUntil ([&] { return undo.canUndo(); }, 3000));

    undo.undo();
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (s.p.raw ("Z_k") - 0.5f) < 1.0e-6f; }, 3000));
    pumpPending();
    s.panel.undoRedoRefresh();
    EXPECT_EQ (d.getX(), 342);
    EXPECT_EQ (d.getLabelText(), "632");
    s.panel.resized();
    EXPECT_EQ (d.getX(), 342);
    EXPECT_FLOAT_EQ (s.p.raw ("Z_k"), 0.5f);

    // Host automation while the editor is open.
    s.setHost ({ { "Z_k", 0.75f } });
    EXPECT_EQ (d.getX(), 525);
    EXPECT_EQ (d.getLabelText(), BandDivider::frequencyText (0.75f));
}

//==============================================================================
namespace
{
// The view alone at the design size, fed by the test, its grid at a given display scale.
struct View
{
    explicit View (double displayScale = 1.0)
    {
        display.feed = &feed;
        display.displayScale = [displayScale] { return displayScale; };
        display.setSize (W, H);
        display.setVisible (true);
    }

    // Hands the view a spectrum now, as its poll would.
    void show (float magnitude)
    {
        feed.fill (magnitude);
        display.refresh();
    }

    ProcessorRig p;
    ScopedEditorLookAndFeel laf;
    FakeFeed feed;
    AnalyzDispPanel display { p.params() };
};

using PF = juce::Point<float>;

// The bins' points as the view places them on its grid (bin 0 on the left edge).
std::vector<PF> binPoints (const FakeFeed& feed)
{
    std::vector<PF> points;
    const float binHz = feed.rate / (float) feed.getFftSize();
    for (size_t i = 0; i < feed.bins.size(); ++i)
    {
        const float f = (float) i * binHz;
        points.emplace_back (f > 0.01f ? AnalyzDispPanel::xForFrequency (f, W) : 0.0f,
                             AnalyzDispPanel::yForMagnitude (feed.bins[i], H));
    }
    return points;
}

// The drawn outline's points along the spectrum: its start once, the corners it closes with
// along the right, bottom and left edges left out.
std::vector<PF> outlinePoints (const AnalyzDispPanel& display)
{
    std::vector<PF> points;
    for (juce::Path::Iterator it (display.getSpectrumFill().getPath()); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);
    points.resize (points.size() >= 3 ? points.size() - 3 : 0);
    return points;
}

// The view's drawables given the outline through every bin, stroked and closed as the view's.
void drawEveryBin (AnalyzDispPanel& display, const std::vector<PF>& bins)
{
    juce::Path every;
    every.startNewSubPath (bins.front());
    for (auto p : bins)
        every.lineTo (p);
    every.lineTo ((float) W, (float) H);
    every.lineTo (0.0f, (float) H);
    every.lineTo (0.0f, 0.0f);
    juce::Path stroke;
    juce::PathStrokeType (AnalyzDispPanel::lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroke, every);
    every.closeSubPath();
    const_cast<VoDrawablePath&> (display.getSpectrumFill()).setPath (every);
    const_cast<VoDrawablePath&> (display.getSpectrumLine()).setPath (stroke);
}

// The merged outline against the bins' points at a scale, the view's left edge `shift` of a
// pixel into the device's column 0: it holds only bins, in bin order, and of every column of
// the view the bins in it reach, its first, highest, lowest and last bin.
::testing::AssertionResult holdsEveryColumnsExtremes (const std::vector<PF>& outline, const std::vector<PF>& bins,
                                                     float scale, float shift = 0.0f)
{
    std::vector<size_t> held; // the bins the outline holds, in its order
    size_t next = 0;
    for (auto p : outline)
    {
        while (next < bins.size() && bins[next] != p)
            ++next;
        if (next == bins.size())
            return ::testing::AssertionFailure() << "the outline's point " << p.toString() << " (after bin "
                                                 << (held.empty() ? -1 : (int) held.back())
                                                 << ") is no bin's, or out of bin order";
        held.push_back (next++);
    }

    const auto isHeld = [&held] (size_t i) { return std::binary_search (held.begin(), held.end(), i); };
    const auto columnOf = [scale, shift] (float x) { return (int) std::floor (x * scale + shift); };
    const int columns = (int) std::ceil ((float) W * scale + shift);
    size_t i = 0;
    const auto beforeTheCut = [&bins] (size_t k) { return bins[k].x <= (float) W + AnalyzDispPanel::outlineMargin; };
    while (i < bins.size() && beforeTheCut (i))
    {
        // The run of bins in one column.
        const int column = columnOf (bins[i].x);
        size_t end = i + 1;
        while (end < bins.size() && beforeTheCut (end) && columnOf (bins[end].x) == column)
            ++end;
        if (column >= 0 && column < columns)
        {
            float top = bins[i].y, bottom = bins[i].y;
            for (size_t k = i; k < end; ++k)
            {
                top = juce::jmin (top, bins[k].y);
                bottom = juce::jmax (bottom, bins[k].y);
            }
            bool topHeld = false, bottomHeld = false;
            for (size_t k = i; k < end; ++k)
                if (isHeld (k))
                {
                    topHeld = topHeld || bins[k].y == top;
                    bottomHeld = bottomHeld || bins[k].y == bottom;
                }
            if (! (topHeld && bottomHeld && isHeld (i) && isHeld (end - 1)))
                return ::testing::AssertionFailure()
                       << "column " << column << " (bins " << i << " to " << end - 1 << "): highest held " << topHeld
                       << ", lowest held " << bottomHeld << ", first held " << isHeld (i) << ", last held "
                       << isHeld (end - 1);
        }
        i = end;
    }
    return ::testing::AssertionSuccess() << held.size() << " of " << bins.size() << " bins";
}

// Two pictures of the spectrum, with the merged outline and with the outline through every bin:
// they differ by more than a level only at pixels along the line (within its reach of the rows
// the bins span in that column or the two beside it, in the device's pixels), and there by at
// most `levels`; `columns` gets the first and last column that differ at all. (In a column of
// many bins the zigzag through each of them covers the line's pixels more densely than the
// merged line does: with noise, by up to some 150 levels.)
::testing::AssertionResult differOnlyAlongTheLine (const juce::Image& merged, const juce::Image& every,
                                                   const std::vector<PF>& bins, float scale, int levels, float shift = 0.0f,
                                                   juce::Range<int>* columns = nullptr)
{
    std::vector<PF> device;
    for (auto p : bins)
        device.push_back (p * scale + PF (shift, 0.0f));
    const auto reach = AnalyzDispPanel::reachOf (device, every.getWidth());
    const float margin = AnalyzDispPanel::lineReach * scale;
    int worst = 0, count = 0;
    juce::Range<int> differing;
    for (int y = 0; y < every.getHeight(); ++y)
        for (int x = 0; x < every.getWidth(); ++x)
        {
            const auto a = argbAt (merged, x, y), b = argbAt (every, x, y);
            if (a == b)
                continue;
            differing = count++ == 0 ? juce::Range<int> (x, x + 1) : differing.getUnionWith (juce::Range<int> (x, x + 1));
            int d = 0;
            for (int channel = 0; channel < 32; channel += 8)
                d = juce::jmax (d, std::abs ((int) ((a >> channel) & 0xff) - (int) ((b >> channel) & 0xff)));
            worst = juce::jmax (worst, d);
            bool alongTheLine = false;
            for (int c = juce::jmax (0, x - 2); c <= juce::jmin (every.getWidth() - 1, x + 2); ++c)
                alongTheLine = alongTheLine
                               || ((float) y + 1.0f >= reach[(size_t) c].top - margin
                                   && (float) y <= reach[(size_t) c].bottom + margin);
            if (! alongTheLine && d > 1)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") away from the line differs: "
                                                     << hexArgb (a) << " against " << hexArgb (b);
        }
    if (columns != nullptr)
        *columns = differing;
    if (worst > levels)
        return ::testing::AssertionFailure() << count << " pixels differ, by up to " << worst << " levels";
    return ::testing::AssertionSuccess() << count << " pixels differ, by up to " << worst << " levels";
}
} // namespace

// The grid at the scale the view is drawn at: rows every 10 dB with a brighter middle, columns
// at the frequencies of each decade with brighter 100 Hz, 1 kHz and 10 kHz lines and their
// labels, and the outline; pixel for pixel at 1x and at 1.5x on a display of that scale, and
// in an editor shown at 0.7 or 1.25 of its size on a display of 1x at a shift of part of a
// pixel, where the grid is drawn at that scale and shift (not an image of the display's scale
// resampled, which smears the thin lines over the pixels beside them).
TEST (SpectrumView, GridAtTheScaleItIsDrawnAt)
{
    struct Case
    {
        float displayScale, scale;
        juce::Point<float> shift; // where the view's origin lands, in device pixels
    };
    for (const auto& c : { Case { 1.0f, 1.0f, {} }, Case { secondScale, secondScale, {} }, Case { 1.0f, 0.7f, { 3.3f, 2.45f } },
                           Case { 1.0f, 1.25f, { 5.6f, 1.2f } } })
    {
        SCOPED_TRACE (juce::String (c.scale) + " on a display of " + juce::String (c.displayScale));
        View v (c.displayScale);
        const auto& grid = v.display.getGridImage();
        EXPECT_EQ (grid.getWidth(), juce::roundToInt (W * c.displayScale));
        EXPECT_EQ (grid.getHeight(), juce::roundToInt (H * c.displayScale));
        EXPECT_FLOAT_EQ (v.display.getInvScale(), 1.0f / c.displayScale);

        const float scale = c.scale, ox = c.shift.x, oy = c.shift.y;
        juce::Image image (juce::Image::ARGB, (int) std::ceil (W * scale + ox) + 2, (int) std::ceil (H * scale + oy) + 2, true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale).translated (ox, oy));
            v.display.paintEntireComponent (g, true);
        }
        keepRenderForInspection (image, scale);
        const float w = W * scale, h = H * scale;
        const int freeRow = juce::roundToInt (oy + 10.0f * scale), freeColumn = juce::roundToInt (ox + 8.0f * scale);
        EXPECT_TRUE (pixelIs (image, freeColumn, freeRow, gridBg));
        if (c.shift.isOrigin())
        {
            EXPECT_TRUE (pixelIs (image, 0, (int) (h / 3.0f), AnalyzDispPanel::outlineColour));
            EXPECT_TRUE (pixelIs (image, (int) w - 1, (int) (h / 3.0f), AnalyzDispPanel::outlineColour));
            EXPECT_TRUE (pixelIs (image, (int) (w / 3.0f), 0, AnalyzDispPanel::outlineColour));
            EXPECT_TRUE (pixelIs (image, (int) (w / 3.0f), (int) h - 1, AnalyzDispPanel::outlineColour));
        }
        else
        {
            // The outline a pixel thick inside the shifted edges, over the pixels it partly covers.
            for (int p : { (int) ox, (int) ox + 1 })
                EXPECT_TRUE (pixelIs (image, p, (int) (oy + h / 3.0f), blend (gridBg, AnalyzDispPanel::outlineColour, coverageOf (p, ox + 0.5f, 1.0f)), 3));
            for (int p : { (int) oy, (int) oy + 1 }) // (between the 400 and 500 Hz lines)
                EXPECT_TRUE (pixelIs (image, (int) (ox + 0.45f * w), p, blend (gridBg, AnalyzDispPanel::outlineColour, coverageOf (p, oy + 0.5f, 1.0f)), 3));
        }

        for (int k : { 1, 2, 3, 5, 6, 7 })
            EXPECT_TRUE (lineDrawn (image, true, oy + k * h / 8.0f, 0.4f * scale, freeColumn, AnalyzDispPanel::rowColour)) << k;
        EXPECT_TRUE (lineDrawn (image, true, oy + h / 2.0f, 0.65f * scale, freeColumn, AnalyzDispPanel::middleColour));
        for (float f : { 30.0f, 90.0f, 200.0f, 900.0f, 2000.0f, 9000.0f })
            EXPECT_TRUE (lineDrawn (image, false, ox + AnalyzDispPanel::xForFrequency (f, w), 0.3f * scale, freeRow,
                                    AnalyzDispPanel::columnColour))
                << f << " Hz";
        for (int i = 0; i < 3; ++i)
        {
            const float x = AnalyzDispPanel::decadePositions[i] * w;
            EXPECT_NEAR (AnalyzDispPanel::xForFrequency (std::pow (10.0f, 2.0f + (float) i), w), x, 0.01f);
            EXPECT_TRUE (lineDrawn (image, false, ox + x, 0.6f * scale, freeRow, AnalyzDispPanel::decadeColour)) << i;
            // The label stands right of its line near the bottom, in its grey at the glyphs' cores.
            const R label (juce::roundToInt (ox + x + 2.0f * scale), juce::roundToInt (oy + 0.86f * h),
                           juce::roundToInt (0.06f * w), juce::roundToInt (0.13f * h));
            // (Below 1x the glyphs' stems are thinner than a pixel: their cores fall short of it.)
            EXPECT_NEAR (brightestGreen (image, label), scale < 1.0f ? 0x68 : 0x70, scale < 1.0f ? 10 : 2) << AnalyzDispPanel::decadeLabels[i];
            EXPECT_GT (countPixelsUnlike (image, label, gridBg, 8), 10) << AnalyzDispPanel::decadeLabels[i];
        }
        EXPECT_EQ (countPixelsUnlike (image, coveredPixels (RF (420.0f, 115.0f, 30.0f, 12.0f), scale).translated ((int) ox, (int) oy),
                                      gridBg, 0),
                   0)
            << "no label above the bottom row";
    }
}

// A window painting parts of itself moves the view's origin by whole pixels, and rounding can
// carry its fraction across a pixel's edge: the grid made for the first paint serves them all,
// and every pixel the view touches is covered (by the grid, or the background under it where
// the copy, a pixel over, leaves one out).
TEST (SpectrumView, TheGridServesPaintsMovedByWholePixels)
{
    constexpr juce::uint32 magenta = 0xffff00ff;
    View v (1.0);
    const juce::ImagePixelData* made = nullptr;
    for (const auto origin : { juce::Point<float> (3.0001f, 2.0f), { 2.9999f, 2.0f }, { 12.0001f, 7.9999f }, { 1.9999f, 4.0f } })
    {
        SCOPED_TRACE (origin.toString());
        juce::Image image (juce::Image::ARGB, (int) (W * 0.7f) + 16, (int) (H * 0.7f) + 16, false);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (magenta));
            g.addTransform (juce::AffineTransform::scale (0.7f).translated (origin));
            v.display.paintEntireComponent (g, false);
        }
        if (made == nullptr)
            made = v.display.getGridImage().getPixelData();
        EXPECT_EQ (v.display.getGridImage().getPixelData(), made);
        const auto touched = R::leftTopRightBottom ((int) std::floor (origin.x), (int) std::floor (origin.y),
                                                    (int) std::ceil (origin.x + W * 0.7f), (int) std::ceil (origin.y + H * 0.7f));
        int showing = 0;
        for (int y = touched.getY(); y < touched.getBottom(); ++y)
            for (int x = touched.getX(); x < touched.getRight(); ++x)
                showing += image.getPixelAt (x, y).getARGB() == magenta;
        EXPECT_EQ (showing, 0);
        EXPECT_TRUE (pixelIs (image, touched.getX() + 20, touched.getY() + 8, gridBg));
    }
}

// Whatever lay under the view does not show through: the grid image covers every pixel the
// view touches (the background under it is left out), whether the display's scale or an
// editor's is 1 or 1.5; under a half-transparent colour left by a parent the background is
// painted under the grid as ever.
TEST (SpectrumView, NothingUnderTheViewShowsThrough)
{
    constexpr juce::uint32 magenta = 0xffff00ff;
    struct Case
    {
        const char* name;
        float displayScale, contextScale, colourAlpha;
    };
    for (const auto& c : { Case { "1x", 1.0f, 1.0f, 1.0f }, Case { "1x under a half-transparent colour", 1.0f, 1.0f, 0.5f },
                           Case { "1.5x", secondScale, secondScale, 1.0f },
                           Case { "1x image in a 1.5x context", 1.0f, secondScale, 1.0f } })
    {
        SCOPED_TRACE (c.name);
        View v (c.displayScale);
        v.show (0.01f);
        const auto paintOver = [&] (juce::uint32 under)
        {
            juce::Image image (juce::Image::RGB, 2 * W + 10, 2 * H + 10, false);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (under));
            g.setOrigin (3, 2);
            g.addTransform (juce::AffineTransform::scale (c.contextScale));
            g.setColour (juce::Colours::black.withAlpha (c.colourAlpha));
            v.display.paintEntireComponent (g, false);
            return image;
        };
        const auto onMagenta = paintOver (magenta), onBlack = paintOver (0xff000000);
        // The view's whole pixels (its edges at 1.5x are partly covered pixels).
        const auto area = R (3, 2, (int) (W * c.contextScale), (int) (H * c.contextScale));
        int differing = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                differing += onMagenta.getPixelAt (x, y) != onBlack.getPixelAt (x, y);
        EXPECT_EQ (differing, 0);
    }
}

// The spectrum on the grid's axis: a bin of 1 kHz peaks on the 1K line, a magnitude of 1 on
// the top edge, -40 dB at mid height, 0 and anything below -80 dB on the bottom; the fill is
// the spectrum colour at 0.24 over the grid, the line is drawn over it.
TEST (SpectrumView, SpectrumOnTheGridsAxis)
{
    for (float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        View v;
        struct Case
        {
            float peak, floor;
            float top; // the top of the drawn spectrum, design units
        };
        for (const auto& c : { Case { 1.0f, 1.0e-5f, 0.0f }, Case { 0.01f, 0.0f, 75.0f }, Case { 0.001f, 1.0e-4f, 112.5f } })
        {
            SCOPED_TRACE (c.peak);
            v.feed.fill (c.floor);
            v.feed.bins[100] = c.peak; // 1 kHz
            v.display.refresh();
            const auto image = renderComponent (v.display, scale);
            const auto top = topOfSpectrum (image, scale);
            EXPECT_NEAR (top.y, c.top, 1.0f);
            EXPECT_NEAR (top.x, AnalyzDispPanel::decadePositions[1] * W, 1.0f) << "on the 1K line";
        }

        // Silence and anything below -80 dB: the outline lies on the bottom edge; nothing above.
        for (float m : { 0.0f, 1.0e-5f, 9.9e-5f })
        {
            v.show (m);
            const auto image = renderComponent (v.display, scale);
            EXPECT_GT (topOfSpectrum (image, scale).y, H - 2.0f) << m;
        }

        // A flat -34 dB (at y 63.7): filled below (between grid lines), bare above, the line
        // thinner than a pixel and brighter than the fill on its row.
        v.show (0.02f);
        const auto image = renderComponent (v.display, scale);
        const auto filled = blend (gridBg, spectrumColour, AnalyzDispPanel::fillAlpha);
        EXPECT_TRUE (designRegionIs (image, scale, RF (5.0f, 95.0f, 30.0f, 15.0f), filled, 2));
        EXPECT_TRUE (designRegionIs (image, scale, RF (5.0f, 40.0f, 30.0f, 15.0f), gridBg));
        const float lineY = AnalyzDispPanel::yForMagnitude (0.02f, H) * scale;
        EXPECT_NEAR (lineY / scale, 63.7f, 0.1f);
        const int column = juce::roundToInt (20.0f * scale);
        EXPECT_GT (juce::Colour (argbAt (image, column, (int) lineY)).getGreen(), juce::Colour (filled).getGreen() + 20);
        EXPECT_TRUE (pixelIs (image, column, (int) lineY - 1, gridBg));
        // A tone alone: nothing filled beside it.
        v.feed.fill (0.0f);
        v.feed.bins[100] = 1.0f;
        v.display.refresh();
        const auto tone = renderComponent (v.display, scale);
        EXPECT_TRUE (designRegionIs (tone, scale, RF (5.0f, 95.0f, 30.0f, 15.0f), gridBg));
        EXPECT_TRUE (designRegionIs (tone, scale, RF (495.0f, 95.0f, 30.0f, 15.0f), gridBg));
    }
}

// The poll starts a second after the view is built and runs every 33 ms while the view is
// shown; it redraws only when the analyser averaged a new spectrum.
TEST (SpectrumView, PollsFromOneSecondAndRedrawsOnlyNewSpectra)
{
    // Not with the messages already queued, but on its timers (how late is not timed: on a
    // busy machine the timers fire early by as long as the message thread was held).
    View v;
    pumpPending();
    EXPECT_EQ (v.feed.reads, 0);
    ASSERT_TRUE (pumpUntil ([&] { return v.feed.reads > 0; }, 5000));
    ASSERT_TRUE (pumpUntil ([&] { return v.feed.reads >= 7; }, 5000));

    v.feed.fill (0.01f);
    ASSERT_TRUE (pumpUntil ([&] { return ! v.feed.fresh; }, 2000));
    const auto drawn = renderComponent (v.display);
    EXPECT_NEAR (topOfSpectrum (drawn, 1.0f).y, 75.0f, 1.0f);

    // New magnitudes without the flag: the drawing stays.
    std::fill (v.feed.bins.begin(), v.feed.bins.end(), 1.0f);
    const int reads = v.feed.reads;
    ASSERT_TRUE (pumpUntil ([&] { return v.feed.reads >= reads + 5; }, 3000));
    const auto kept = renderComponent (v.display);
    EXPECT_EQ (countPixelsUnlike (kept, kept.getBounds(), 0, 0), countPixelsUnlike (drawn, drawn.getBounds(), 0, 0));
    for (int y = 0; y < H; y += 3)
        for (int x = 0; x < W; x += 3)
            ASSERT_EQ (argbAt (kept, x, y), argbAt (drawn, x, y)) << x << ", " << y;

    // Hidden (a full-size editor over the section), the poll stops; shown again, it resumes.
    AnalyzMainPanel section (v.p.params());
    section.setVisible (true);
    section.getDisplay().feed = &v.feed;
    ASSERT_TRUE (pumpUntil ([&] { return section.getDisplay().isPolling(); }, 5000));
    section.setVisible (false);
    EXPECT_FALSE (section.getDisplay().isPolling());
    section.setVisible (true);
    EXPECT_TRUE (section.getDisplay().isPolling());
}

// In silence the analyser keeps announcing spectra that all lie below the floor: the outline
// is the same, and it is not drawn again.
TEST (SpectrumView, AnUnchangedSpectrumIsNotRedrawn)
{
    View v;
    v.show (0.5f);
    int repaints = 0;
    v.display.repaintArea = [&repaints] (juce::Rectangle<int>) { ++repaints; };
    v.show (1.0e-5f); // -100 dB: on the floor
    const int floor = repaints;
    EXPECT_GT (floor, 0);
    for (float quieter : { 1.0e-5f, 1.0e-6f, 0.0f })
        v.show (quieter);
    EXPECT_EQ (repaints, floor);
    v.show (0.01f);
    EXPECT_GT (repaints, floor);

    // The same magnitudes on a view of another size: the outline is built for the new size.
    const int before = repaints;
    v.display.setSize (W / 2, H);
    v.show (0.01f);
    EXPECT_GT (repaints, before);
    EXPECT_NEAR (v.display.getSpectrumFill().getPath().getBounds().getRight(), AnalyzDispPanel::xForFrequency (20480.0f, W / 2), 2.0f);
}

// A spectrum that moves is drawn again only in strips around where it was and where it is now;
// those strips drawn over the last picture (as a window draws what was asked, in its pixels)
// give the picture drawn whole, pixel for pixel, at both scales: noise-like spectra moving a
// little, a tone rising out of them, a fall to the floor and back.
TEST (SpectrumView, OnlyWhereTheSpectrumMovedIsDrawnAgainAsTheWholeDrawsIt)
{
    juce::Random random (61);
    for (float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        View v (scale);
        std::vector<juce::Rectangle<int>> asked;
        v.display.repaintArea = [&asked] (juce::Rectangle<int> r) { asked.push_back (r); };
        std::vector<float> shape (v.feed.bins.size());
        for (size_t i = 0; i < shape.size(); ++i)
            shape[i] = 0.05f / std::sqrt ((float) i + 1.0f);

        auto picture = renderComponent (v.display, scale);
        for (int frame = 0; frame < 14; ++frame)
        {
            SCOPED_TRACE (frame);
            for (size_t i = 0; i < shape.size(); ++i)
                v.feed.bins[i] = frame == 11 ? 0.0f : shape[i] * (0.8f + 0.4f * random.nextFloat());
            if (frame >= 8 && frame < 11)
                v.feed.bins[300] = 0.5f;
            v.feed.fresh = true;
            asked.clear();
            v.display.refresh();
            ASSERT_FALSE (asked.empty());

            juce::RectangleList<int> device;
            juce::int64 askedArea = 0;
            for (auto r : asked)
            {
                device.add ((r.toFloat() * scale).getSmallestIntegerContainer());
                askedArea += (juce::int64) r.getWidth() * r.getHeight();
            }
            {
                juce::LowLevelGraphicsSoftwareRenderer context (picture, {}, device);
                juce::Graphics g (context);
                g.addTransform (juce::AffineTransform::scale (scale));
                v.display.paintEntireComponent (g, true);
            }
            const auto whole = renderComponent (v.display, scale);
            int differing = 0;
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    differing += argbAt (picture, x, y) != argbAt (whole, x, y);
            EXPECT_EQ (differing, 0);
            if (frame > 0 && frame < 8)
                EXPECT_LT (askedArea, (juce::int64) W * H / 2) << "a spectrum moving a little is drawn again whole";
        }
    }
}

// At 48 kHz a seventh of the bins lie right of the grid's 20480 Hz edge: the outline leaves
// them out, and is drawn pixel for pixel as the outline through every bin is, at both scales;
// the view's own fill draws what the framework's fill draws.
TEST (SpectrumView, BinsOutOfSightAreLeftOutAndTheSpectrumDrawsAsEveryBinDrawsIt)
{
    juce::Random random (47);
    for (float rate : { 40960.0f, 48000.0f })
        for (float scale : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, scale " + juce::String (scale));
            View v (scale);
            v.feed.rate = rate;
            for (size_t i = 0; i < v.feed.bins.size(); ++i)
                v.feed.bins[i] = random.nextFloat() * 0.3f / std::sqrt ((float) i + 1.0f);
            v.feed.fresh = true;
            v.display.refresh();
            const auto drawn = renderComponent (v.display, scale);
            auto& fill = const_cast<VoDrawablePath&> (v.display.getSpectrumFill());
            auto& line = const_cast<VoDrawablePath&> (v.display.getSpectrumLine());
            fill.frameworkFill = line.frameworkFill = true;
            const auto byTheFramework = renderComponent (v.display, scale);
            EXPECT_TRUE (fill.frameworkFill && line.frameworkFill);
            int differing = 0;
            for (int y = 0; y < drawn.getHeight(); ++y)
                for (int x = 0; x < drawn.getWidth(); ++x)
                    differing += argbAt (drawn, x, y) != argbAt (byTheFramework, x, y);
            EXPECT_EQ (differing, 0) << "the view's fill against the framework's";

            int lines = 0;
            for (juce::Path::Iterator it (v.display.getSpectrumFill().getPath()); it.next();)
                lines += it.elementType == juce::Path::Iterator::lineTo ? 1 : 0;
            if (rate > 40960.0f)
                EXPECT_LT (lines, (int) v.feed.bins.size() - 200) << "the bins out of sight are drawn";

            // The outline through every bin, drawn by the same drawables: the merged outline
            // draws the same picture but for pixels along the line where bins were merged.
            drawEveryBin (v.display, binPoints (v.feed));
            const auto reference = renderComponent (v.display, scale);
            EXPECT_TRUE (differOnlyAlongTheLine (drawn, reference, binPoints (v.feed), scale, 255));
        }
}

// Above 1 kHz several bins fall into one pixel column of the device: the outline keeps of each
// column's bins the first, the highest, the lowest and the last, for the columns it is drawn
// on (at 1.5x and at a shift of part of a pixel, those of the paint, the view built for a
// display of 1x), so it reaches every peak and trough the outline through every bin reaches,
// and the two pictures differ only along the line. Frames: noise, a tone on a column's first
// or last bin, a tone between two bins, silence, and noise in the top decade alone.
TEST (SpectrumView, TheOutlineKeepsEveryColumnsPeaksAndTroughs)
{
    // The first bin of the column 10 kHz falls into and the one after it, at a scale and shift.
    const auto columnAt10k = [] (const std::vector<PF>& bins, float scale, float shift)
    {
        const auto columnOf = [&] (size_t i) { return (int) std::floor (bins[i].x * scale + shift); };
        size_t first = 0;
        while (bins[first].x < AnalyzDispPanel::decadePositions[2] * W)
            ++first;
        while (columnOf (first - 1) == columnOf (first))
            --first;
        size_t end = first;
        while (columnOf (end) == columnOf (first))
            ++end;
        return std::pair<size_t, size_t> (first, end);
    };
    struct Frame
    {
        const char* name;
        std::function<void (std::vector<float>&, std::pair<size_t, size_t> column)> fill;
        bool merges;     // most bins left out
        int levels;      // the most a pixel along the line differs from the outline through every bin
        bool nearColumn; // and pixels differ only in and beside the column at 10 kHz
    };
    juce::Random random (83);
    const auto noise = [&random] (std::vector<float>& bins, size_t from)
    {
        for (size_t i = from; i < bins.size(); ++i)
            bins[i] = random.nextFloat() * 0.3f / std::sqrt ((float) i + 1.0f);
    };
    const Frame frames[] {
        { "noise", [&] (auto& bins, auto) { noise (bins, 0); }, true, 255, false },
        { "a tone on a column's first bin", [] (auto& bins, auto column) { bins[column.first] = 0.5f; }, false, 1, true },
        // (The line rises from the column's first bin instead of its last but one.)
        { "a tone on a column's last bin", [] (auto& bins, auto column) { bins[column.second - 1] = 0.5f; }, false, 255, true },
        { "a tone between two bins, across a column's edge", [] (auto& bins, auto column)
          { bins[column.second - 1] = bins[column.second] = 0.35f; }, false, 255, true },
        { "silence", [] (auto&, auto) {}, false, 0, false },
        { "noise in the top decade", [&] (auto& bins, auto) { noise (bins, 2000 * 4096 / 48000); }, true, 255, false },
    };
    struct Placing
    {
        float scale, shift;
    };
    for (const auto placing : { Placing { 1.0f, 0.0f }, Placing { secondScale, 0.0f }, Placing { secondScale, 0.4f } })
        for (const auto& frame : frames)
        {
            SCOPED_TRACE (juce::String (frame.name) + " at " + juce::String (placing.scale) + "x, shifted "
                          + juce::String (placing.shift));
            View v;
            v.feed.rate = 48000.0f;
            const auto column = columnAt10k (binPoints (v.feed), placing.scale, placing.shift);
            frame.fill (v.feed.bins, column);
            v.feed.fresh = true;
            v.display.refresh();
            const auto render = [&]
            {
                juce::Image image (juce::Image::ARGB, (int) std::ceil (W * placing.scale + placing.shift), (int) std::ceil (H * placing.scale),
                                   true, juce::SoftwareImageType());
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (placing.scale).translated (placing.shift, 0.0f));
                v.display.paintEntireComponent (g, true);
                return image;
            };
            const auto drawn = render();
            EXPECT_FLOAT_EQ (v.display.getOutlineColumns().scale, placing.scale);
            EXPECT_FLOAT_EQ (v.display.getOutlineColumns().shift, placing.shift);

            const auto bins = binPoints (v.feed);
            const auto outline = outlinePoints (v.display);
            EXPECT_TRUE (holdsEveryColumnsExtremes (outline, bins, placing.scale, placing.shift));
            const auto inView = (size_t) std::count_if (bins.begin(), bins.end(), [] (PF p) { return p.x <= (float) W; });
            if (frame.merges)
            {
                EXPECT_LT (outline.size(), inView * 3 / 4);
            }

            drawEveryBin (v.display, bins);
            juce::Range<int> differing;
            EXPECT_TRUE (differOnlyAlongTheLine (drawn, render(), bins, placing.scale, frame.levels, placing.shift, &differing));
            if (frame.nearColumn)
            {
                const int c = (int) std::floor (bins[column.first].x * placing.scale + placing.shift);
                EXPECT_TRUE (juce::Range<int> (c - 2, c + 4).contains (differing)) << differing.getStart() << " to " << differing.getEnd();
            }
        }
}

// The real analyser, fed a 1 kHz tone by the test: the spectrum peaks on the 1K line.
TEST (SpectrumView, AToneFedToTheAnalyserPeaksOnItsGridLine)
{
    Analyser<float> analyser;
    analyser.setUp (48000.0);
    analyser.stop(); // the test does the thread's work
    std::vector<float> tone (4096 * 4);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) i / 48000.0f);
    const float* channels[] = { tone.data() };
    for (size_t at = 0; at + 512 <= tone.size(); at += 512)
    {
        const float* block[] = { channels[0] + at };
        ASSERT_TRUE (analyser.pushSum (block, 1, 512));
    }
    ASSERT_GT (analyser.processPendingFrames(), 4);

    View v;
    AnalyserFeed feed (analyser);
    v.display.feed = &feed;
    v.display.refresh();
    for (float scale : { 1.0f, secondScale })
    {
        const auto top = topOfSpectrum (renderComponent (v.display, scale), scale);
        EXPECT_NEAR (top.x, AnalyzDispPanel::decadePositions[1] * W, 1.0f) << scale;
        EXPECT_NEAR (top.y, 20.0f / 80.0f * H, 2.0f) << scale; // -20 dB
    }
}
