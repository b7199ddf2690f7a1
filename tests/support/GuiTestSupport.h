#pragma once

// Offscreen rendering and pixel checks for GUI tests. Components are painted with the
// software renderer into an image, at their design size or at a second scale, so no
// display is needed; only tests of desktop windows and the mouse run under Xvfb.

#include "gui/base/VoCLAF_Base.h"
#include "gui/base/VoGuiTiming.h"

#include "MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vo::test
{
// The second scale every rendering check is repeated at: not a whole number, so that
// edges fall inside pixels and only fully covered pixels are compared.
inline constexpr float secondScale = 1.5f;

// Moves `c` past its parent's right edge (true) or back to where it was (false), then tells
// what the parent holds, as a scrolled lane or rack does.
inline std::function<void (bool)> scrollOutOfView (juce::Component& c)
{
    return [&c, home = c.getPosition()] (bool out)
    {
        auto* parent = c.getParentComponent();
        c.setTopLeftPosition (out ? parent->getWidth() + 10 : home.x, home.y);
        VoShownAware::tellAll (*parent);
    };
}

inline std::string hexArgb (juce::uint32 argb)
{
    return "0x" + juce::String::toHexString ((juce::int64) argb).paddedLeft ('0', 8).toStdString();
}

// With VO_GUI_PNG_DIR set, every rendered image is also saved there as
// <suite>.<test>_<n>_x<scale>.png, over the editor's gap colour (renders start transparent,
// and white captions would vanish on a viewer's white), so what the tests check can be seen.
inline void keepRenderForInspection (const juce::Image& image, float scale)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VO_GUI_PNG_DIR", {});
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (dir.isEmpty() || info == nullptr)
        return;
    static int counter = 0;
    const auto name = juce::String (info->test_suite_name()) + "." + info->name() + "_" + juce::String (++counter)
                      + "_x" + juce::String (scale, 2) + ".png";
    juce::FileOutputStream out (juce::File (dir).getChildFile (name.replaceCharacters ("/", "_")));
    if (out.openedOk())
    {
        juce::Image flat (juce::Image::RGB, image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
        {
            juce::Graphics g (flat);
            g.fillAll (juce::Colour (0xff303335));
            g.drawImageAt (image, 0, 0);
        }
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (flat, out);
    }
}

// Paints `c` (and its children) into a new ARGB image `scale` times its size, starting
// from fully transparent.
inline juce::Image renderComponent (juce::Component& c, float scale = 1.0f)
{
    const int w = juce::jmax (1, (int) std::ceil ((float) c.getWidth() * scale));
    const int h = juce::jmax (1, (int) std::ceil ((float) c.getHeight() * scale));
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paintEntireComponent (g, true);
    }
    keepRenderForInspection (image, scale);
    return image;
}

inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// True when every channel of a and b differs by at most `tolerance`.
inline bool argbNear (juce::uint32 a, juce::uint32 b, int tolerance = 0)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::uint32 expected,
                                           int tolerance = 0)
{
    if (! image.getBounds().contains (x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the image";
    const auto got = argbAt (image, x, y);
    if (argbNear (got, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << hexArgb (got) << ", expected "
                                         << hexArgb (expected) << " (tolerance " << tolerance << ")";
}

// Every pixel of `area` (image pixels) has the colour; reports the first one that does not.
inline ::testing::AssertionResult regionIs (const juce::Image& image, juce::Rectangle<int> area,
                                            juce::uint32 expected, int tolerance = 0)
{
    if (area.isEmpty())
        return ::testing::AssertionFailure() << "empty area";
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (auto r = pixelIs (image, x, y, expected, tolerance); ! r)
                return r << " in area " << area.toString();
    return ::testing::AssertionSuccess();
}

// The image pixels fully covered by a rectangle given in design (unscaled) coordinates.
inline juce::Rectangle<int> coveredPixels (juce::Rectangle<float> design, float scale)
{
    const int x0 = (int) std::ceil (design.getX() * scale - 1.0e-4f);
    const int y0 = (int) std::ceil (design.getY() * scale - 1.0e-4f);
    const int x1 = (int) std::floor (design.getRight() * scale + 1.0e-4f);
    const int y1 = (int) std::floor (design.getBottom() * scale + 1.0e-4f);
    return { x0, y0, juce::jmax (0, x1 - x0), juce::jmax (0, y1 - y0) };
}

// Checks a design-coordinate rectangle in an image rendered at `scale`.
inline ::testing::AssertionResult designRegionIs (const juce::Image& image, float scale,
                                                  juce::Rectangle<float> design, juce::uint32 expected,
                                                  int tolerance = 0)
{
    return regionIs (image, coveredPixels (design, scale), expected, tolerance);
}

// Counts the pixels of `area` whose colour differs from `background` by more than `tolerance`.
inline int countPixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 background,
                              int tolerance = 0)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += argbNear (argbAt (image, x, y), background, tolerance) ? 0 : 1;
    return n;
}

// The brightest green in an area (image pixels): on grey text over a darker ground, the
// colour of the glyphs' cores.
inline int brightestGreen (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getGreen());
    return best;
}

// A mouse event at `pos` (local to `c`) from the main mouse source, for calling a
// component's mouse handlers directly.
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                      int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now,
                             clicks, false);
}

// A real mouse event through a window's peer (a move, or a press with mods holding a button),
// stamped now or at `timeMs` (milliseconds since 1970), so that tests of press lengths do
// not depend on how fast the machine runs them.
inline void mouseAt (juce::ComponentPeer& peer, juce::Point<float> pos, juce::ModifierKeys mods,
                     juce::int64 timeMs = 0)
{
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           timeMs != 0 ? timeMs : juce::Time::currentTimeMillis());
}

// Counts the repaints a component asks for (it then paints nothing itself): the component
// owns the counter from watchRepaints on.
struct RepaintCounter : juce::CachedComponentImage
{
    int count = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++count > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count > 0; }
    void releaseResources() override {}
};

inline RepaintCounter& watchRepaints (juce::Component& c)
{
    auto* counter = new RepaintCounter();
    c.setCachedComponentImage (counter);
    return *counter;
}

// Records the areas a component asks to repaint, the whole of it as a huge rectangle (it then
// paints nothing itself): the component owns the recorder from watchRepaintAreas on.
struct RepaintAreas : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>> asked;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return asked.push_back ({ 0, 0, 1 << 20, 1 << 20 }), true; }
    bool invalidate (const juce::Rectangle<int>& r) override { return asked.push_back (r), true; }
    void releaseResources() override {}
};

inline RepaintAreas& watchRepaintAreas (juce::Component& c)
{
    auto* areas = new RepaintAreas();
    c.setCachedComponentImage (areas);
    areas->asked.clear(); // the installation's own repaint
    return *areas;
}

// Installs the editor's look-and-feel as the desktop default for the scope, as the editor
// does while it is open.
struct ScopedEditorLookAndFeel
{
    ScopedEditorLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&laf.get()); }
    ~ScopedEditorLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::SharedResourcePointer<VoCLAF_Base> laf;
};
} // namespace vo::test
