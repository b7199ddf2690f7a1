/*
 * Renders each button look-and-feel offscreen through TestButton and checks its pixels: captions
 * and icons show only while enabled, unknown icon names draw nothing, out-of-range shape indexes
 * clamp, the "scale" property shrinks or enlarges icons, hover and disabled styles, state colours
 * and per-corner rounding. countLike turns countPixelsUnlike into a count of matching pixels, and
 * most checks compare such counts with small thresholds or compare two renders with sameImage.
 * Many checks run at 1.0 and at secondScale so drawing holds at both scales. One TestButton serves
 * several renders, with its state changed between them through setEnabled, setToggleState,
 * setState or its properties.
 */
#include "gui/laf/VoCLAF_Buttons.h"

#include "LafTestSupport.h"

using namespace vo::test;

namespace
{
using namespace buttonColours;

// Pixels of the image within `tolerance` of the colour.
int countLike (const juce::Image& image, juce::uint32 colour, int tolerance = 40)
{
    // Whole image minus the pixels unlike the colour; e.g. a 60 x 30 render has 1800 pixels, and
    // if 1790 differ the result is 10.
    return image.getWidth() * image.getHeight() - countPixelsUnlike (image, image.getBounds(), colour, tolerance);
}

// Shared check for look-and-feels whose caption is drawn in textOff: some caption pixels while
// enabled, none while disabled, yet the background still painted.
template <typename Laf>
void expectCaptionOnlyWhileEnabled (const juce::String& text,
                                    std::initializer_list<std::pair<const char*, juce::var>> props = {})
{
    // Names the look-and-feel in failure output, since one test calls this template seven times.
    SCOPED_TRACE (typeid (Laf).name());
    TestButton<Laf> b (text, 60, 30, props);
    // Each pass first re-enables the button, because the previous pass ended with it disabled.
    for (float scale : { 1.0f, secondScale })
    {
        b.button.setEnabled (true);
        // More than 3 pixels within 40 of textOff count as a drawn caption.
        EXPECT_GT (countLike (b.render (scale), textOff), 3);
        b.button.setEnabled (false);
        const auto disabled = b.render (scale);
        // The tolerance is widened to 60 so that even faint anti-aliased glyph edges must be gone.
        EXPECT_EQ (countLike (disabled, textOff, 60), 0);
        EXPECT_GT (maxAlpha (disabled), 200); // the background is still there
    }
}
} // namespace

TEST (ButtonLafs, DisabledButtonsShowTheirBackgroundButNoCaptionOrIcon)
{
    expectCaptionOnlyWhileEnabled<VoCLAF_ShapeButton> ("3");
    expectCaptionOnlyWhileEnabled<VoCLAF_IconButton> ("Sync");
    expectCaptionOnlyWhileEnabled<VoCLAF_TxtButton> ("ABC");
    expectCaptionOnlyWhileEnabled<VoCLAF_StgButton> ("4");
    expectCaptionOnlyWhileEnabled<VoCLAF_PauseButton> ("");
    expectCaptionOnlyWhileEnabled<VoCLAF_ModSelButton> ("LFO");
    expectCaptionOnlyWhileEnabled<VoCLAF_ModeButton> ("HP");

    // The wave-table button is checked on its own: disabled, it draws nothing at all (max alpha
    // 0), unlike the others, which keep their background.
    TestButton<VoCLAF_TpWavBtn> wave ("4");
    EXPECT_GT (countLike (wave.render(), textOff, 60), 3);
    wave.button.setEnabled (false);
    EXPECT_EQ (maxAlpha (wave.render()), 0);
}

TEST (ButtonLafs, NamesThatMatchNoIconDrawNoIcon)
{
    // "Nope" matches no icon name, so nothing in the caption colour appears.
    TestButton<VoCLAF_IconButton> icon ("Nope");
    EXPECT_EQ (countLike (icon.render(), textOff, 60), 0);
    TestButton<VoCLAF_PauseButton> pause ("", 60, 30, { { "svgname", "stop" } });
    EXPECT_EQ (countLike (pause.render(), textOff, 60), 0);
    // An unknown svgname, and below no svgname at all, leaves the SVG button fully transparent,
    // background included.
    TestButton<VoCLAF_SvgButton> svg ("", 30, 30, { { "svgname", "zzz" } });
    EXPECT_EQ (maxAlpha (svg.render()), 0);
    TestButton<VoCLAF_SvgButton> noName ("", 30, 30);
    EXPECT_EQ (maxAlpha (noName.render()), 0);
    // Setting the property on the same button and rendering again draws the icon, so the name is
    // read at paint time.
    svg.button.getProperties().set ("svgname", "power");
    EXPECT_GT (countLike (svg.render(), textOff), 10);

    // The menu button draws only for svgname "menu"; any other name leaves it transparent.
    TestButton<VoCLAF_MenuButton2> menu ("", 30, 30, { { "svgname", "other" } });
    EXPECT_EQ (maxAlpha (menu.render()), 0);
    menu.button.getProperties().set ("svgname", "menu");
    EXPECT_GT (countLike (menu.render(), textOff), 10);
}

TEST (ButtonLafs, ShapeNumbersOutsideTheTableDrawTheNearestShape)
{
    // A fresh 40 x 40 shape button per caption, so two renders differ only in their text.
    const auto image = [] (const char* text)
    {
        TestButton<VoCLAF_ShapeButton> b (text, 40, 40);
        return b.render();
    };
    // Non-numeric text and negatives draw as shape 0, numbers above 6 as shape 6.
    EXPECT_TRUE (sameImage (image ("abc"), image ("0")));
    EXPECT_TRUE (sameImage (image ("-2"), image ("0")));
    EXPECT_TRUE (sameImage (image ("9"), image ("6")));
    EXPECT_TRUE (sameImage (image ("4294967297"), image ("6"))); // too long for an int: the last shape, not 1
    // Shapes 5 and 6 really differ, so the clamp checks above cannot pass merely because all
    // shapes look alike.
    EXPECT_FALSE (sameImage (image ("5"), image ("6")));
    // tooltipFor also takes out-of-range indexes, -1 and 7 here.
    EXPECT_EQ (VoCLAF_ShapeButton::tooltipFor (3), "Down curve2 shape");
    EXPECT_EQ (VoCLAF_ShapeButton::tooltipFor (-1), "Flat shape");
    EXPECT_EQ (VoCLAF_ShapeButton::tooltipFor (7), "Up curve2 shape");

    // Shape 0 is a thin filled bar across the middle of its narrow box (x 14..26).
    const auto bar = image ("0");
    // The band x 14..26, y 18..22 must hold at least 10 pixels off the body colour: the bar
    // itself.
    EXPECT_GE (countPixelsUnlike (bar, { 14, 18, 12, 4 }, body, 20), 10);
    // Everything above the bar (rows 2..16) and below it (rows 23..37) stays body-coloured within
    // 20.
    EXPECT_EQ (countPixelsUnlike (bar, { 2, 2, 36, 15 }, body, 20), 0);
    EXPECT_EQ (countPixelsUnlike (bar, { 2, 23, 36, 15 }, body, 20), 0);
}

TEST (ButtonLafs, ShapePickersClampTheirIndexes)
{
    // The PlyFx button picks its shape from the "typ" and "wave" properties.
    const auto ply = [] (int typ, int wave)
    {
        TestButton<VoCLAF_PlyFxButton> b ("", 40, 40, { { "typ", typ }, { "wave", wave } });
        return b.render();
    };
    // The upper clamp depends on "typ": 5 for typ 1, 23 for typ 0, 9 for typ 2; a negative wave
    // clamps to 0.
    EXPECT_TRUE (sameImage (ply (1, 9), ply (1, 5)));
    EXPECT_TRUE (sameImage (ply (0, 30), ply (0, 23)));
    EXPECT_TRUE (sameImage (ply (2, 400), ply (2, 9)));
    EXPECT_TRUE (sameImage (ply (0, -3), ply (0, 0)));
    {
        // A wave given as the string 2^32 still clamps to the top shape 23 instead of wrapping to
        // 0.
        TestButton<VoCLAF_PlyFxButton> b ("", 40, 40, { { "typ", 0 }, { "wave", "4294967296" } });
        EXPECT_TRUE (sameImage (b.render(), ply (0, 23)));
    }
    EXPECT_FALSE (sameImage (ply (0, 22), ply (0, 23)));
    // typ 3 selects no shape: inside a 1-pixel inset only the body colour remains.
    const auto none = ply (3, 0);
    EXPECT_EQ (countLike (none, textOff, 60), 0);
    EXPECT_TRUE (regionIs (none, { 1, 1, 38, 38 }, body));

    // The wave-table button takes its index from the caption text, clamped to 0..39.
    const auto tp = [] (const char* text)
    {
        TestButton<VoCLAF_TpWavBtn> b (text, 40, 30);
        return b.render();
    };
    EXPECT_TRUE (sameImage (tp ("77"), tp ("39")));
    EXPECT_TRUE (sameImage (tp ("-1"), tp ("0")));
    EXPECT_TRUE (sameImage (tp ("4294967297"), tp ("39")));

    // The wave button is two-valued: wave 2 draws like 1, and 0 differs from 1.
    const auto wave = [] (int w, bool toggled)
    {
        TestButton<VoCLAF_WaveButton> b ("", 80, 30, { { "wave", w } });
        b.button.setToggleState (toggled, juce::dontSendNotification);
        return b.render();
    };
    EXPECT_TRUE (sameImage (wave (2, false), wave (1, false)));
    EXPECT_FALSE (sameImage (wave (0, false), wave (1, false)));
    // The bright shape shows the choice: left while off, right while on.
    const auto off = wave (0, false), onImage = wave (0, true);
    // The 80-pixel-wide button is split into 40-pixel halves to find where the bright shape sits.
    const juce::Rectangle<int> left (0, 0, 40, 30), right (40, 0, 40, 30);
    // Counts pixels within 110 of near-white; the wide tolerance takes in anti-aliased edges of
    // the bright shape.
    const auto brightIn = [] (const juce::Image& im, juce::Rectangle<int> r)
    { return r.getWidth() * r.getHeight() - countPixelsUnlike (im, r, 0xffeeeeee, 110); };
    EXPECT_GT (brightIn (off, left), 5);
    EXPECT_EQ (brightIn (off, right), 0);
    EXPECT_EQ (brightIn (onImage, left), 0);
    EXPECT_GT (brightIn (onImage, right), 5);
}

TEST (ButtonLafs, IconScaleShrinksOnlyTheIconButtonButEnlargesTheSvgButton)
{
    const auto iconBounds = [] (double scale)
    {
        TestButton<VoCLAF_IconButton> b ("Add", 60, 40, { { "scale", scale } });
        // A transparent button colour leaves only the icon lit, so litBounds measures the icon
        // alone.
        b.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        return litBounds (b.render());
    };
    // A scale above 1 does not enlarge the icon button's icon, while 0.5 halves its height to
    // within 1.5 pixels.
    EXPECT_EQ (iconBounds (1.5), iconBounds (1.0));
    EXPECT_NEAR (iconBounds (0.5).getHeight(), 0.5 * iconBounds (1.0).getHeight(), 1.5);

    const auto svgBounds = [] (double scale)
    {
        // On the SVG button a scale of 1.5 widens the icon 1.5 times, capped at the 60-pixel
        // button width, and keeps its centre within 1 pixel.
        TestButton<VoCLAF_SvgButton> b ("", 60, 60, { { "svgname", "del" }, { "scale", scale } });
        return litBounds (b.render());
    };
    const auto plain = svgBounds (1.0), big = svgBounds (1.5);
    EXPECT_NEAR (big.getWidth(), juce::jmin (60.0, 1.5 * plain.getWidth()), 2.0);
    EXPECT_NEAR (big.getCentreX(), plain.getCentreX(), 1.0);
}

TEST (ButtonLafs, ArrowIsOutlinedWhenDisabledAndFramedWhenHovered)
{
    TestButton<VoCLAF_ArrowButton> arrow ("<", 40, 40);
    for (float scale : { 1.0f, secondScale })
    {
        // Centre of the 40 x 40 design box (22 design pixels) in scaled pixels, e.g. 22 at 1x.
        const auto c = juce::roundToInt (22 * scale);
        // The second argument renders the button as hovered.
        const auto hovered = arrow.render (scale, true);
        // Enabled, the arrow is filled: its centre pixel has the caption colour.
        EXPECT_TRUE (pixelIs (hovered, c, c, textOff));
        // Half-transparent frame over the button colour.
        const auto frame = juce::Colour (body).interpolatedWith (juce::Colour (textOff), 0.5f).getARGB();
        // Left edge at the centre height; the tolerance grows by 60 above 1x, where the scaled
        // frame edge is blended.
        EXPECT_TRUE (pixelIs (hovered, 0, c, frame, 3 + (scale > 1.0f ? 60 : 0)));

        arrow.button.setEnabled (false);
        const auto disabled = arrow.render (scale, true);
        // Disabled, the arrow is only outlined: its centre is body-coloured, some outline pixels
        // lie within 160 of textOff, and there is no frame at x 0.
        EXPECT_TRUE (pixelIs (disabled, c, c, body));
        EXPECT_GT (countLike (disabled, textOff, 160), 0);
        EXPECT_TRUE (pixelIs (disabled, 0, c, body));
        // Re-enabled so the next scale's pass starts from the enabled state.
        arrow.button.setEnabled (true);
    }
}

TEST (ButtonLafs, BackgroundAndCaptionColoursFollowTheButtonState)
{
    for (float scale : { 1.0f, secondScale })
    {
        // 15 design pixels scaled, the middle of the 30-pixel-high buttons.
        const auto mid = juce::roundToInt (15 * scale);

        // The stage button's fill goes from body to "on" when toggled.
        TestButton<VoCLAF_StgButton> stage ("", 60, 30);
        EXPECT_TRUE (pixelIs (stage.render (scale), mid, mid, body));
        stage.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (pixelIs (stage.render (scale), mid, mid, on));

        // Pressing lights a text toggle's caption, not a mode button's.
        TestButton<VoCLAF_TxtButton> txt ("MMM", 60, 30);
        TestButton<VoCLAF_ModeButton> mode ("MMM", 60, 30);
        // Both buttons are held in the pressed state with no toggle change.
        txt.button.setState (juce::Button::buttonDown);
        mode.button.setState (juce::Button::buttonDown);
        EXPECT_GT (countLike (txt.render (scale), textOn), 3);
        EXPECT_EQ (countLike (txt.render (scale), textOff), 0);
        EXPECT_GT (countLike (mode.render (scale), textOff), 3);
        EXPECT_EQ (countLike (mode.render (scale), textOn), 0);

        // The grid cell shows a caption-coloured centre off a body-coloured corner; toggled, the
        // centre turns textOn.
        TestButton<VoCLAF_GridButton> cell ("", 30, 30);
        EXPECT_TRUE (pixelIs (cell.render (scale), mid, mid, textOff));
        EXPECT_TRUE (pixelIs (cell.render (scale), 0, 0, body));
        cell.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (pixelIs (cell.render (scale), mid, mid, textOn));

        // A toggled preset button: darkened fill while disabled, caption in "svgoncolor".
        TestButton<VoCLAF_PresetButton> preset ("MMMM", 60, 30, { { "svgoncolor", "0xff00ffff" } });
        preset.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_GT (countLike (preset.render (scale), 0xff00ffff), 3);
        preset.button.setEnabled (false);
        // Pixel (2 * mid - 4, 3), e.g. (26, 3) at 1x, must be the "on" colour darkened by 0.38
        // once the toggled button is disabled.
        EXPECT_TRUE (pixelIs (preset.render (scale), 2 * mid - 4, 3, juce::Colour (on).darker (0.38f).getARGB()));
    }
}

TEST (ButtonLafs, CornerFlagsRoundOnlyTheNamedCorners)
{
    // Radius 8 with flags "1001": the corners (0, 0) and (39, 19) come out mostly transparent,
    // while the other two stay square and body-coloured.
    TestButton<VoCLAF_TxtButton> b ("", 40, 20, { { "cnr", 8 }, { "cnrflg", "1001" } });
    const auto image = b.render();
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 100);
    EXPECT_TRUE (pixelIs (image, 39, 0, body, 3));
    EXPECT_TRUE (pixelIs (image, 0, 19, body, 3));
    EXPECT_LT (image.getPixelAt (39, 19).getAlpha(), 100);

    // Connected edges square the corners of the connected side.
    TestButton<VoCLAF_PresetButton> joined ("", 40, 20);
    // With the left edge connected, the top-left corner is square (opaque) while the top-right
    // stays rounded.
    joined.button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto joinedImage = joined.render();
    EXPECT_GT (joinedImage.getPixelAt (0, 0).getAlpha(), 100);
    EXPECT_LT (joinedImage.getPixelAt (39, 0).getAlpha(), 100);
}

TEST (ButtonLafs, EveryNamedIconDraws)
{
    // Includes lower-case and short aliases such as "sync", "PP" and "cnct"; each must draw more
    // than 10 caption pixels.
    for (auto text : { "Sync", "sync", "Phi", "Exp", "Sat", "sc", "lin", "Ext", "Open", "Close", "Connect", "cnct",
                       "Trash", "Trash2", "Dice", "Add", "xfb", "inv", "pingpong", "PP", "Duck", "Bi", "Rev", "Cross",
                       "Diam" })
    {
        TestButton<VoCLAF_IconButton> icon (text, 40, 40);
        const auto image = icon.render();
        EXPECT_GT (countLike (image, textOff), 10) << text;
        // Fitted into the base box (x, y + 0.12 h, w, h - 0.24 h): the top and bottom rows stay clear.
        EXPECT_TRUE (regionIs (image, { 0, 0, 40, 4 }, body, 3)) << text;
        EXPECT_TRUE (regionIs (image, { 0, 36, 40, 4 }, body, 3)) << text;
    }

    for (auto name : { "power", "power2", "minimize", "menu", "<", ">", "mod", "show", "sync", "rev", "lock", "del" })
    {
        TestButton<VoCLAF_SvgButton> svg ("", 30, 30, { { "svgname", name } });
        EXPECT_GT (countLike (svg.render(), textOff), 10) << name;
        // Toggled, the SVG icon is drawn in textOn instead of textOff.
        svg.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_GT (countLike (svg.render(), textOn), 10) << name;
        // Hovering frames the button in light grey.
        EXPECT_TRUE (pixelIs (svg.render (1.0f, true), 0, 15, 0xffaaaaaa, 2)) << name;
    }

    // Only the pause button's own icon names are listed; "stop" was shown above to draw nothing.
    for (auto name : { "pause", "reverse", "repeat", "trig" })
    {
        TestButton<VoCLAF_PauseButton> trigger ("", 30, 30, { { "svgname", name } });
        EXPECT_GT (countLike (trigger.render(), textOff), 10) << name;
    }

    // The top bar's icon texts are drawn as icons, any other text as text.
    for (auto text : { "<", ">", "Undo", "Redo", "Menu", "Init" })
    {
        TestButton<VoCLAF_PresetButton> preset (text, 60, 30);
        EXPECT_GT (countLike (preset.render(), textOff), 5) << text;
    }
    TestButton<VoCLAF_PresetButton> undo ("Undo", 60, 30), redo ("Redo", 60, 30);
    // Undo and Redo draw different icons, not one shared shape.
    EXPECT_FALSE (sameImage (undo.render(), redo.render()));

    // Side-chain: the toggle swaps the open box for the filled one (both lit while pressed).
    TestButton<VoCLAF_IconButton> sc ("sc", 40, 40);
    // Pressed but not toggled: the open box is drawn in textOn.
    sc.button.setState (juce::Button::buttonDown);
    const int open = countLike (sc.render(), textOn);
    sc.button.setState (juce::Button::buttonNormal);
    sc.button.setToggleState (true, juce::dontSendNotification);
    const int filled = countLike (sc.render(), textOn);
    EXPECT_GT (open, 10);
    // The filled box must light at least 50 more pixels than the open one.
    EXPECT_GT (filled, open + 50);
}
