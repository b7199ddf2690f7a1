// The spectrum view, the crossover dividers and the macros through the VST3 bundle, as a user
// meets them: a played tone on the spectrum's grid, the two-band divider dragged to the end,
// macro 3 dragged onto a slot of a simple delay's Time knob, and macro 3 renamed and the
// rename undone from the top bar. Captures at scale 1, so design coordinates are pixels.
#include "CapturePixels.h"
#include "GuiDriver.h"
#include "HostStateLoad.h"

#include <cmath>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;

// Dividers and macro knobs carry their parameters' ids.
const juce::String dividersShown = gui::waitForDividers;

// The spectrum view in the window, and where its grid puts 1 kHz (20 Hz x 1000^v across).
const R spectrum (317, 43, 734, 150);
const float oneKhzX = 317.0f + 734.0f * (std::log (1000.0f / 20.0f) / std::log (1000.0f));

// The two-band divider at "Z_k" 0.5 (its line at x 684), grabbed below its label.
const juce::String dragTwoBandToTheEnd = "drag 684 100 1150 100 600";
constexpr juce::uint32 dividerWhite = 0xfffafdff;

// Macro k (0..7): its unit from x 320 + 91 k at y 201, 91 by 64, the header 16 high, the name
// from (2, 2), the drag handle at (63, 22, 21, 38).
R macroHeader (int k) { return { 321 + 91 * k, 202, 12, 13 }; }
juce::String clickMacroName (int k) { return "click " + juce::String (320 + 91 * k + 45) + " 209"; }
juce::String macroHandle (int k) { return juce::String (320 + 91 * k + 73) + " 241"; }
constexpr juce::uint32 headerLit = 0xff8a4716, headerDim = 0xff51290c;

// Lane 0 expanded with a simple delay: the first slot of its Time knob (the knob row from
// y 564, Time at x 173, 56 wide; its slots in the right 20 units while a source is dragged).
const juce::String timeSlot1 = "218 572";
const juce::String racksFilled = "await-tree 8000 Z_f 0";
const juce::String clickUndo = "click 890 16";


juce::String writeState (const GuiSession& session, const juce::String& name, const juce::String& masterTree)
{
    const auto xml = "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"macros\"><mainparams/>" + masterTree + "</ZIZEDEV3>";
    const auto blob = vohost::wrapPluginState (pluginStateBlob (xml));
    EXPECT_TRUE (session.file (name).replaceWithData (blob.getData(), blob.getSize()));
    return session.path (name);
}

bool tinted (juce::Colour c) { return c.getGreen() - c.getRed() > 6; }

// The top of the drawn spectrum in a capture: the first row of the view holding a pixel
// tinted like the spectrum (the grid is grey, the dividers white), and the middle of its
// tinted pixels across, in window pixels. The view's own edges are left out.
juce::Point<float> spectrumTop (const juce::Image& image)
{
    for (int y = spectrum.getY() + 1; y < spectrum.getBottom() - 2; ++y)
    {
        int n = 0;
        float sum = 0.0f;
        for (int x = spectrum.getX() + 2; x < spectrum.getRight() - 1; ++x)
            if (tinted (image.getPixelAt (x, y)))
            {
                ++n;
                sum += (float) x + 0.5f;
            }
        if (n > 0)
            return { sum / (float) n, (float) y };
    }
    return { -1.0f, -1.0f };
}

// The middle of the brightest column near x on a row of the grid: where the grid draws a line.
float gridLineNear (const juce::Image& image, float x, int y)
{
    int best = (int) x;
    for (int c = (int) x - 4; c <= (int) x + 4; ++c)
        if (image.getPixelAt (c, y).getBrightness() > image.getPixelAt (best, y).getBrightness())
            best = c;
    return (float) best + 0.5f;
}
} // namespace

// A played 1 kHz tone peaks on the grid's 1K line.
TEST (GuiSpectrum, APlayedToneStandsOnItsGridLine)
{
    GuiSession session;
    // The spectrum draws once its analysis has had audio enough, which on a busy machine comes
    // after the dividers: captured once the tone's peak is drawn near the 1K line at its level.
    const auto peakDrawn = "until colour " + juce::String (juce::roundToInt (oneKhzX) - 4) + " " + juce::String (spectrum.getY() + 23)
                           + " 9 8 73907c 1 30";
    session.runOk ({ "--scale", "1" }, { "play sine:1000:-20", dividersShown, peakDrawn, "png " + session.path ("tone.png") });

    const auto image = session.image ("tone.png");
    ASSERT_TRUE (image.isValid());
    const auto top = spectrumTop (image);
    ASSERT_GT (top.y, 0.0f) << "no spectrum drawn";
    EXPECT_NEAR (top.x, oneKhzX, 1.0f);
    EXPECT_NEAR (top.x, gridLineNear (image, oneKhzX, spectrum.getY() + 10), 1.0f);
    // Both channels at -20 dBFS, summed: -14 dB, 14/80 of the height below the top.
    EXPECT_NEAR (top.y, spectrum.getY() + 14.0f / 80.0f * 150.0f, 3.0f);
}

// The two-band divider dragged to the right end stops 4 units short of it and saves that
// crossover; in one-band mode no divider shows.
TEST (GuiSpectrum, TheTwoBandDividerDraggedToTheEnd)
{
    GuiSession session;
    const auto run = session.runOk ({ "--scale", "1" },
                                    { dividersShown, "set Z_a 0.5", "until shown Z_k", "until gone Z_d", dragTwoBandToTheEnd,
                                      "until param Z_k = 0.9598", "param Z_k", gui::settled, "png " + session.path ("two.png"),
                                      "set Z_a 0", "until gone Z_k", gui::settled, "png " + session.path ("one.png") });
    EXPECT_NEAR (run.param ("Z_k").value_or (-1.0f), (734.0f - 4.0f - 25.5f) / 734.0f, 1.0e-4f) << run.output;

    // The divider's line at its new place (its left edge 4 + 51 left of the end, the line in
    // its middle), and nothing of a divider in one-band mode.
    const auto two = session.image ("two.png"), one = session.image ("one.png");
    ASSERT_TRUE (two.isValid() && one.isValid());
    EXPECT_TRUE (areaIs (two, { 317 + 679 + 25, 45, 1, 60 }, dividerWhite));
    EXPECT_EQ (countNear (one, spectrum, dividerWhite, 2), 0);
}

// Macro 3's handle dropped on the first slot of a simple delay's Time knob assigns it there
// ("e1" = "20102"), and within 1.5 s the third macro lights while the others stay dimmed.
TEST (GuiMacros, DraggedOntoASlotAMacroIsAssignedAndLights)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "<mastertree Z_c0=\"FX:10100\"/>");
    // The capture 1.5 s after the drop is the check of that bound (the strip asks every 500 ms).
    session.runOk ({ "--scale", "1", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "drag " + macroHandle (2) + " " + timeSlot1 + " 1500",
                     "await-tree 5000 F10100/e1 20102", "wait 1500", "png " + session.path ("after.png"), "until enabled A_c",
                     "until disabled A_a" });

    const auto after = session.image ("after.png");
    ASSERT_TRUE (after.isValid());
    EXPECT_TRUE (areaIs (after, macroHeader (2), headerLit));
    for (int k : { 0, 1, 3, 7 })
        EXPECT_TRUE (areaIs (after, macroHeader (k), headerDim)) << k;
}

// A click on macro 3's name opens it for typing; the typed name confirmed by Return is saved,
// and the top bar's Undo brings the old name back.
TEST (GuiMacros, ARenameIsSavedAndUndone)
{
    GuiSession session;
    session.runOk ({ "--scale", "1" },
                   { gui::waitForStrip, clickMacroName (2), "until shown TextEditor", "type Lead", "key return",
                     "await-tree 3000 D_c Lead", "until enabled undo", clickUndo, "await-tree 3000 D_c Macro 3" });
}

// A project saved while the editor was never open holds no macro names. Loaded while the
// editor is open, the strip shows the default names and the project keeps them (a blank
// name written back by the labels would stay in the project).
TEST (GuiMacros, AStateWithoutNamesLoadedWhileOpenKeepsTheDefaults)
{
    GuiSession session;
    const auto state = writeState (session, "noeditor.bin", "<mastertree Z_c0=\"FX:10100\"/>");
    // The delay's panel shows once the load has rebuilt the racks, after the labels heard of it.
    session.runOk ({ "--scale", "1" },
                   { gui::waitForStrip, "await-tree 3000 D_a Macro 1", "load " + state, "until shown FX_SmpDlPnl",
                     "await-tree 3000 D_a Macro 1", "await-tree 3000 D_h Macro 8" });
}
