/*
 * Drives the compressor's transfer display from the unit's published level and gain reduction, and
 * builds the panel's knobs, boxes and Makeup toggle. A supervising timer starts or stops a
 * per-frame animator according to whether the display may poll. Each frame, refresh smooths the
 * level and reduction and redraws only when either changed. Knee and slope come from the threshold
 * and ratio through the base display. transferPath and dotCentreOf turn knee and slope into the
 * curve and the level dot. The panel's texts map normalised values through a log-scaled lookup
 * table built once in the constructor.
 */
#include "FX_CompPnl.h"

#include "engine/SharedFuncs.h"
#include "gui/panels/FxDisplayPoll.h"
#include "gui/panels/FxValueTexts.h"
#include "gui/rack/RackPanelBase.h"

#include <cmath>

using namespace juce;

CompDispPanel::CompDispPanel (RackPanelBase& panel, MasterData& md, int id) : DynDispPanel (panel, md, id, 0.14f, 0.12f)
{
}

CompDispPanel::~CompDispPanel()
{
    // Stopping the animator first keeps a frame from calling refresh on a display being destroyed.
    animator.stop();
}

double CompDispPanel::ratioOf (float ratioKnob)
{
    // A log-scaled value of 0 gives a ratio of 1:1 and 1 gives 10:1.
    return 9.0 * SharedFuncs::getLogScaledLinDouble ((double) ratioKnob) + 1.0;
}

float CompDispPanel::kneeOf (float t) const
{
    // The threshold is clamped to 0..1 and raised to 0.7, lifting mid settings: 0.5 becomes about
    // 0.616.
    return std::pow (jlimit (0.0f, 1.0f, t), 0.7f);
}

float CompDispPanel::slopeOf (float ratioKnob) const
{
    const double r = ratioOf (ratioKnob);
    // The slope is 1 / ratio, e.g. 0.25 at 4:1. A ratio of 1 or less keeps the diagonal.
    return r > 1.0 ? (float) (1.0 / r) : 1.0f;
}

Path CompDispPanel::transferPath (Point<float> p, float t) const
{
    // The diagonal up to the knee, then 1 / ratio of the rise to the right edge.
    const float g = knee, e = jmax (0.0f, 1.0f - ((1.0f - g) * slope + g));
    Path path;
    path.addLineSegment ({ plot.getX(), plot.getBottom(), p.x, p.y }, t);
    // The end is pulled in half a stroke from the right edge, so the stroke stays inside the plot.
    path.addLineSegment ({ p.x, p.y, plot.getRight() - t / 2.0f, plot.getY() + e * plot.getHeight() }, t);
    return path;
}

std::optional<Point<float>> CompDispPanel::dotCentreOf (float published) const
{
    // Dividing by the share recovers the peak. Peaks at or below 0.001 (-60 dB) and NaN show no
    // dot.
    const double peak = (double) published / publishedShare;
    if (! (peak > 0.001))
        return std::nullopt;
    // Maps -60 dB to 0 and +6 dB to 1; a peak of 0.1 (-20 dB) gives 40 / 66, about 0.606.
    const auto xn = (float) ((20.0 * std::log10 (peak) + 60.0) / 66.0); // -60 .. +6 dB
    if (! (xn > 0.0f))
        return std::nullopt;
    // Above the knee the output rises by slope per unit of input, and y is flipped for the screen.
    // With xn 0.8, knee 0.6 and slope 0.25, the output is 0.65, so yn = 0.35.
    const float yn = xn > knee ? 1.0f - (knee + (xn - knee) * slope) : 1.0f - xn;
    return Point<float> (plot.getX() + xn * plot.getWidth(), plot.getY() + yn * plot.getHeight());
}

void CompDispPanel::refresh()
{
    float newLevel = level;
    if (const auto latest = takeLatest (true))
    {
        auto p = (float) *latest;
        // A higher reading is taken at once; a lower one is approached by a tenth per frame. A
        // level of 0.5 and a reading of 0.2 give 0.47.
        if (level > p)
            p = 0.1f * p + 0.9f * level;
        // Tiny values snap to 0, so the decay ends instead of creeping on forever.
        newLevel = p < 0.00005f ? 0.0f : p;
    }
    // Averaging with the last frame halves each jump in the reduction bar.
    const float newReduction = 0.5f * (publishedReduction() + reduction);
    // When nothing changed, the frame does no drawing, so an idle display costs only the reads.
    if (newLevel == level && newReduction == reduction)
        return;
    level = newLevel;
    reduction = newReduction;
    drawLevels();
}

void CompDispPanel::timerCallback (int timerId)
{
    if (timerId != supervisorTimer)
        return;
    if (vo::fxdisplay::mayPoll (*this))
    {
        // The animator is started only when stopped, so its frame timing is not restarted on every
        // supervisor tick.
        if (! animator.isRunning())
            animator.start (VoStepAnimator::frameMs);
    }
    else
    {
        animator.stop();
    }
}

//==============================================================================
FX_CompPnl::FX_CompPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DynPanelBase (id, title, tree, undo, hub, display, true), display (*this, hub, id)
{
    // A 128-point table of the log-scaled map over 0..1; the Ratio, Attack and Release texts read
    // through it.
    logScaled.initialise ([] (double x) { return SharedFuncs::getLogScaledLinDouble (x); }, 0.0, 1.0, 128);

    FxPanelControls c;
    c.width = width;
    c.startDelayMs = startDelay;
    c.knobs = {
        thresholdKnobDef (0.8728),
        { .letter = "c", .caption = "Ratio", .defaultValue = 0.552, .text = [this] (double x) { return ratioText (x); },
          .tooltip = "Sets the compression ratio.", .onChange = [this] { refreshCurve(); } },
        { .letter = "d", .caption = "OutGain", .defaultValue = 0.5, .text = [] (double x) { return outGainText (x); },
          .tooltip = "Sets the output gain.", .bipolar = true },
        { .letter = "e", .caption = "Mix", .defaultValue = 1.0,
          .text = [] (double x) { return vo::fxtext::percentText (x); },
          .tooltip = "Adjusts the mix balance." },
    };
    c.toggles = { { .letter = "h", .text = "Makeup", .defaultOn = false,
                    .tooltip = "Turns the automatic make-up gain on and off." } };
    c.boxes = {
        { .letter = "f", .name = "Attack", .defaultValue = 0.15, .text = [this] (double x) { return attackText (x); },
          .tooltip = "Sets the attack time." },
        { .letter = "g", .name = "Release", .defaultValue = 0.43, .text = [this] (double x) { return releaseText (x); },
          .tooltip = "Sets the release time." },
    };
    for (auto& b : c.boxes)
    {
        b.numLines = frameBoxBars;
        // Both boxes get the frame-bar count and are reset by Initialize.
        b.resetByInitialize = true;
    }
    buildDynControls (std::move (c));
    makeup().setLookAndFeel (&dirButtonLaf.get());
}

FX_CompPnl::~FX_CompPnl()
{
    // The toggle lives on in the base after this panel's members go, so it is detached before the
    // shared look-and-feel pointer is released.
    makeup().setLookAndFeel (nullptr);
}

String FX_CompPnl::thresholdText (double x)
{
    return vo::dyntext::thresholdText (x);
}

String FX_CompPnl::ratioText (double x) const
{
    return vo::dyntext::ratioText (logScaled.processSample (x));
}

String FX_CompPnl::outGainText (double x)
{
    // Shown in hundredths of a dB, rounded down: 0 gives -12, 0.5 gives 0, 1 gives +12.
    return vo::fxtext::plusRule (x) + String (std::floor (2400.0 * x - 1200.0) * 0.01) + " dB";
}

String FX_CompPnl::attackText (double x) const
{
    // 1 ms plus 499.6 times the mapped value: 1 ms at the bottom, 500.6 ms at the top.
    return vo::dyntext::msText (499.6 * logScaled.processSample (x) + 1.0);
}

String FX_CompPnl::releaseText (double x) const
{
    // 10 ms plus 1191.5 times the mapped value: 10 ms at the bottom, 1201.5 ms at the top.
    return vo::dyntext::msText (1191.5 * logScaled.processSample (x) + 10.0);
}

void FX_CompPnl::resized()
{
    const auto upper = layOutKnobRow();
    if (! upper)
        return;
    const int X = upper->getX(), Y = upper->getY(), W = upper->getWidth(), h3 = upper->getHeight();
    // The right column takes 0.38 of the width: 250 wide gives a = 95, leaving 155 for the
    // display's plate.
    const int a = jmin ((int) std::floor (0.38 * W), W);
    const float corner = colours->unitCorner;

    Path plate;
    // The left plate rounds only its left corners; the right plate starts 1 pixel later and rounds
    // only its right corners.
    plate.addRoundedRectangle ((float) X, (float) Y, (float) (W - a), (float) h3, corner, corner, true, false, true, false);
    plate.addRoundedRectangle ((float) (X + W - a + 1), (float) Y, (float) jmax (a - 1, 0), (float) h3, corner, corner,
                               false, true, false, true);
    panelPath.setPath (plate);

    display.setBounds (X + 2, Y + 2, jmax (W - a - 4, 0), jmax (h3 - 4, 0));

    // Attack and Release, each a caption over its box, then Makeup.
    const int rx = X + W - a, lw = jmax (a - 13, 0);
    const int hi = jmax (h3 - 8, 0);
    const int r1 = jmin ((int) std::floor (0.37 * hi), hi);
    const int r2 = jmin ((int) std::floor (0.37 * hi), hi - r1);
    // The two box rows each take 0.37 of the height less 8, and Makeup takes the rest. With h3 =
    // 108, hi = 100, so r1 = r2 = 37 and r3 = 26.
    const int r3 = hi - r1 - r2;
    Path captions;
    int top = Y + 4;
    for (const auto& [box, rowHeight] : { std::pair (attackBox, r1), std::pair (releaseBox, r2) })
    {
        const int c = jmax (rowHeight - 3, 0);
        // The caption takes 0.3 of the row less 3; the box starts 4 pixels below it.
        const int lh = jmin ((int) std::floor (0.3 * c), c);
        FxLayout::addTextOutline (captions, getBox (box).getName(), "Regular", 11.0f,
                                  Rectangle<int> (rx + 7, top, lw, lh).toFloat(), Justification::centredLeft);
        getBox (box).setBounds (rx + 9, top + lh + 4, jmax (lw - 4, 0), jmax (c - lh - 8, 0));
        top += rowHeight;
    }
    makeup().setBounds (rx + 10, top + 6, jmax (lw - 6, 0), jmax (r3 - 12, 0));
    captionPath.setPath (captions);
}
