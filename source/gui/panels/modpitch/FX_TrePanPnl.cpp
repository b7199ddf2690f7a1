/*
 * Draws and drives the tremolo/pan panel. Its wave display samples four shapes into 128-point
 * lookup tables at construction. A gate timer then decides each second whether the 60 ms poll and
 * draw timers run. The poll clears the engine's new-block flag and marks data as new, and the draw
 * or delayed repaint timer rebuilds the two curves only when a published value or the size differs
 * from what was last drawn. The panel lays out six knobs, the sync toggle, the wave plate and the
 * display, and enables the display only while the power is on.
 */
#include "FX_TrePanPnl.h"

#include "core/Intake.h"
#include "core/MasterData.h"
#include "gui/panels/FxDisplayPoll.h"
#include "gui/panels/FxValueTexts.h"

#include <cmath>
#include <utility>

using namespace juce;
using namespace vo::fxtext;

// The four icon names map, in order, to the Wave values sine, triangle, falling ramp and rising
// ramp.
TpWaveBtn::TpWaveBtn() : WaveIconSelector ({ "0", "4", "13", "12" }) {}

//==============================================================================
namespace
{
constexpr float twoPi = MathConstants<float>::twoPi;
// This is added to the ramps' phase before wrapping. The falling ramp therefore jumps from -1 to
// +1 at p = 1/127 and the rising ramp at p = 126/127, instead of exactly at 0.
constexpr float rampShift = 0.9921259880065918f; // 126 / 127

// The display's four waves at phase p: sine, triangle, falling and rising ramp.
const std::array<std::function<float (float)>, TrePanWaveDispPanel::numWaves> waveShapes {
    [] (float p) { return -std::sin (twoPi * (p - 0.5f)); },
    [] (float p) { return 1.0f - 4.0f * std::abs (std::fmod (p, 1.0f) - 0.5f); },
    [] (float p) { return 1.0f - 2.0f * std::fmod (p + rampShift, 1.0f); },
    [] (float p) { return 1.0f - 2.0f * std::fmod (1.0f - p + rampShift, 1.0f); },
};
} // namespace

TrePanWaveDispPanel::TrePanWaveDispPanel (int id, RackPanelBase& panel, MasterData& md)
    : unitId (id), keyBase (id * 100), owner (panel), masterData (md)
{
    // Each table samples its shape at 128 even points over 0..1. processSample interpolates
    // between them and clamps input outside that range.
    for (size_t w = 0; w < tables.size(); ++w)
        tables[w].initialise (waveShapes[w], 0.0f, 1.0f, numPoints);
    // The display takes no clicks, so they reach the panel beneath it.
    setInterceptsMouseClicks (false, false);
    // Only the gate starts here; it starts the poll and draw timers once the display may poll.
    startSharedTimer (gateTimer, gateMs);
}

TrePanWaveDispPanel::~TrePanWaveDispPanel()
{
    // All four timers stop before the members their callbacks use are destroyed.
    for (const int t : { pollTimer, drawTimer, repaintTimer, gateTimer })
        stopTimer (t);
}

float TrePanWaveDispPanel::waveAt (int w, float p) const
{
    // An out-of-range index is held to the nearest table, so 7 reads the rising ramp and -2 the
    // sine.
    return tables[(size_t) jlimit (0, numWaves - 1, w)].processSample (p);
}

bool TrePanWaveDispPanel::isPolling() const
{
    // The repaint timer is not counted, because it only finishes a redraw that the poll already
    // queued.
    return isTimerRunning (pollTimer) || isTimerRunning (drawTimer);
}

TrePanWaveDispPanel::Drawn TrePanWaveDispPanel::published() const
{
    // Keys are offsets from keyBase, so for unit 3 the depth is read from key 355.
    const auto key = [this] (int k) { return vo::finiteOr0 (masterData.fxDispSigMap.get (keyBase + k)); };
    Drawn d;
    d.depth = key (55);
    d.shape = key (54);
    d.start = key (53);
    d.offset = key (52);
    d.wave = vo::truncToRange (key (51), 0, numWaves - 1); // the four tables only
    // The size is part of Drawn, so a resize alone also counts as a change from what was drawn.
    d.width = getWidth();
    d.height = getHeight();
    return d;
}

void TrePanWaveDispPanel::rebuildCurves()
{
    const auto now = published();
    // Nothing is rebuilt when values and size match the last drawing, or when the draw area is 2
    // pixels wide or less. drawn is then left as it was, so a later paint tries again.
    if (now == drawn || ! (drawArea.getWidth() - 2.0f > 0.0f))
        return;
    drawn = now;

    const float w = jmax (0.0f, drawArea.getWidth() - 2.0f), h = jmax (0.0f, drawArea.getHeight() - 2.0f);
    // The margin makes the band's height equal depth x h. For example, depth 0.6 with h = 100
    // gives a margin of 20 and a 60-pixel band. At 0.01 or less the margin is 0.495 h, which
    // leaves a 1 % band.
    const float margin = now.depth > 0.01f ? h * 0.5f * (1.0f - now.depth) : 0.495f * h;
    const Rectangle<float> fit (drawArea.getX() + 1.0f, drawArea.getY() + 1.0f + margin, w, jmax (0.0f, h - 2.0f * margin));
    // A shape of 0..1 gives k = 0..-0.99. The mapping below is the identity at k = 0 and otherwise
    // pushes values toward ±1: at k = -0.99, v = 0.5 maps to 0.995.
    const float k = -0.99f * now.shape;
    const float width = (float) getWidth(), height = (float) getHeight();

    for (const auto c : { offsetCurve, plainCurve })
    {
        // Both curves share the start position; only the offset curve adds the L/R offset to its
        // phase.
        const float shift = c == offsetCurve ? now.offset : 0.0f;
        Path p;
        for (int i = 0; i < numPoints; ++i)
        {
            // t steps by 1/127, so the 128 points span 0..1. Doubling t below draws two periods.
            const float t = 0.007874015718698502f * (float) i;
            const float v = waveAt (now.wave, std::fmod (2.0f * t + now.start + shift, 1.0f));
            // The value is negated because screen y grows downward, so high values rise. The
            // absolute scale cancels out when the path is stretched to fit below.
            const Point<float> point (t * width, -height * (v - k * v) / (1.0f + k - 2.0f * k * std::abs (v)));
            if (i == 0)
                p.startNewSubPath (point);
            else
                p.lineTo (point);
        }
        // Stretched onto the band, each direction on its own (a side without extent only moves).
        const auto b = p.getBounds();
        const float sx = b.getWidth() > 0.0f ? fit.getWidth() / b.getWidth() : 1.0f;
        const float sy = b.getHeight() > 0.0f ? fit.getHeight() / b.getHeight() : 1.0f;
        p.applyTransform (AffineTransform::translation (-b.getX(), -b.getY()).scaled (sx, sy).translated (fit.getPosition()));
        curves[(size_t) c] = std::move (p);
    }
}

void TrePanWaveDispPanel::paint (Graphics& g)
{
    // The rebuild waits for paint, so several triggers between frames cost only one rebuild. While
    // the display is disabled the flag is dropped, and enablementChanged raises it again.
    if (rebuild && isEnabled())
        rebuildCurves();
    rebuild = false;
    if (! isEnabled())
        return;

    const PathStrokeType stroke (1.0f, PathStrokeType::mitered, PathStrokeType::butt);
    // The offset curve is stroked first so the plain curve lies on top of it.
    for (const auto& [c, colour] : { std::pair (offsetCurve, offsetCurveColour), std::pair (plainCurve, curveColour) })
        if (! curves[(size_t) c].isEmpty())
        {
            g.setColour (Colour (colour));
            g.strokePath (curves[(size_t) c], stroke);
        }
}

void TrePanWaveDispPanel::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    drawArea = { 2.0f, 0.12f * h, jmax (0.0f, w - 4.0f), jmax (0.0f, h - 0.24f * h) };
    rebuild = true;
}

//==============================================================================
void TrePanWaveDispPanel::timerCallback (int timerId)
{
    switch (timerId)
    {
        case pollTimer:
            // Writing 0 back means the next poll reacts only to a fresh raise by the engine.
            if (masterData.fxDispSigMap.get (keyBase + 50) > 0.0f)
            {
                masterData.fxDispSigMap.set (keyBase + 50, 0.0f);
                newData = true;
                repaintPending = true;
                // The repaint timer fires once, 50 ms later, and stops itself. It checks
                // repaintPending separately from the draw timer's newData, and a new raise
                // restarts that delay.
                startTimer (repaintTimer, repaintMs);
            }
            break;
        case drawTimer:
            redrawIfChanged (newData);
            break;
        case repaintTimer:
            stopTimer (repaintTimer);
            redrawIfChanged (repaintPending);
            break;
        case gateTimer:
            // The gate applies mayPoll's full test, whereas followHooks only asks about the
            // visible flag. When the test fails, the poll and draw timers stop but the gate keeps
            // running.
            if (vo::fxdisplay::mayPoll (*this))
            {
                for (const int t : { pollTimer, drawTimer })
                    if (! isTimerRunning (t))
                        startSharedTimer (t, pollMs);
            }
            else
            {
                stopTimer (pollTimer);
                stopTimer (drawTimer);
            }
            break;
        default: break;
    }
}

void TrePanWaveDispPanel::redrawIfChanged (bool& pending)
{
    // New data redraws only what changed: an unchanged wave is not painted again.
    if (! std::exchange (pending, false))
        return;
    // A raise that changed nothing the display draws causes no repaint. When something did change,
    // the rebuild itself is deferred to paint.
    if (published() != drawn)
    {
        rebuild = true;
        repaint();
    }
}

void TrePanWaveDispPanel::followHooks()
{
    if (vo::fxdisplay::mayPoll (*this, vo::fxdisplay::PollWhile::visibleFlag))
    {
        // All three timers are started here, but not the repaint timer. The gate then re-checks
        // each second whether the display is actually seen.
        startSharedTimer (pollTimer, pollMs);
        startSharedTimer (drawTimer, pollMs);
        startSharedTimer (gateTimer, gateMs);
    }
    else
    {
        // The gate is not stopped here, so it can start polling again later.
        for (const int t : { pollTimer, drawTimer, repaintTimer })
            stopTimer (t);
    }
}

void TrePanWaveDispPanel::visibilityChanged()
{
    followHooks();
}

void TrePanWaveDispPanel::parentHierarchyChanged()
{
    followHooks();
}

void TrePanWaveDispPanel::enablementChanged()
{
    // What was published while it was disabled shows at once.
    rebuild = true;
    repaint();
}

//==============================================================================
FX_TrePanPnl::FX_TrePanPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (id, *this, hub)
{
    FxPanelControls c;
    c.width = width;
    // Unlike the other LFO panels, this selector has no hiddenWhenOff, so it stays shown while the
    // power is off.
    c.selectors = { { .selector = &wave, .letter = "i", .initIndex = TpWaveBtn::sine } };
    // On where the tree has none; initialize() sets a new unit's off.
    c.toggles = { { .letter = "b", .text = "sync", .defaultOn = true,
                    .tooltip = "BPM synced speed", .cornerFlags = "0010", .keptByInitialize = true } };
    c.knobs = {
        { .letter = "c", .caption = "Rate", .defaultValue = 0.5,
          .text = [this] (double x) { return syncedRateText (x, isSynced(), 0.05, 20.0, timeData->names); },
          .tooltip = "Sets the modulation speed." },
        { .letter = "d", .caption = "Depth", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Sets the modulation depth." },
        { .letter = "e", .caption = "Shape", .defaultValue = 0.0, .text = numberText,
          .tooltip = "Controls the shape of the modulation signal." },
        { .letter = "f", .caption = "StartPos", .defaultValue = 0.0, .text = numberText,
          .tooltip = "Controls the start phase of the modulation signal." },
        { .letter = "g", .caption = "LR Ofst", .defaultValue = 0.0, .text = numberText,
          .tooltip = "Controls the offset of modulation signal between left and right." },
        { .letter = "h", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets output gain.", .bipolar = true },
    };
    buildControls (std::move (c));
    addAndMakeVisible (display);
}

void FX_TrePanPnl::initialize()
{
    FX_EffectPanelBase::initialize();
    // Sync is turned off after the base reset. Because the notification is synchronous, listeners
    // hear of it before initialize() returns.
    getToggle (syncToggle).setToggleState (false, sendNotificationSync);
}

void FX_TrePanPnl::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    // The display's enabled state follows the power. paint draws nothing while the display is
    // disabled, and every change of that state queues a rebuild.
    display.setEnabled (isPowerOn());
}

void FX_TrePanPnl::visibilityChanged()
{
    // Passes the panel's visibility on to the display, whose visibilityChanged then starts or
    // stops its timers.
    display.setVisible (isVisible());
}

void FX_TrePanPnl::resized()
{
    const auto grid = layOutFrame (3);
    if (! grid)
        return;
    placeKnobs (*grid, { rateKnob, depthKnob, shapeKnob }, { startPosKnob, lrOffsetKnob, gainKnob });

    // The selector row: the sync toggle on the left, the wave selector's plate right of it.
    const auto row = grid->selectorRow;
    const int y = row.getY() + 1, h = jmax (0, row.getHeight() - 1);
    // The toggle takes 30 % of the row. For a 190-pixel row that is 57 pixels; after the 1-pixel
    // gap, the plate gets the remaining 132.
    const int syncWidth = jmin ((int) (0.3f * (float) row.getWidth()), row.getWidth());
    getToggle (syncToggle).setBounds (row.getX(), y, syncWidth, h);
    const int gap = jmin (1, row.getWidth() - syncWidth);
    const Rectangle<int> plate (row.getX() + syncWidth + gap, y, row.getWidth() - syncWidth - gap, h);
    // The selector sits inside the plate: 1 pixel in from each side, 3 pixels below the row's top
    // and 2 pixels above its bottom.
    wave.setBounds (plate.getX() + 1, row.getY() + 3, jmax (0, plate.getWidth() - 2), jmax (0, row.getHeight() - 5));

    // The body plate: the top box with its top corners rounded, and the selector's plate.
    const auto top = grid->topBox.toFloat();
    const float corner = colours->unitCorner;
    Path body;
    body.addRoundedRectangle (top.getX(), top.getY(), top.getWidth(), top.getHeight(), corner, corner, true, true, false,
                              false);
    const auto p = plate.toFloat();
    body.addRoundedRectangle (p.getX(), p.getY(), p.getWidth(), p.getHeight(), corner, corner, false, false, false, true);
    panelPath.setPath (body);

    // The display sits 4 pixels in from each side and 2 from the top and bottom, so a 190 x 60 top
    // box gives a 182 x 56 display.
    const Rectangle<float> box (top.getX() + 4.0f, top.getY() + 2.0f, jmax (0.0f, top.getWidth() - 8.0f),
                                jmax (0.0f, top.getHeight() - 4.0f));
    display.setBounds (box.toNearestInt());
}
