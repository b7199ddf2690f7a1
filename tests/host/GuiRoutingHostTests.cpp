// The routing strip through the VST3 bundle, as a user meets it: band mode and routing chosen
// by clicks and by the host's automation, Master Power switching the strip off, and the level
// meters with the In, Out and Mix controls while the host plays a tone. Captures at scale 1,
// so design coordinates are pixels.
#include "CapturePixels.h"
#include "GuiDriver.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;

// The strip is shown two seconds after the editor opens, its pop-ups set up one second later.
const juce::String waitForStrip = "wait 3500";

// Band-mode buttons 1BAND, 2BAND, 3BAND; the third one-band picture ("Z_h" 2).
const juce::String click1Band = "click 97 63", click2Band = "click 174 63", clickThirdOneBand = "click 123 209";
// The band texts, the columns of the tabs over them, and solid corners of picture boxes.
R bandText (int k) { return { 64 + 77 * k, 51, 67, 24 }; }
R tabColumn (int k) { return { 60 + 78 * k, 50, 2, 26 }; }
const R thirdOneBandBox (92, 201, 2, 3), twoBandPreBox (113, 116, 3, 3), twoBandPostBox (193, 199, 3, 3);

constexpr juce::uint32 tabColour = 0xff252627, textOn = 0xffd0d0d0, textOff = 0xff5e5e5e, pictureOn = 0xffdddddd,
                       pictureOff = 0xff606060;

// The lit band-mode tab: its column is in the tab colour and its text bright, the others not.
::testing::AssertionResult tabLit (const juce::Image& image, int lit)
{
    for (int k = 0; k < 3; ++k)
    {
        if (areaIs (image, tabColumn (k), tabColour) != (k == lit))
            return ::testing::AssertionFailure() << "tab " << k << (k == lit ? " not drawn" : " drawn");
        // Glyph edges blend with what lies under them: the cores decide.
        const int on = countNear (image, bandText (k), textOn, 3), off = countNear (image, bandText (k), textOff, 3);
        if (k == lit ? (on < 30 || off > on / 4) : (off < 30 || on > 0))
            return ::testing::AssertionFailure() << "text " << k << ": " << on << " pixels lit, " << off << " dim";
    }
    return ::testing::AssertionSuccess();
}

// Meters: the input meter's left bar and the output meter's, at rows y..y+h of the window.
R inBar (int y, int h) { return { 1147, y, 10, h }; }
R outBar (int y, int h) { return { 1206, y, 10, h }; }
// The meters span +6.5 dB at y 44 to -60 dB at y 236.
constexpr int zeroDbRow = 63;
constexpr juce::uint32 meterBg = 0xff272727, meterLit = 0xff4f7862, meterHot = 0xffc76e68;
} // namespace

// Clicks choose the band mode and its routing and are saved; the host's automation lights
// the tab and the pictures of the mode it sets.
TEST (GuiRouting, ClicksChooseTheBandModeAndRoutingAndTheHostLightsItsMode)
{
    GuiSession session;
    session.runOk ({ "--scale", "1", "--state-out", session.path ("state.bin") },
                   { waitForStrip, "png " + session.path ("start.png"), click1Band, "wait 300", clickThirdOneBand, "wait 300",
                     "png " + session.path ("clicked.png"), "state " + session.path ("clicked.bin"), "set Z_a 0.5", "wait 500",
                     "png " + session.path ("host.png") });

    EXPECT_TRUE (tabLit (session.image ("start.png"), 2)); // three bands by default

    EXPECT_EQ (session.savedParameter ("clicked.bin", "Z_a"), 0.0);
    EXPECT_EQ (session.savedParameter ("clicked.bin", "Z_h"), 2.0);
    const auto clicked = session.image ("clicked.png");
    EXPECT_TRUE (tabLit (clicked, 0));
    EXPECT_TRUE (areaIs (clicked, thirdOneBandBox, pictureOn));

    const auto host = session.image ("host.png");
    EXPECT_TRUE (tabLit (host, 1));
    EXPECT_TRUE (areaIs (host, twoBandPreBox, pictureOn));
    EXPECT_TRUE (areaIs (host, twoBandPostBox, pictureOff));
    EXPECT_EQ (session.savedParameter ("state.bin", "Z_a"), 1.0);
}

// With Master Power off the strip takes no clicks and no drags.
TEST (GuiRouting, WithMasterPowerOffTheStripDoesNothing)
{
    GuiSession session;
    const auto run = session.runOk ({ "--scale", "1" },
                                    { waitForStrip, "click 21 16", "wait 300", click1Band, "wait 200", click2Band, "wait 200",
                                      "drag 1127 150 1127 5", "wait 300", "param Master Power", "param Band Select",
                                      "param In Gain", "png " + session.path ("off.png") });
    EXPECT_EQ (run.param ("Master Power"), 0.0f);
    EXPECT_EQ (run.param ("Band Select"), 1.0f) << run.output; // still three bands
    EXPECT_NEAR (run.param ("In Gain").value_or (-1.0f), 60.0f / 66.0f, 1.0e-4f);
    EXPECT_TRUE (areaIs (session.image ("off.png"), tabColumn (2), tabColour));
}

// A 0 dBFS tone: both meters stand at their 0 dB row. Mix at 0 leaves the output meter there
// (it measures before the master mix); Out at its bottom takes it to its floor; In at its top
// raises the input meter above 0 dB and saves +6 dB.
TEST (GuiRouting, MetersFollowTheToneAndTheMasterControls)
{
    GuiSession session;
    session.runOk ({ "--scale", "1", "--state-out", session.path ("state.bin") },
                   { "play sine:1000:0", waitForStrip, "png " + session.path ("tone.png"), "drag 1173 254 800 254", "wait 1000",
                     "png " + session.path ("mix.png"), "drag 1250 100 1250 300", "wait 3000", "png " + session.path ("out.png"),
                     "drag 1127 150 1127 5", "wait 1500", "png " + session.path ("in.png") });

    for (const auto* name : { "tone.png", "mix.png" })
    {
        SCOPED_TRACE (name);
        const auto image = session.image (name);
        for (auto bar : { &inBar, &outBar })
        {
            EXPECT_TRUE (areaIs (image, (*bar) (46, zeroDbRow - 50), meterBg));
            EXPECT_TRUE (areaIs (image, (*bar) (zeroDbRow + 2, 150), meterLit));
        }
    }
    const auto out = session.image ("out.png");
    EXPECT_TRUE (areaIs (out, inBar (zeroDbRow + 2, 150), meterLit));
    EXPECT_TRUE (areaIs (out, outBar (46, 186), meterBg));

    const auto in = session.image ("in.png");
    EXPECT_TRUE (areaIs (in, inBar (48, 12), meterHot));
    EXPECT_TRUE (areaIs (in, inBar (zeroDbRow + 2, 150), meterLit));

    EXPECT_EQ (session.savedParameter ("state.bin", "Z_i"), 6.0);
    EXPECT_EQ (session.savedParameter ("state.bin", "Z_j"), -60.0);
    EXPECT_EQ (session.savedParameter ("state.bin", "Z_p"), 0.0);
}
