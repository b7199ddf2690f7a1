// The editor as a user meets it through the VST3 bundle: opened by our host in a real window
// on a private X display, clicked with the X server's own input, captured from the screen.
#include "CapturePixels.h"
#include "GuiDriver.h"
#include "GuiUnitPanelSession.h"

#include "HostCore.h"

using namespace vo::test;

namespace
{
constexpr int designWidth = 1276, designHeight = 836;

// The host parameter "Master Power" of a saved state, read back by a fresh instance.
float masterPowerIn (const juce::File& stateFile)
{
    juce::MemoryBlock state;
    if (! stateFile.loadFileAsData (state))
        return -1.0f;
    auto loaded = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
    if (loaded.instance == nullptr)
        return -1.0f;
    vohost::restoreState (*loaded.instance, state);
    auto* power = vohost::findParameter (*loaded.instance, "Master Power");
    return power != nullptr ? power->getValue() : -1.0f;
}
} // namespace

// The opening size comes from the stored scale; once the content is built the settings file
// holds the measured size and its scale. At the minimum size JUCE 7's VST3 wrapper may round
// the aspect-constrained height (574 / 1.5263 = 376.07) up to 377 when the host asks it to
// check a size, so the height may be one more there.
TEST (GuiEditorOpening, OpensAtTheStoredScaleAndSavesTheSizeOnceTheContentIsBuilt)
{
    const struct
    {
        const char* scale;
        int width, height, heightRoundedUp;
    } cases[] = {
        { "1.0", 1276, 836, 836 },
        { "0.7", 893, 585, 585 },
        { "0.3", 574, 376, 377 }, // opens at the 0.4 floor (510 x 334), then the size limits raise it
    };
    for (const auto& c : cases)
    {
        GuiSession session;
        // The size once the 10 ms step has raised a too small one, and the settings once the
        // content build has saved it.
        const auto run = session.runOk ({ "--scale", c.scale },
                                        { gui::waitForContent, "until settings window_width = " + juce::String (c.width), "size",
                                          "settings " + session.path ("settings.ini") });
        ASSERT_EQ (run.sizes().size(), 1u) << run.output;
        const auto size = run.sizes()[0];
        EXPECT_EQ (size.x, c.width) << "scale " << c.scale;
        EXPECT_TRUE (size.y == c.height || size.y == c.heightRoundedUp) << "scale " << c.scale << ": height " << size.y;

        const auto saved = GuiSession::readSettings (session.file ("settings.ini"));
        EXPECT_EQ (saved->getIntValue ("window_width"), c.width) << c.scale;
        EXPECT_EQ (saved->getIntValue ("window_height"), size.y) << c.scale;
        EXPECT_NEAR (saved->getDoubleValue ("window_scalefactor"), c.width / (double) designWidth, 1.0e-4) << c.scale;
    }
}

// A host that puts the editor in its window 1.5 s after making it: until then the plug-in's
// messages run on a thread of the framework's own, so the limits (10 ms) and the content
// (1 s) wait for the window. Had either run there, the plug-in would have resized the host's
// window from that thread, which the host reports (and which crashed it now and then on
// closing).
TEST (GuiEditorOpening, AViewAttachedLateIsResizedAndBuiltOnlyOnTheHostsThread)
{
    GuiSession session;
    const auto run = session.runOk ({ "--scale", "0.3", "--attach-after", "1500" }, { gui::waitForContent, "until settings window_width = 574", "size" });
    ASSERT_EQ (run.sizes().size(), 1u) << run.output;
    EXPECT_EQ (run.sizes()[0].x, 574);
    EXPECT_TRUE (run.sizes()[0].y == 376 || run.sizes()[0].y == 377) << run.sizes()[0].y;
}

namespace
{
constexpr juce::uint32 gapColour = 0xff303335, logoColour = 0xffc0c0c0, powerOnColour = 0xffeeeeee, powerOffIcon = 0xff000000;
const juce::String powerTooltip = "Master Power button. When turned off, the input signal is bypassed.";
const juce::Rectangle<int> powerButton (8, 3, 27, 27), tooltipLine (1 + 25, 811, 926, 21);

// Whether the pixel rows or columns just outside `section` show the gap between sections
// and those just inside do not, at every probe along the given sides.
::testing::AssertionResult sectionAt (const juce::Image& image, juce::Rectangle<int> section, bool left = true)
{
    const auto isGap = [&] (int x, int y) { return near (image.getPixelAt (x, y), gapColour, 2); };
    for (int i = 1; i < 32; i += 4) // probes off the sections' inner lines
    {
        const int x = section.getX() + section.getWidth() * i / 32, y = section.getY() + section.getHeight() * i / 32;
        if (! isGap (x, section.getY() - 1) || isGap (x, section.getY()) || isGap (x, section.getBottom() - 1) || ! isGap (x, section.getBottom())
            || isGap (section.getRight() - 1, y) || ! isGap (section.getRight(), y)
            || (left && (! isGap (section.getX() - 1, y) || isGap (section.getX(), y))))
            return ::testing::AssertionFailure() << "edges of " << section.toString() << " not where they belong near x " << x << ", y " << y;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// At scale 1 a capture's pixels are design pixels.
TEST (GuiEditorContent, SectionsPowerButtonLogosAndStatusLineAtTheirDesignRectangles)
{
    GuiSession session;
    session.runOk ({ "--scale", "1.0" }, { "move 600 400", gui::waitForContent, gui::settled, "png " + session.path ("away.png"),
                                           "move 21 16", "until text tooltip = " + powerTooltip, gui::settled,
                                           "png " + session.path ("hover.png") });
    const auto away = session.image ("away.png"), hover = session.image ("hover.png");
    ASSERT_EQ (away.getBounds(), juce::Rectangle<int> (designWidth, designHeight));

    EXPECT_TRUE (sectionAt (away, { 6, 32, 1264, 240 }));          // routing strip
    EXPECT_TRUE (sectionAt (away, { 44, 280, 1226, 200 }, false)); // modulation rack (a lane margin on its left)
    EXPECT_TRUE (sectionAt (away, { 6, 488, 1264, 320 }));         // lanes

    // Master power is on: its icon is drawn in the on colour, inside its rectangle only.
    EXPECT_GE (countNear (away, powerButton, powerOnColour), 40);
    EXPECT_EQ (countNear (away, { 0, 0, 44, 34 }, powerOnColour), countNear (away, powerButton, powerOnColour));

    // The product and maker logotypes in the logo colour, at their boxes at both ends of the top strip.
    EXPECT_GE (countNear (away, { 44, 2, 78, 16 }, logoColour), 50);
    EXPECT_GE (countNear (away, { 1203, 10, 64, 21 }, logoColour), 10);
    EXPECT_EQ (countNear (away, { 130, 0, 180, 32 }, logoColour, 8), 0);

    // The status line: an empty tooltip line until the mouse rests on the power button, then
    // its tooltip in the logo colour; the info icon and the corner mark are always drawn.
    EXPECT_TRUE (areaIs (away, tooltipLine, gapColour));
    EXPECT_GE (countNear (hover, tooltipLine, logoColour, 8), 100);
    EXPECT_LT (countNear (away, { 3, 813, 15, 15 }, gapColour), 15 * 15 - 10);
    EXPECT_GE (countNear (away, { 1254, 811, 19, 19 }, logoColour, 8), 5);
}

// Clicks at design coordinates on a window at scale 0.7, as a user turns Master Power off and on.
TEST (GuiEditorPower, ClicksTurnMasterPowerOffAndOnAgainInTheSavedState)
{
    GuiSession session;
    const auto run = session.runOk ({ "--scale", "0.7", "--state-out", session.path ("on.bin") },
                                    { gui::waitForContent, "click 21 16", "until param Master Power = 0",
                                      "state " + session.path ("off.bin"), "move 600 400", gui::settled,
                                      "png " + session.path ("off.png"), "click 21 16", "until param Master Power = 1",
                                      "move 600 400", gui::settled, "png " + session.path ("on.png") });
    EXPECT_EQ (masterPowerIn (session.file ("off.bin")), 0.0f);
    EXPECT_EQ (masterPowerIn (session.file ("on.bin")), 1.0f);

    const auto s = 0.7f;
    const auto button = powerButton.toFloat().transformedBy (juce::AffineTransform::scale (s)).getSmallestIntegerContainer();
    const auto off = session.image ("off.png"), on = session.image ("on.png");
    EXPECT_EQ (countNear (off, button, powerOnColour, 8), 0);
    EXPECT_GE (countNear (off, button, powerOffIcon, 8), 15);
    EXPECT_GE (countNear (on, button, powerOnColour, 8), 15);
}

// The top bar's Menu button, in design coordinates.

// The plugin menu's "Resize" 150 % (the third item's submenu, its eleventh item), chosen with
// the keyboard as a user may, on a screen tall enough for the whole window.
TEST (GuiEditorOpening, ZoomMenuSetsTheSizeAndTheSettingsHoldItSoonAfter)
{
    GuiSession session ("2400x1500x24");
    const auto run = session.runOk ({ "--scale", "1.0" },
                                    { gui::waitForContent, gui::clickMenu, "until menu", "key down 3", "key right",
                                      "until item 150%", "key down 10", "key return", "until size 1914 1254", "size",
                                      "until settings window_width = 1914", "settings " + session.path ("settings.ini") });
    ASSERT_EQ (run.sizes().size(), 1u) << run.output;
    EXPECT_EQ (run.sizes()[0], juce::Point<int> (1914, 1254));
    const auto saved = GuiSession::readSettings (session.file ("settings.ini"));
    EXPECT_DOUBLE_EQ (saved->getDoubleValue ("window_scalefactor"), 1.5);
    EXPECT_EQ (saved->getIntValue ("window_width"), 1914);
    EXPECT_EQ (saved->getIntValue ("window_height"), 1254);
}

// A state saved with Master Power off opens with the power button off and the sections
// disabled (the top bar's Menu button opens nothing), while the status line still shows
// tooltips; turning power on enables them at once.
TEST (GuiEditorPower, AStateSavedWithPowerOffOpensWithTheSectionsDisabled)
{
    GuiSession session;
    session.runOk ({ "--scale", "1.0" }, { gui::waitForContent, "click 21 16", "until param Master Power = 0",
                                           "state " + session.path ("off.bin") });
    ASSERT_EQ (masterPowerIn (session.file ("off.bin")), 0.0f);

    const auto run = session.runOk ({ "--state-in", session.path ("off.bin") },
                                    { "move 600 400", gui::waitForContent, "until disabled menu", "param Master Power", gui::settled,
                                      "png " + session.path ("reopened.png"), gui::clickMenu, gui::settled, "menu", "move 21 16",
                                      "until text tooltip = " + powerTooltip, gui::settled, "png " + session.path ("hover.png"),
                                      "click 21 16", "until param Master Power = 1", gui::clickMenu, "until menu", "menu" });
    EXPECT_EQ (run.param ("Master Power"), 0.0f);
    const auto image = session.image ("reopened.png");
    EXPECT_EQ (countNear (image, powerButton, powerOnColour, 8), 0);
    EXPECT_GE (countNear (image, powerButton, powerOffIcon, 8), 40);
    EXPECT_GE (countNear (session.image ("hover.png"), tooltipLine, logoColour, 8), 100);
    EXPECT_EQ (run.linesOf ("menu").size(), 1u) << run.output; // only once power was on again
}

// The About window, opened from the plugin menu as a user does, is 700 x 280 design pixels centred on the editor at every
// scale, over a blurred copy of the content; one click removes both.
TEST (GuiEditorMessageWindow, AboutWindowIsCentredAtTheDesignSizeAndOneClickRemovesItAndTheBlur)
{
    const struct
    {
        const char* scale;
        int width, height;
    } cases[] = { { "1.0", 700, 280 }, { "0.7", 490, 196 } };
    for (const auto& c : cases)
    {
        GuiSession session;
        session.runOk ({ "--scale", c.scale },
                       { "move 600 400", gui::waitForContent, gui::waitForDividers, gui::waitForMacrosDimmed, gui::settled, "png " + session.path ("before.png"), gui::clickMenu,
                         "until menu", "menu-click About", "until shown BlurComp", gui::settled, "png " + session.path ("about.png"),
                         "click 600 400", "until gone VoMessageWindow", "until gone BlurComp", gui::settled,
                         "png " + session.path ("after.png") });
        const auto before = session.image ("before.png"), about = session.image ("about.png"), after = session.image ("after.png");
        ASSERT_TRUE (about.isValid() && before.getBounds() == about.getBounds() && after.getBounds() == about.getBounds());

        // The window's inside (one flat colour) along a row and a column clear of its text; its
        // one-pixel outline lies just outside.
        const auto inside = [&] (bool horizontal)
        {
            juce::Range<int> longest, run;
            const int n = horizontal ? about.getWidth() : about.getHeight();
            for (int i = 0; i < n; ++i)
            {
                const auto pixel = horizontal ? about.getPixelAt (i, about.getHeight() * 6 / 10)
                                              : about.getPixelAt (about.getWidth() / 2 + about.getWidth() * 235 / 1000, i);
                run = near (pixel, 0xff141516, 2) ? (run.isEmpty() ? juce::Range<int> (i, i + 1) : run.withEnd (i + 1)) : juce::Range<int>();
                longest = run.getLength() > longest.getLength() ? run : longest;
            }
            return juce::Range<int> (longest.getStart() - 1, longest.getEnd() + 1);
        };
        const auto across = inside (true), down = inside (false);
        EXPECT_EQ (across.getLength(), c.width) << c.scale;
        EXPECT_EQ (down.getLength(), c.height) << c.scale;
        EXPECT_NEAR (across.getStart(), (about.getWidth() - c.width) / 2.0, 1.0) << c.scale;
        EXPECT_NEAR (down.getStart(), (about.getHeight() - c.height) / 2.0, 1.0) << c.scale;

        int changedWhileOpen = 0, changedAfter = 0;
        for (int y = 0; y < about.getHeight(); ++y)
            for (int x = 0; x < about.getWidth(); ++x)
            {
                changedWhileOpen += before.getPixelAt (x, y) != about.getPixelAt (x, y) ? 1 : 0;
                changedAfter += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
            }
        const int total = about.getWidth() * about.getHeight();
        EXPECT_GT (changedWhileOpen, total / 2) << c.scale; // the blur covers the whole window
        EXPECT_LT (changedAfter, total / 100) << c.scale;
    }
}

// The About window's shadow, measured against the same window without one ("Preset folder not
// found", same size, same blur): around the window as shown at 0.7, 1 and 1.5, alike on
// opposite sides, darkest at the window and fading outwards (the framework's falloff for a
// radius of 0.7 x the editor's height).
TEST (GuiEditorMessageWindow, TheAboutShadowLiesEvenlyAroundTheWindowAtEveryScale)
{
    for (const double scale : { 0.7, 1.0, 1.5 })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2400x1600x24");
        session.runOk ({ "--scale", juce::String (scale) },
                       { gui::waitForContent, gui::waitForDividers, gui::waitForMacrosDimmed, gui::clickMenu, "until menu", "menu-click About", "until shown BlurComp",
                         gui::settled, "png " + session.path ("about.png"), "click 600 400", "until gone BlurComp",
                         gui::clickMenu, "until menu", "menu-click Open Preset Folder", "until shown BlurComp", gui::settled,
                         "png " + session.path ("plain.png") });
        const auto about = session.image ("about.png"), plain = session.image ("plain.png");
        ASSERT_TRUE (about.isValid() && plain.isValid() && about.getBounds() == plain.getBounds());

        const double w = about.getWidth(), h = about.getHeight(), s = w / designWidth;
        const auto window = juce::Rectangle<double> (700.0 * s, 280.0 * s).withCentre ({ w / 2.0, h / 2.0 });
        const double radius = (int) (0.7 * h);
        // How much darker the shadow makes a 5 x 5 patch centred at (x, y).
        const auto shade = [&] (double x, double y)
        {
            double a = 0.0, p = 0.0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const auto pa = about.getPixelAt ((int) x + dx, (int) y + dy), pp = plain.getPixelAt ((int) x + dx, (int) y + dy);
                    a += pa.getRed() + pa.getGreen() + pa.getBlue();
                    p += pp.getRed() + pp.getGreen() + pp.getBlue();
                }
            return 1.0 - a / p;
        };
        double previous = 1.0;
        for (const double d : { 6.0, 40.0, 120.0 })
        {
            SCOPED_TRACE (d);
            const double dist = d * s;
            const double left = shade (window.getX() - dist, window.getCentreY() + 30 * s),
                         right = shade (window.getRight() + dist, window.getCentreY() + 30 * s),
                         top = shade (window.getCentreX() + 200 * s, window.getY() - dist),
                         bottom = shade (window.getCentreX() + 200 * s, window.getBottom() + dist);
            EXPECT_NEAR (left, right, 0.05);
            EXPECT_NEAR (top, bottom, 0.05);
            const double q = 1.0 - dist / radius, expected = (4.0 / 9.0) * q * q;
            for (const double seen : { left, right, top, bottom })
                EXPECT_NEAR (seen, expected, 0.08);
            EXPECT_LT (left, previous);
            previous = left;
        }
    }
}

// A zoom larger than the screen (150 % of 1276 x 836 on 1600 x 1200) is fitted to its width as
// well as its height, the ratio kept.
TEST (GuiEditorOpening, AZoomWiderThanTheScreenIsFittedToIt)
{
    GuiSession session ("1600x1200x24");
    const auto run = session.runOk ({ "--scale", "1.0" },
                                    { gui::waitForContent, gui::clickMenu, "until menu", "menu-click Resize", "until item 150%",
                                      "menu-click 150%", "until size 1600 1048", "size", "until settings window_width = 1600" });
    ASSERT_EQ (run.sizes().size(), 1u) << run.output;
    EXPECT_EQ (run.sizes()[0], juce::Point<int> (1600, 1048));
}

// Once the plugin menu has closed after "Reset Window Size", the window shows its own content
// where the menu was, without the mouse moving: as after moving the mouse away, and as an editor
// opened at that size shows it. (The menu opens once the editor's picture is complete: the
// routing strip joins it late.)
TEST (GuiEditorOpening, AfterResetWindowSizeNoTraceOfTheMenuRemains)
{
    GuiSession freshSession ("2400x1600x24");
    freshSession.runOk ({ "--scale", "1.0" }, { gui::waitForContent, gui::waitForDividers, gui::waitForMacrosDimmed, gui::settled,
                                                "png " + freshSession.path ("fresh.png") });
    const auto fresh = keptImage (freshSession, "fresh.png", "reset_window_fresh.png");
    ASSERT_TRUE (fresh.isValid());

    for (const char* scale : { "0.7", "1.5" })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2400x1600x24");
        session.runOk ({ "--scale", scale },
                       { gui::waitForContent, gui::waitForDividers, gui::waitForMacrosDimmed, gui::clickMenu, "until menu", "menu-click Reset Window Size",
                         "until no-menu", "until size 1276 836", gui::settled, "png " + session.path ("reset.png"),
                         "move 1200 800", gui::settled, "png " + session.path ("moved.png") });
        const auto reset = keptImage (session, "reset.png", juce::String ("reset_window_") + scale + "_reset.png"),
                   moved = keptImage (session, "moved.png", juce::String ("reset_window_") + scale + "_moved.png");
        ASSERT_TRUE (reset.isValid() && reset.getBounds() == moved.getBounds() && reset.getBounds() == fresh.getBounds());
        // Below the top bar, where the menu hung. (Curved edges drawn again in a repaint of part of
        // them may differ from a whole window's painting by a few levels; a menu's trace by far more.)
        int differing = 0, unlikeFresh = 0;
        for (int y = 40; y < 260; ++y)
            for (int x = 300; x < 700; ++x)
            {
                differing += reset.getPixelAt (x, y) != moved.getPixelAt (x, y) ? 1 : 0;
                unlikeFresh += near (reset.getPixelAt (x, y), fresh.getPixelAt (x, y).getARGB(), 8) ? 0 : 1;
            }
        EXPECT_EQ (differing, 0);
        EXPECT_EQ (unlikeFresh, 0);
    }
}

// Opening the editor on a new project stores the empty lane orders it finds missing; the lanes
// must play on through that as they did, with no fade out and in (a dip of over 20 dB for
// about 50 ms, a second after the opening, before).
TEST (GuiEditorOpening, TheContentBuiltOnANewProjectLeavesTheSoundAlone)
{
    GuiSession session;
    session.runOk ({}, { "play sine:1000:-6", "capture 3000 open.wav", gui::waitForContent, "await-tree 3000 Z_c2 FX:" });
    const auto out = session.audio ("open.wav");
    ASSERT_EQ (out.getNumSamples(), 144000);
    // 10 ms windows from 100 ms on (the sine's own start lies before), against the last one.
    const int window = 480;
    const double steady = vohost::rmsDb (out, 0, out.getNumSamples() - window, window);
    for (int start = 4800; start + window <= out.getNumSamples(); start += window)
        ASSERT_NEAR (vohost::rmsDb (out, 0, start, window), steady, 0.5) << "at " << start / 48 << " ms";
}
