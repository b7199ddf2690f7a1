/*
 * Builds the window's main content panel and the status band along its bottom edge. The status
 * band keeps three labels: an icon, a tooltip line refreshed on a timer, and a corner mark. The
 * main panel owns the routing panel, modulation rack, lane view, top bar, status band, a master
 * power toggle and one path drawable that holds all logo artwork. The power toggle drives the
 * enabled state of four sections through applyPowerState. That runs on each button state change
 * and once more after a delay, and the routing panel only appears after a second, longer delay.
 * resized splits the height into a top strip, a body and the status band, and rebuilds the logo
 * path from boxes taken out of the top strip.
 */
#include "MainPanel.h"

#include "core/MasterData.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoTypefaces.h"

using namespace juce;

//==============================================================================
StatusTooltipPanel::StatusTooltipPanel() : statusColour (colours->editorBgColour)
{
    // Each label's look and feel comes from a shared resource pointer held by this panel; the
    // destructor sets them back to nullptr.
    infoIcon.setLookAndFeel (&infoLaf.get());
    tooltip.setName ("tooltip");
    tooltip.setLookAndFeel (&tooltipLaf.get());
    tooltip.setJustificationType (Justification::centredLeft);
    cornerMark.setLookAndFeel (&cornerLaf.get());

    // Only the icon and the tooltip line get the status background; the corner mark keeps its own.
    for (auto* label : { &infoIcon, static_cast<Label*> (&tooltip) })
        label->setColour (Label::backgroundColourId, statusColour);
    for (auto* label : { &infoIcon, static_cast<Label*> (&tooltip), &cornerMark })
    {
        label->setColour (Label::textColourId, colours->headerArtColour);
        // Clicks fall through the labels to whatever lies beneath.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    // The tooltip line refreshes every 123 ms from here on; the destructor stops it before
    // detaching any look and feel.
    tooltip.startTimer (tooltipIntervalMs);
}

StatusTooltipPanel::~StatusTooltipPanel()
{
    tooltip.stopTimer();
    for (auto* label : { &infoIcon, static_cast<Label*> (&tooltip), &cornerMark })
        label->setLookAndFeel (nullptr);
}

void StatusTooltipPanel::paint (Graphics& g)
{
    g.fillAll (statusColour);
}

void StatusTooltipPanel::resized()
{
    // Example with w = 400 and h = 30: side = 30 and e = 3, so the icon is (3, 3, 24, 24). The
    // corner width is min(30, 370) = 30, giving a corner mark of (370, 0, 28, 28). Then g = 340,
    // rest = 334 and v = 76, so the tooltip is (34, 0, 238, 30).
    const int w = getWidth(), h = getHeight();
    const int side = jmin (w, h);
    const int e = (int) (0.13f * (float) h);
    infoIcon.setBounds (e, e, jmax (0, side - 2 * e), jmax (0, h - 2 * e));

    const int cornerWidth = jmin (h, w - side);
    cornerMark.setBounds (w - cornerWidth, 0, jmax (0, cornerWidth - 2), jmax (0, h - 2));

    const int g = w - 2 * side;
    const int rest = g - jmin (g, (int) (0.2f * (float) h));
    const int v = jmin (rest, (int) (0.23f * (float) rest));
    tooltip.setBounds (side + 4, 0, jmax (0, rest - v - 16 - 4), h);
}

//==============================================================================
Plugin_MainPanel::Plugin_MainPanel (AudioProcessorValueTreeState& params, MasterData& masterData, ValueTree masterTree,
                                    UndoManager& undo, Value& presetName, const LevTracker& inLevel,
                                    const LevTracker& outLevel)
{
    // Made now but only added as a child after routingShowDelayMs, so until then resize gives it
    // bounds it does not show.
    routingPanel = std::make_unique<RoutingMainPanel> (params, masterData, masterTree, undo, inLevel, outLevel);
    modRackView = std::make_unique<Mod_MainPanel> (params, masterTree, undo, masterData);
    laneView = std::make_unique<FX_MainPanel> (params, masterTree, undo, masterData);
    topBar = std::make_unique<MenuPanel>();
    statusLine = std::make_unique<StatusTooltipPanel>();
    powerButton = std::make_unique<TextButton>();
    logoDrawing = std::make_unique<DrawablePath>();

    logoDrawing->setFill (colours->headerArtColour);
    logoDrawing->setInterceptsMouseClicks (false, false);
    // The routing panel is left out of this list on purpose, because the delayed call below adds
    // it.
    for (auto* c : std::initializer_list<Component*> { logoDrawing.get(), modRackView.get(), laneView.get(),
                                                       topBar.get(), statusLine.get(), powerButton.get() })
        addAndMakeVisible (c);

    topBar->setPresetNameValue (presetName);

    auto& b = *powerButton;
    b.getProperties().set ("svgname", "power2");
    b.getProperties().set ("scale", 0.8);
    b.setLookAndFeel (&svgButtonLaf.get());
    b.setClickingTogglesState (true);
    b.setTooltip (powerTooltip);
    b.setColour (TextButton::buttonOnColourId, Colour (0xffeeeeee));
    b.setColour (TextButton::buttonColourId, Colour (0xff000000));
    b.setColour (TextButton::textColourOffId, Colour (0xff000000));
    b.setColour (TextButton::textColourOnId, Colour (0xffeeeeee));
    // The button is bound only if the parameter exists. Otherwise it toggles locally and
    // isPowerBound reports false.
    if (params.getParameter ("Z_q") != nullptr)
        powerAttachment = std::make_unique<AudioProcessorValueTreeState::ButtonAttachment> (params, "Z_q", b);
    // applyPowerState reads only the toggle, so repeated state-change calls (hover, press) leave
    // the sections as they are.
    b.onStateChange = [this] { applyPowerState(); };

    // Applies the toggle once the attachment has had time to set it, even if no state change is
    // ever reported.
    VoGuiTiming::callAfterDelayIfAlive (this, enablementDelayMs, [this] { applyPowerState(); });
    VoGuiTiming::callAfterDelayIfAlive (this, routingShowDelayMs, [this] { addAndMakeVisible (*routingPanel); });
}

Plugin_MainPanel::~Plugin_MainPanel()
{
    // Cleared first so that no notification reaches strips belonging to the lane view once
    // teardown begins.
    laneRouteListeners = {};
    // The attachment goes before the button it is bound to, and the button's look and feel is
    // cleared before the button itself.
    powerAttachment.reset();
    logoDrawing.reset();
    powerButton->setLookAndFeel (nullptr);
    powerButton.reset();
    statusLine.reset();
    topBar.reset();
    laneView.reset();
    modRackView.reset();
    routingPanel.reset();
}

std::array<Component*, 4> Plugin_MainPanel::getPoweredSections() noexcept
{
    // The routing panel is included even while still hidden, so power affects it from the start.
    return { routingPanel.get(), modRackView.get(), laneView.get(), topBar.get() };
}

void Plugin_MainPanel::laneRoutingChanged()
{
    // The array starts out all null, so this does nothing until setLaneRouteListeners is called;
    // null entries are skipped.
    for (auto* strip : laneRouteListeners)
        if (strip != nullptr)
            strip->bndAndRouteChanged();
}

void Plugin_MainPanel::applyPowerState()
{
    const bool on = powerButton->getToggleState();
    for (auto* section : getPoweredSections())
        section->setEnabled (on);
}

void Plugin_MainPanel::resized()
{
    const int W = getWidth(), H = getHeight();

    // Top strip and its inner row
    const int T = jmin (colours->topBarHeight, H);
    const int inner = jmax (T - 2, 0);
    const int y1 = 1 + jmin (inner, 1);
    const int h1 = inner - jmin (inner, 1);

    const int w1 = jmax (1, (int) (0.2f * (float) h1));
    const int x1 = w1 + 4;
    const int s = jmax (h1 - 2, 0);
    powerButton->setBounds (x1 - 1, y1 + 1, s, s);

    const int rem = jmax (jmax (W - 8, 0) - 2 * w1, 0);
    const int c2 = jmin ((int) (0.15f * (float) rem), rem);
    const int r = rem - c2;
    const int m = jmin (c2, r);
    const int middle = r - m;
    const int c3 = (int) (0.14f * (float) middle);
    topBar->setBounds (x1 + c2 + c3, y1, jmax (middle - 2 * c3, 0), h1);

    // With h1 = 37: the version box takes the lower 45% under the product box, which starts at x =
    // 54. The product box is only c2 − 110 wide, so it vanishes when c2 ≤ 110. The maker box sits
    // at the right end of rem, starting 124 px into its last m px.
    const float fh1 = (float) h1;
    const float upper = jmin (fh1, 0.55f * fh1);
    const float logoX = (float) (h1 + x1 + 6);
    const int cy = jmin ((int) (0.3f * fh1), h1);
    const int cw = jmin (124, m);
    layoutLogos ({ logoX, (float) y1 + upper, (float) c2, fh1 - upper },
                 { logoX, (float) y1, (float) (c2 - jmin (c2, 110)), upper },
                 Rectangle<int> (rem + x1 - m + cw, y1 + cy, m - cw, h1 - cy).toFloat());

    // Status band
    const int S = jmin (colours->statusBarHeight, H - T);
    statusLine->setBounds (1, H - S + 3, jmax (W - 2, 0), jmax (S - 3 - 2 - 2, 0));

    // Body
    const int B = H - T - S;
    const int margin = colours->outerMargin, gap = colours->sectionGap;
    // Each of routing and mod rack is clamped to what remains of the body, and the section gap is
    // taken off its bottom. The lanes get the rest without a gap.
    const int R = jmin (colours->routingHeight, B);
    routingPanel->setBounds (margin, T, jmax (W - 2 * margin, 0), jmax (R - jmin (gap, R), 0));

    const int M = jmin (colours->modRackHeight, B - R);
    // The mod rack is indented by the lane header width plus the lane gap, clamped to the usable
    // width.
    const int indent = jmin (colours->laneHeaderWidth + colours->laneGap, W - 2 * margin);
    modRackView->setBounds (margin + indent, T + R, jmax ((W - 2 * margin) - indent, 0), jmax (M - jmin (gap, M), 0));

    laneView->setBounds (margin, T + R + M, jmax (W - 2 * margin, 0), jmax (B - R - M, 0));
}

Path Plugin_MainPanel::productLogo()
{
    // The name in heavy capitals over a thin bar that runs under its whole width.
    GlyphArrangement glyphs;
    // Laid out at the origin at an arbitrary size; place() scales it to its box later. The bar
    // sits 3 units below the glyph bounds, is 3 units high and spans the text width.
    glyphs.addLineOfText (VoFont::withHeight ("Bold", 40.0f), "VO-ZORVE3", 0.0f, 0.0f);
    Path p;
    glyphs.createPath (p);
    const auto b = p.getBounds();
    p.addRoundedRectangle (b.getX(), b.getBottom() + 3.0f, b.getWidth(), 3.0f, 1.5f);
    return p;
}

Path Plugin_MainPanel::makerLogo()
{
    // A diamond made of two chevrons, then the maker's name.
    Path p;
    // The shapes occupy a 24-unit square; the name's baseline starts to its right at x = 30.
    p.startNewSubPath (0.0f, 12.0f);
    p.lineTo (12.0f, 0.0f);
    p.lineTo (24.0f, 12.0f);
    p.lineTo (19.0f, 12.0f);
    p.lineTo (12.0f, 5.0f);
    p.lineTo (5.0f, 12.0f);
    p.closeSubPath();
    p.startNewSubPath (4.0f, 16.0f);
    p.lineTo (20.0f, 16.0f);
    p.lineTo (12.0f, 24.0f);
    p.closeSubPath();

    GlyphArrangement glyphs;
    glyphs.addLineOfText (VoFont::withHeight ("SemiBold", 20.0f), "ZA-Vedivav", 30.0f, 19.0f);
    Path name;
    glyphs.createPath (name);
    p.addPath (name);
    return p;
}

void Plugin_MainPanel::layoutLogos (Rectangle<float> versionBox, Rectangle<float> productBox, Rectangle<float> makerBox)
{
    Path logos;

    GlyphArrangement version;
    // One line, allowed to squeeze horizontally down to 80% before the text is cut.
    version.addFittedText (VoFont::withHeight ("SemiBold", 9.0f), versionText, versionBox.getX(), versionBox.getY(),
                           versionBox.getWidth(), versionBox.getHeight(), Justification::centredLeft, 1, 0.8f);
    version.createPath (logos);

    // The artwork is taken by value so the transform does not touch the caller's path. Empty boxes
    // are skipped, and the fit keeps the aspect ratio, centred in the box.
    const auto place = [&logos] (Path artwork, Rectangle<float> box)
    {
        if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
            return;
        artwork.applyTransform (artwork.getTransformToScaleToFit (box, true, Justification::centred));
        logos.addPath (artwork);
    };
    place (productLogo(), productBox);
    place (makerLogo(), makerBox);

    // All logos are drawn by the single drawable, rebuilt on every resize.
    logoDrawing->setPath (logos);
}
