#include "gui/base/VoBgComp.h"
#include "gui/base/VoOverlays.h"
#include "gui/base/VoStackBlur.h"
#include "gui/base/VoWindowHost.h"
#include "gui/base/VoWindows.h"

#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// The two colours every background region is expected to be: the fill of a section, and the editor
// colour in the gaps and margins between sections.
constexpr juce::uint32 section = 0xff191a1b, editorBg = 0xff303335;

struct Band
{
    int top, bottom; // inclusive rows
    juce::uint32 colour;
};

// An editor stand-in that owns its windows and deletes them when asked, as the editor does.
struct Host : juce::Component, VoWindowHost
{
    // Counts each request and deletes the message window, so a SafePointer to it becomes null only
    // once this has run.
    void closeMessageWndw() override
    {
        ++closes;
        message.reset();
    }
    // Records every id it is asked for, matching or not, but deletes the window only when its
    // component ID equals that id; an id that matches nothing is still listed in removedIds.
    void removeChildWindow (const juce::String& id) override
    {
        removedIds.add (id);
        if (window != nullptr && window->getComponentID() == id)
            window.reset();
    }

    int closes = 0;
    juce::StringArray removedIds;
    // Owned here, so the resets above really delete the windows that the tests then watch through
    // SafePointers.
    std::unique_ptr<VoMessageWindow> message;
    std::unique_ptr<MyDocumentWindow> window;
};
} // namespace

// For each focused lane, walks the column at x = 600 down the design-size background and expects
// each listed band in its colour. Focused 0 lists the whole column. Focused 2 lists only the lane
// area's frames. Focused 3 expects rows 488..807 to be plain editor colour.
TEST (VoBgComp, SectionsAndLaneFramesAtTheDesignSize)
{
    VoBgComp bg;
    bg.setBounds (0, 0, 1276, 836);

    const struct
    {
        int focused;
        std::vector<Band> column; // at x = 600
    } cases[] = {
        { 0, { { 1, 31, editorBg }, { 32, 271, section }, { 272, 279, editorBg }, { 280, 479, section },
               { 480, 487, editorBg }, { 488, 687, section }, { 688, 689, editorBg }, { 690, 747, section },
               { 748, 749, editorBg }, { 750, 807, section }, { 808, 834, editorBg } } },
        { 2, { { 488, 545, section }, { 546, 547, editorBg }, { 548, 605, section }, { 606, 607, editorBg },
               { 608, 807, section }, { 808, 834, editorBg } } },
        { 3, { { 280, 479, section }, { 488, 807, editorBg } } },
    };

    for (const auto& c : cases)
    {
        // Each new focus is followed by resized() before rendering, so every case draws with the
        // lane it sets.
        bg.focusedLane = c.focused;
        bg.resized();
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderComponent (bg, scale);
            for (const auto& band : c.column)
                EXPECT_TRUE (designRegionIs (image, scale,
                                             { 600.0f, (float) band.top, 1.0f, (float) (band.bottom - band.top + 1) },
                                             band.colour))
                    << "focused " << c.focused << ", scale " << scale << ", rows " << band.top << "-" << band.bottom;
        }
    }
}

// A change of the focused lane redraws the lanes' area alone: every pixel that differs between
// two focused lanes lies inside it, at both scales, and it stays inside the lane section.
TEST (VoBgComp, TheLanesBoundsHoldEverythingAFocusChangeRedraws)
{
    // Renders four focus states, including -1, at each scale and compares all six pairs pixel by
    // pixel.
    VoBgComp bg;
    bg.setBounds (0, 0, 1276, 836);
    for (float scale : { 1.0f, secondScale })
    {
        std::vector<juce::Image> images;
        for (int focused : { 0, 1, 2, -1 })
        {
            bg.focusedLane = focused;
            bg.resized();
            images.push_back (renderComponent (bg, scale).convertedToFormat (juce::Image::ARGB));
        }
        const auto area = bg.getLanesBounds();
        // Rows 488 to 807 hold the lanes (see the frames above); the band column is left of them.
        EXPECT_EQ (area.getY(), 488);
        // getBottom is exclusive, so 808 means the last lane row is 807, as in the frames of the
        // first test.
        EXPECT_EQ (area.getBottom(), 808);
        EXPECT_GT (area.getX(), 100);
        EXPECT_LE (area.getRight(), 1276);
        // The design-space lane rectangle mapped to image pixels, so it can be tested against
        // pixel coordinates.
        const auto inScale = area.toFloat() * scale;
        int differing = 0;
        for (size_t a = 0; a < images.size(); ++a)
            for (size_t b = a + 1; b < images.size(); ++b)
                for (int y = 0; y < images[a].getHeight(); ++y)
                    for (int x = 0; x < images[a].getWidth(); ++x)
                        if (images[a].getPixelAt (x, y) != images[b].getPixelAt (x, y))
                        {
                            ++differing;
                            EXPECT_TRUE (inScale.contains ((float) x, (float) y)) << "scale " << scale << " at " << x << ", " << y;
                        }
        // At least one difference is required, so the containment check cannot pass merely because
        // nothing changed.
        EXPECT_GT (differing, 0);
    }
}

// Checks fixed regions of the design-size background, the rounded header corners, and that each
// header and the routing side part draw something other than the section fill.
TEST (VoBgComp, HeadersBandColumnAndRoutingSidePart)
{
    VoBgComp bg;
    bg.setBounds (0, 0, 1276, 836);
    const struct
    {
        juce::Rectangle<float> area;
        juce::uint32 colour;
    } regions[] = {
        // Header column 6..41, the 2 px gap, then the body (routing strip row).
        { { 8, 40, 4, 200 }, section },
        { { 42, 40, 2, 200 }, editorBg },
        { { 44, 40, 1018, 200 }, section },
        // Routing main part ends at 1062, the side part starts 8 px later and ends at 1270.
        { { 1062, 40, 8, 200 }, editorBg },
        { { 1070, 40, 10, 200 }, section },
        { { 1108, 40, 162, 200 }, section },
        { { 1270, 40, 6, 760 }, editorBg },
        { { 0, 40, 6, 760 }, editorBg },
        // The band column (44..123) with separators 106 and 213 px below the lane area's top.
        { { 44, 488, 80, 106 }, section },
        { { 44, 594, 80, 1 }, editorBg },
        { { 44, 595, 80, 106 }, section },
        { { 44, 701, 80, 1 }, editorBg },
        { { 124, 488, 2, 320 }, editorBg },
    };
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (bg, scale);
        for (const auto& r : regions)
            EXPECT_TRUE (designRegionIs (image, scale, r.area, r.colour)) << "scale " << scale;

        // The headers' left corners are rounded.
        EXPECT_FALSE (pixelIs (image, (int) (6 * scale), (int) (32 * scale), section));

        // Each header carries its word.
        for (float top : { 32.0f, 280.0f, 488.0f })
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 18.0f, top, 12.0f, 200.0f }, scale), section, 40),
                       40)
                << top;
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 1082.0f, 32.0f, 12.0f, 240.0f }, scale), section, 40),
                   40);
    }
}

// Sizes range from a single pixel up to twice the design size; rendering must succeed at each one
// and keep the width asked for.
TEST (VoBgComp, SmallOrOddSizesDrawOnlyWhatFits)
{
    VoBgComp bg;
    for (auto size : { juce::Point<int> (1, 1), { 5, 5 }, { 40, 100 }, { 300, 60 }, { 600, 300 }, { 2552, 1672 } })
    {
        bg.setBounds (0, 0, size.x, size.y);
        const auto image = renderComponent (bg);
        EXPECT_EQ (image.getWidth(), size.x);
        // Nothing is drawn outside the margins at the sides.
        if (size.x > 12 && size.y > 2)
            EXPECT_TRUE (regionIs (image, { 0, 1, 6, size.y - 2 }, editorBg)) << size.toString();
    }
}

namespace
{
// A component that fills itself with one colour, opaque or not as asked.
struct Solid : juce::Component
{
    // Paint fills every pixel whatever the opaque flag, so opaque and non-opaque copies draw
    // identical images; only the flag differs.
    explicit Solid (bool opaque) { setOpaque (opaque); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2080c0)); }
};

// An editor stand-in: the background, then in front of it a panel as large as the design area
// holding a box with two solid children, one of them reaching past the box's right edge.
struct CoveredBackground
{
    // Box origin (301, 21) plus solid's (10, 10) puts solid at (311, 31, 301, 151). Clipped starts
    // at 301 + 420 = 721, and since the box ends at 801, only 80 of its 200 columns show, giving
    // (721, 121, 80, 61).
    explicit CoveredBackground (bool opaque) : solid (opaque), clipped (opaque)
    {
        root.setSize (1276, 836);
        for (auto* c : std::initializer_list<juce::Component*> { &bg, &panel })
        {
            root.addAndMakeVisible (*c);
            c->setBounds (0, 0, 1276, 836);
        }
        panel.addAndMakeVisible (box);
        box.setBounds (301, 21, 500, 200);
        box.addAndMakeVisible (solid);
        solid.setBounds (10, 10, 301, 151);
        box.addAndMakeVisible (clipped);
        clipped.setBounds (420, 100, 200, 61);
    }

    // At 1.5 the root becomes ceil(1914.0) by ceil(1254.0). The background and the panel get the
    // same transform, so their coordinates still line up.
    void scaleAsTheEditorDoes (float scale)
    {
        root.setSize ((int) std::ceil (1276.0f * scale), (int) std::ceil (836.0f * scale));
        for (auto* c : std::initializer_list<juce::Component*> { &bg, &panel })
            c->setTransform (juce::AffineTransform::scale (scale));
    }

    juce::Component root, panel, box;
    VoBgComp bg;
    Solid solid, clipped;
};
} // namespace

// Asks the background which parts of a rectangle are painted over entirely by opaque components in
// front of it. Anything that weakens that cover is expected to yield no area: alpha below one, a
// transform on the box, the panel sent behind, or a scale unlike the background's.
TEST (VoBgComp, LeavesOutOnlyWhatOpaqueComponentsInFrontPaintOverEntirely)
{
    const juce::Rectangle<int> all (0, 0, 1276, 836);
    const juce::Rectangle<int> solidArea (311, 31, 301, 151), clippedArea (721, 121, 80, 61);
    const struct
    {
        const char* name;
        std::function<void (CoveredBackground&)> change;
        std::vector<juce::Rectangle<int>> covered;
    } cases[] = {
        { "as built", [] (CoveredBackground&) {}, { solidArea, clippedArea } },
        { "a box at half opacity", [] (CoveredBackground& t) { t.box.setAlpha (0.5f); }, {} },
        { "a hidden child", [] (CoveredBackground& t) { t.solid.setVisible (false); }, { clippedArea } },
        { "a box moved by a transform", [] (CoveredBackground& t) { t.box.setTransform (juce::AffineTransform::translation (3.0f, 0.0f)); }, {} },
        { "the panel behind the background", [] (CoveredBackground& t) { t.panel.toBack(); }, {} },
        { "a panel scaled unlike the background", [] (CoveredBackground& t) { t.panel.setTransform (juce::AffineTransform::scale (1.5f)); }, {} },
        { "both scaled alike", [] (CoveredBackground& t) { t.scaleAsTheEditorDoes (1.5f); }, { solidArea, clippedArea } },
    };
    // Converted to vectors so the lists compare in order, solidArea first, then clippedArea.
    const auto rectsOf = [] (const juce::RectangleList<int>& list)
    { return std::vector<juce::Rectangle<int>> (list.begin(), list.end()); };
    for (const auto& c : cases)
    {
        CoveredBackground t (true);
        c.change (t);
        EXPECT_EQ (rectsOf (t.bg.coveredWithin (all)), c.covered) << c.name;
        // Only within the area asked about.
        std::vector<juce::Rectangle<int>> within;
        // The expected answer for the narrower query: each covered rectangle clipped to x < 700.
        // For the unchanged tree, solidArea (311..611) stays whole and clippedArea (from 721)
        // drops out.
        for (const auto& r : c.covered)
            if (const auto part = r.getIntersection ({ 0, 0, 700, 836 }); ! part.isEmpty())
                within.push_back (part);
        EXPECT_EQ (rectsOf (t.bg.coveredWithin ({ 0, 0, 700, 836 })), within) << c.name;
    }

    // A change after the components in front were looked up counts at once.
    CoveredBackground t (true);
    // Precondition: the first query must see both solids, so the later empty result comes from the
    // changes alone.
    ASSERT_EQ (rectsOf (t.bg.coveredWithin (all)).size(), 2u);
    t.solid.setOpaque (false);
    t.clipped.setVisible (false);
    // Turning one solid non-opaque and hiding the other must both show up on the next call,
    // without anything else being refreshed.
    EXPECT_TRUE (t.bg.coveredWithin (all).isEmpty());
}

TEST (VoBgComp, PixelsUnderOpaqueComponentsAsIfTheBackgroundWerePaintedWhole)
{
    // The same tree with transparent solids (the background paints all of itself) and with
    // opaque ones: every pixel the same, at the design scale and at 1.5x, scaled by the
    // graphics or by the editor's transforms, and through a half-transparent box.
    const struct
    {
        const char* name;
        float graphicsScale, editorScale, boxAlpha;
    } cases[] = {
        { "design scale", 1.0f, 1.0f, 1.0f },
        { "graphics at 1.5x", secondScale, 1.0f, 1.0f },
        { "editor at 1.5x", 1.0f, secondScale, 1.0f },
        { "box at half opacity, 1.5x", secondScale, 1.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        // Index 0 holds the tree with non-opaque solids, and index 1 the tree with opaque ones
        // that the background may skip under.
        std::array<juce::Image, 2> images;
        for (const bool opaque : { false, true })
        {
            CoveredBackground t (opaque);
            if (c.editorScale != 1.0f)
                t.scaleAsTheEditorDoes (c.editorScale);
            t.box.setAlpha (c.boxAlpha);
            images[opaque ? 1 : 0] = renderComponent (t.root, c.graphicsScale);
        }
        // Sizes must match before the per-pixel loop, which indexes both images by the first one's
        // size.
        ASSERT_EQ (images[0].getBounds(), images[1].getBounds()) << c.name;
        int differing = 0;
        for (int y = 0; y < images[0].getHeight(); ++y)
            for (int x = 0; x < images[0].getWidth(); ++x)
                differing += argbAt (images[0], x, y) != argbAt (images[1], x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << c.name;
    }
}

// At 400 by 100, a single line gets the area 13..80 down, 374 wide. A second line splits this into
// 34 rows and 33 rows, with the second starting at y = 47 and an empty second area when there is
// none. A 10 by 4 window gives its whole bounds to the text.
TEST (VoMessageWindow, LayoutAt100PixelsHigh)
{
    const struct
    {
        const char* second;
        juce::Rectangle<int> first, secondArea;
    } cases[] = {
        { "", { 13, 13, 374, 67 }, {} },
        { "Details", { 13, 13, 374, 34 }, { 13, 47, 374, 33 } },
    };
    for (const auto& c : cases)
    {
        VoMessageWindow w ("Preset saved", c.second);
        w.setBounds (0, 0, 400, 100);
        EXPECT_EQ (w.getTextArea(), c.first) << c.second;
        EXPECT_EQ (w.getSecondTextArea(), c.secondArea) << c.second;
    }

    VoMessageWindow tiny ("x");
    tiny.setBounds (0, 0, 10, 4);
    EXPECT_EQ (tiny.getTextArea(), juce::Rectangle<int> (0, 0, 10, 4));
}

TEST (VoMessageWindow, FramedPanelWithItsText)
{
    VoMessageWindow w ("Preset saved", "Details");
    w.setBounds (0, 0, 400, 100);
    // Expected frame colour: the base colour made darker by 0.3, compared as ARGB.
    const auto frame = juce::Colour (0xffdbdcd5).darker (0.3f).getARGB();
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (w, scale);
        // The top frame row is checked from x = 20 and the left frame column from y = 20, clear of
        // the corners; the corner pixel at (0, 0) must be fully transparent.
        EXPECT_TRUE (designRegionIs (image, scale, { 20.0f, 0.0f, 360.0f, 1.0f }, frame));
        EXPECT_TRUE (designRegionIs (image, scale, { 20.0f, 1.0f, 360.0f, 10.0f }, 0xff141516));
        EXPECT_TRUE (designRegionIs (image, scale, { 0.0f, 20.0f, 1.0f, 60.0f }, frame));
        EXPECT_EQ (argbAt (image, 0, 0) >> 24, 0u);
        // Both text areas must hold pixels that differ from the panel fill by more than 60, which
        // shows each line's text is drawn.
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 13, 13, 374, 34 }, scale), 0xff141516, 60), 50);
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 13, 47, 374, 33 }, scale), 0xff141516, 60), 30);
    }
}

TEST (VoMessageWindow, AClickClosesItOnlyAfterTheHandlerReturns)
{
    Host host;
    host.message = std::make_unique<VoMessageWindow> ("Saved");
    host.addAndMakeVisible (*host.message);
    host.message->setBounds (0, 0, 200, 60);
    juce::Component::SafePointer<juce::Component> window (host.message.get());

    // The click must not close the window synchronously; the window still exists and no close is
    // counted until pending messages run.
    host.message->mouseDown (mouseEventAt (*host.message, { 10.0f, 10.0f }));
    EXPECT_NE (window, nullptr);
    EXPECT_EQ (host.closes, 0);
    pumpPending();
    EXPECT_EQ (host.closes, 1);
    EXPECT_EQ (window, nullptr);

    // Outside an editor a click does nothing.
    VoMessageWindow loose ("x");
    loose.mouseDown (mouseEventAt (loose, { 1.0f, 1.0f }));
    pumpPending();
}

TEST (MyDocumentWindow, ClosesThroughTheEditorAfterItsHandlerByTheIdOfItsNumberWhateverItsTitle)
{
    Host host;
    // Creates a window whose title defaults to its id, sets the component ID, hands it to the
    // host, and returns a SafePointer that turns null once the host deletes it.
    const auto open = [&host] (const juce::String& id, int number, const juce::String& title = {})
    {
        host.window = std::make_unique<MyDocumentWindow> (title.isEmpty() ? id : title, juce::Colours::black,
                                                          juce::DocumentWindow::closeButton, number);
        host.window->setComponentID (id);
        host.addAndMakeVisible (*host.window);
        return juce::Component::SafePointer<juce::Component> (host.window.get());
    };

    auto w = open ("7", 7);
    // The close button only schedules the close; the window survives until the pump, after which
    // the host has been asked to remove "7".
    host.window->closeButtonPressed();
    EXPECT_NE (w, nullptr);
    pumpPending();
    EXPECT_EQ (w, nullptr);
    EXPECT_EQ (host.removedIds, juce::StringArray ("7"));

    w = open ("8", 8);
    // A key press with code 8 reports false, yet window 8 is closed after the pump.
    EXPECT_FALSE (host.window->keyPressed (juce::KeyPress (8)));
    pumpPending();
    EXPECT_EQ (w, nullptr);

    // A title of its own (the note pad's "NotePad") does not keep it open.
    w = open ("9", 9, "NotePad");
    host.window->closeButtonPressed();
    pumpPending();
    EXPECT_EQ (w, nullptr);
    EXPECT_EQ (host.removedIds, juce::StringArray ({ "7", "8", "9" }));

    // The editor takes off only the child under the window's number; other keys close nothing.
    w = open ("Shaper", 10);
    host.window->closeButtonPressed();
    EXPECT_FALSE (host.window->keyPressed (juce::KeyPress ('a')));
    pumpPending();
    EXPECT_NE (w, nullptr);
    EXPECT_EQ (host.removedIds, juce::StringArray ({ "7", "8", "9", "10" }));
}

// With a step of 10 and a start of 500, a small delta of 0.02 still moves one full step (to 490,
// or to 510 for -0.02). A delta of 0.5 moves to 450, -0.35 moves to 535, and zero leaves 500.
TEST (MyScrollBar, OrdinaryWheelScrollsAHorizontalBarByWholeSteps)
{
    const struct
    {
        float deltaY;
        double start;
    } cases[] = { { 0.02f, 490.0 }, { -0.02f, 510.0 }, { 0.5f, 450.0 }, { -0.35f, 535.0 }, { 0.0f, 500.0 } };
    for (const auto& c : cases)
    {
        MyScrollBar bar (false);
        bar.setRangeLimits (0.0, 1000.0);
        bar.setCurrentRange (500.0, 100.0);
        bar.setSingleStepSize (10.0);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.deltaY;
        bar.mouseWheelMove (mouseEventAt (bar, {}), wheel);
        EXPECT_NEAR (bar.getCurrentRangeStart(), c.start, 1e-6) << c.deltaY;
    }

    MyViewport view;
    juce::Component content;
    content.setSize (2000, 100);
    view.setViewedComponent (&content, false);
    view.setBounds (0, 0, 200, 100);
    // The viewport's horizontal and vertical bars must both be MyScrollBar, so the wheel behaviour
    // above applies inside it.
    auto* horizontal = dynamic_cast<MyScrollBar*> (&view.getHorizontalScrollBar());
    ASSERT_NE (horizontal, nullptr);
    EXPECT_NE (dynamic_cast<MyScrollBar*> (&view.getVerticalScrollBar()), nullptr);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.02f;
    horizontal->mouseWheelMove (mouseEventAt (*horizontal, {}), wheel);
    pumpPending();
    // After the pump, a wheel delta of -0.02 moves the view right by one step, rounded to whole
    // pixels.
    EXPECT_EQ (view.getViewPositionX(), juce::roundToInt (horizontal->getSingleStepSize()));
    EXPECT_GT (view.getViewPositionX(), 0);
}

TEST (TooltipComponent, TipOfAClientUnlessAModalComponentBlocksIt)
{
    juce::Component panel;
    juce::TextButton button;
    button.setTooltip ("Delay time");
    juce::Component plain;
    panel.addAndMakeVisible (button);
    panel.addAndMakeVisible (plain);

    // getTipFor returns a client's tooltip, and an empty string both for a component that is not a
    // tooltip client and for null.
    EXPECT_EQ (TooltipComponent::getTipFor (&button), "Delay time");
    EXPECT_EQ (TooltipComponent::getTipFor (&plain), "");
    EXPECT_EQ (TooltipComponent::getTipFor (nullptr), "");

    juce::Component modal;
    modal.setSize (10, 10);
    modal.enterModalState (false);
    // While another component is modal, the button's tip is empty; after the modal state ends and
    // messages are pumped, it returns.
    EXPECT_EQ (TooltipComponent::getTipFor (&button), "");
    modal.exitModalState (0);
    pumpPending();
    EXPECT_EQ (TooltipComponent::getTipFor (&button), "Delay time");
}

// The status line looks under the mouse in the window's vertical blanks while they come, not
// on a timer of its own in between (which would wake the message thread again each time).
TEST (TooltipComponent, LooksUnderTheMouseInTheWindowsBlanks)
{
    juce::Component window;
    VoSharedTimer::WindowBlanks blanks (window); // the window has no display: the test gives the blanks
    TooltipComponent tip;
    // The interval is 123 ms, which bounds how often looks may happen in total.
    tip.startTimer (123);

    // Each look clears the stale text (no tooltip client is under the mouse here).
    int inside = 0, outside = 0;
    // A look clears the text, so an empty text after "stale" was set shows that one look took
    // place since.
    const auto looked = [&tip] { return tip.getText().isEmpty(); };
    const auto stale = [&tip] { tip.setText ("stale", juce::dontSendNotification); };
    stale();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Each round first pumps 10 ms with no blank and counts any look as outside, then delivers a
    // blank and counts any look as inside. That makes 80 rounds, about 800 ms.
    for (int n = 0; n < 80; ++n)
    {
        pumpMessages (10);
        if (looked())
            ++outside, stale();
        blanks.blanked();
        if (looked())
            ++inside, stale();
    }
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GT (inside, 0);
    // A stall of the message thread longer than the blanks' grace lets the clock's descriptor tick.
    EXPECT_GT (inside, outside) << inside << " in blanks, " << outside << " between";
    // The total number of looks must not exceed one per 123 ms of elapsed time plus two; for
    // example, 800 ms allows at most 8.
    EXPECT_LE (inside + outside, (int) (elapsed / 123.0) + 2) << elapsed << " ms";
}

TEST (BlurComp, BlackUntilAnImageIsSetThenTheImageStretched)
{
    BlurComp blur;
    blur.setBounds (0, 0, 120, 80);
    for (float scale : { 1.0f, secondScale })
    {
        // An empty image must leave every pixel opaque black at both scales.
        blur.setImage ({});
        auto image = renderComponent (blur, scale);
        EXPECT_TRUE (regionIs (image, image.getBounds(), 0xff000000));

        juce::Image snapshot (juce::Image::RGB, 12, 8, false);
        snapshot.clear (snapshot.getBounds(), juce::Colour (0xff336699));
        blur.setImage (snapshot);
        image = renderComponent (blur, scale);
        // The 12 by 8 snapshot is stretched over 120 by 80. Only the area 10 px in from each edge
        // is checked, with a tolerance of 1, so the edges are left out.
        EXPECT_TRUE (designRegionIs (image, scale, { 10.0f, 10.0f, 100.0f, 60.0f }, 0xff336699, 1));
    }
}

TEST (VoShadowPnl, SoftShadowsInwardsFromBothSides)
{
    VoShadowPnl shadow;
    shadow.setBounds (0, 0, 400, 40);
    for (float scale : { 1.0f, secondScale })
    {
        // Samples alpha along the middle row at design x scaled to pixels. Alpha falls from each
        // side inwards and reaches 0 at the centre, and the two sides mirror each other within 2.
        const auto image = renderComponent (shadow, scale);
        const auto alpha = [&image, scale] (int x) { return (int) image.getPixelAt ((int) ((float) x * scale), 20).getAlpha(); };
        EXPECT_GT (alpha (0), 100);
        EXPECT_GT (alpha (2), alpha (40));
        EXPECT_GT (alpha (40), alpha (90));
        EXPECT_GT (alpha (90), 0);
        EXPECT_EQ (alpha (200), 0);
        for (int x : { 1, 10, 40, 60, 100 })
            EXPECT_NEAR (alpha (x), alpha (399 - x), 2) << x;
        // Red is 0 where the shadow is strong; (10, 20) is read unscaled at both scales.
        EXPECT_EQ (image.getPixelAt (10, 20).getRed(), 0);
    }
}

// The About window's shadow at the three sizes of that window (scales 0.7, 1, 1.5): the same
// falloff on all four sides and towards the corners, gone at the radius.
TEST (VoWindowShadow, EvenOnAllFourSidesForAnyRectangleAndRadius)
{
    const struct
    {
        juce::Rectangle<int> editor, window;
    } cases[] = { { { 893, 585 }, { 201, 195, 490, 196 } },
                  { { 1276, 836 }, { 288, 278, 700, 280 } },
                  { { 1914, 1254 }, { 432, 417, 1050, 420 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.editor.toString());
        VoWindowShadow shadow;
        // The radius is 0.7 of the editor height, for example (int) 585.2 = 585 at a height of
        // 836.
        const int radius = (int) (0.7f * (float) c.editor.getHeight());
        shadow.setShadow (c.editor, c.window, radius, juce::Colour (0xff050505));
        EXPECT_EQ (shadow.getBounds(), c.editor);
        const auto image = renderComponent (shadow);
        const auto alpha = [&image] (juce::Point<int> p) { return (int) image.getPixelAt (p.x, p.y).getAlpha(); };

        const auto w = c.window;
        for (int d : { 0, 5, 20, 60, 150 })
        {
            // Skips distances that would go beyond the gap above the window or to its right; in
            // the first case those gaps are 195 and 202, so every distance up to 150 is kept.
            if (d > w.getY() || d >= c.editor.getRight() - w.getRight())
                continue;
            SCOPED_TRACE (d);
            // d + 0.5 is the centre of the pixel d columns outside the edge. The left and top
            // samples start at getX() - 1 and getY() - 1 because getX() and getY() are window
            // pixels.
            const int expected = juce::roundToInt (255.0f * shadow.alphaAt ((float) d + 0.5f));
            const int cx = w.getCentreX(), cy = w.getCentreY();
            EXPECT_NEAR (alpha ({ w.getX() - 1 - d, cy }), expected, 3);
            EXPECT_NEAR (alpha ({ w.getRight() + d, cy }), expected, 3);
            EXPECT_NEAR (alpha ({ cx, w.getY() - 1 - d }), expected, 3);
            EXPECT_NEAR (alpha ({ cx, w.getBottom() + d }), expected, 3);
            // Towards a corner, by the distance from it.
            const int k = juce::roundToInt ((float) d / std::sqrt (2.0f));
            const int diagonal = juce::roundToInt (255.0f * shadow.alphaAt (std::hypot (k + 0.5f, k + 0.5f)));
            EXPECT_NEAR (alpha ({ w.getRight() + k, w.getBottom() + k }), diagonal, 4);
            EXPECT_NEAR (alpha ({ w.getX() - 1 - k, w.getY() - 1 - k }), diagonal, 4);
        }
        // The darkest a shadow gets, at the window's edge: 4/9 of the colour; beneath the
        // window (which hides it) it stays so.
        EXPECT_NEAR (alpha ({ w.getX() - 1, w.getCentreY() }), 113, 3);
        EXPECT_NEAR (alpha (w.getCentre()), 113, 3);
        // The shadow reaches exactly zero at the radius passed to setShadow.
        EXPECT_EQ (shadow.alphaAt ((float) radius), 0.0f);
    }
}

// A flat image must stay flat in each format, for radii from 1 up to maxRadius and past it to
// 1000.
TEST (VoStackBlur, FlatImagesStayFlatInEveryFormat)
{
    const struct
    {
        juce::Image::PixelFormat format;
        juce::Colour colour;
    } cases[] = { { juce::Image::ARGB, juce::Colour (0xc0336699) }, { juce::Image::ARGB, juce::Colours::white },
                  { juce::Image::RGB, juce::Colour (0xff336699) },
                  { juce::Image::SingleChannel, juce::Colour (0x9a000000) } };
    for (const auto& c : cases)
        for (int radius : { 1, 6, 40, VoStackBlur::maxRadius, 1000 })
        {
            juce::Image image (c.format, 31, 17, false);
            image.clear (image.getBounds(), c.colour);
            // The expected value is read back from the image, since its stored form can differ
            // from c.colour in RGB and SingleChannel formats.
            const auto before = argbAt (image, 0, 0);
            VoStackBlur::apply (image, radius);
            EXPECT_TRUE (regionIs (image, image.getBounds(), before)) << (int) c.format << " radius " << radius;
        }
}

TEST (VoStackBlur, SpreadsALineAndAPointByTheRadius)
{
    // A white column one pixel wide at x = 20 is blurred with radius 6. Triangular weights over 2r
    // + 1 columns sum to (r + 1)² = 49, so the centre keeps 7/49 of 255 (36) and distance d keeps
    // (7 - d)/49, reaching 0 past the radius.
    constexpr int radius = 6;
    for (auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
    {
        juce::Image line (format, 41, 21, true);
        line.clear ({ 20, 0, 1, 21 }, juce::Colours::white);
        VoStackBlur::apply (line, radius);
        const auto level = [&line, format] (int x)
        {
            const auto p = line.getPixelAt (x, 10);
            // RGB images have no alpha to spread, so the level is read from red there and from
            // alpha in the other formats.
            return format == juce::Image::RGB ? (int) p.getRed() : (int) p.getAlpha();
        };
        EXPECT_EQ (level (20), 255 * 7 / 49) << (int) format;
        for (int d = 1; d <= radius; ++d)
        {
            EXPECT_EQ (level (20 - d), 255 * (7 - d) / 49) << (int) format << " distance " << d;
            EXPECT_EQ (level (20 + d), level (20 - d)) << (int) format << " distance " << d;
        }
        EXPECT_EQ (level (20 - radius - 1), 0) << (int) format;
        EXPECT_EQ (level (20 + radius + 1), 0) << (int) format;
    }

    // A single 255 pixel blurred with radius 1 spreads by (1, 2, 1)/4 on each axis. That lights
    // exactly the 3 by 3 block around it, with the centre keeping 4/16, that is 63.
    juce::Image big (juce::Image::SingleChannel, 41, 41, true);
    {
        // The scope releases the BitmapData before the blur reads the image.
        juce::Image::BitmapData d (big, juce::Image::BitmapData::readWrite);
        d.getPixelPointer (20, 20)[0] = 255;
    }
    VoStackBlur::apply (big, 1);
    EXPECT_EQ (countPixelsUnlike (big, big.getBounds(), 0), 9);
    EXPECT_EQ (countPixelsUnlike (big, { 19, 19, 3, 3 }, 0), 9);
    EXPECT_EQ ((int) big.getPixelAt (20, 20).getAlpha(), 255 * 4 / 16);

    juce::Image untouched (juce::Image::ARGB, 5, 5, true);
    untouched.setPixelAt (2, 2, juce::Colours::white);
    // Radius 0 must leave the image unchanged, so the white pixel keeps its full value.
    VoStackBlur::apply (untouched, 0);
    EXPECT_EQ (argbAt (untouched, 2, 2), 0xffffffffu);
}
