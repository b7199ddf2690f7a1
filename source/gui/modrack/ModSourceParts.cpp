/*
 * Holds free helpers that the modulation-source panels call in their constructors, layouts and
 * command handlers. They set up switches and number boxes from the panel's theme, format rate and
 * whole-number texts through the fx text functions, and bind knobs to the unit tree with display
 * keys. They also lay out a display over three rows and switch the full-size editor. Closing that
 * editor posts the editor-closed command to each unit panel with the same id, and takeEditorClosed
 * turns that command back into the "Open" button switching off.
 */
#include "ModSourceParts.h"

#include "Mod_CenterContent.h"
#include "Mod_MainPanel.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxValueTexts.h"
#include "gui/rack/RackPanelBase.h"
#include "gui/rack/TimeData.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

namespace ModSourceParts
{
void setUpSwitch (AniButton& b, const String& text, const String& tooltip, const String& cornerFlags, VoGuiBase& panel,
                  LookAndFeel& iconLook, bool toggles)
{
    const auto& theme = *panel.colours;
    SharedGuiFuncs::initButton (b, text, toggles, 12.0f, theme.btnCorner, 0, theme.btnOnColour, theme.panelBgColour,
                                theme.btnTextOnColour, theme.btnTextOffColour, tooltip, panel);
    b.setLookAndFeel (&iconLook);
    // The corner flags are stored as the "cnrflg" property for the look that draws the button.
    b.getProperties().set ("cnrflg", cornerFlags);
    // The theme colours and the panel's hover amounts are copied onto the button's own fields.
    b.baseOnColour = theme.btnOnColour;
    b.baseColour = theme.panelBgColour;
    b.onBrighten = panel.hoverBrightOn;
    b.offBrighten = panel.hoverBrightOff;
}

void setUpNumberBox (Slider& s, const String& name, const String& tooltip, LookAndFeel& look, Colour barColour,
                     VoGuiBase& panel)
{
    panel.addAndMakeVisible (s);
    s.setName (name);
    s.setTooltip (tooltip);
    s.setLookAndFeel (&look);
    s.getProperties().set ("outline", 1);
    s.getProperties().set ("fontsize", 0.7);
    s.setSliderStyle (Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (Slider::NoTextBox, false, 20, 20);
    // The rotary arc runs from 1.25 pi to 2.75 pi, a 270 degree sweep, with stops at both ends.
    s.setRotaryParameters (MathConstants<float>::pi * 1.25f, MathConstants<float>::pi * 2.75f, true);
    s.setColour (Slider::textBoxBackgroundColourId, panel.colours->panelBgColour);
    s.setColour (Slider::rotarySliderOutlineColourId, Colour (0xff686868));
    s.setColour (Slider::textBoxOutlineColourId, Colour (0x00a0a0a0));
    s.setColour (Slider::thumbColourId, barColour);
    s.setColour (Slider::textBoxTextColourId, Colour (0xffdddddd));
}

String rateText (double x, bool synced, const TimeData& tempo)
{
    return vo::fxtext::modRateText (x, synced, tempo.names);
}

String wholeText (double x, double k)
{
    return vo::fxtext::floorText (x, k);
}

void attachKnobs (const ValueTree& tree, UndoManager& undo, int unitId, std::initializer_list<KnobBinding> knobs)
{
    const NormalisableRange<double> unit (0.0, 1.0);
    int k = 0;
    for (const auto& b : knobs)
    {
        b.knob.setAttaches (tree, &undo, b.letter, b.defaultValue, unit, true);
        // k counts knobs in list order, so the third knob of unit 2 reads its ring from key 202.
        b.knob.dispKey = unitId * 100 + k++;
    }
}

std::optional<Rectangle<int>> layOutFrame (RackPanelBase& panel, Component& display, bool powered)
{
    // The frame's own items are laid out even while folded, before the early return.
    panel.resizedGlobalItems();
    const bool folded = panel.foldButton.getToggleState();
    // Powered and unfolded is the only case that enables the display; in every other case it is
    // disabled, which stops its followers.
    display.setEnabled (powered && ! folded);
    if (folded)
        return std::nullopt;
    return panel.contentBounds.reduced (panel.colours->innerMargin);
}

void startPanel (RackPanelBase& panel, int width, Colour accent)
{
    panel.panelWidth = width;
    panel.titleBar.setBarColor (accent.darker (Mod_CenterContent::stripDarkening));
    panel.addAndMakeVisible (panel.panelPath);
    panel.panelPath.setFill (panel.colours->panelBgColour);
    panel.panelPath.setInterceptsMouseClicks (false, false);
}

DisplayRows displayRows (Rectangle<int> area, int displayCap, int rowCap)
{
    const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    // Example: area (0, 0, 100, 120), displayCap 60 and rowCap 20 give D 60, R 60, B 20, g 2, M 20
    // and Q 13. That is a display of (0, 0, 100, 59), switches at y 60 with height 13, middle at y
    // 78 and bottom at y 100. When the height is short, space runs out first for the switches,
    // then the middle row, the gap and the bottom row.
    const int D = jmin (H, displayCap);
    const int R = H - D;
    const int B = jmin (R, rowCap);
    const int g = jmin (R - B, 2);
    const int M = jmin (R - B - g, rowCap);
    const int Q = jmax (R - B - g - M - 5, 0);
    return { { X, Y, W, jmax (D - 1, 0) }, { X, Y + D, W, Q }, { X, Y + H - B - g - M, W, M }, { X, Y + H - B, W, B } };
}

void addDisplayBacking (Path& p, Rectangle<int> d, float corner)
{
    // Only the top-left and top-right corners are rounded, so the backing meets the rows below
    // flush.
    p.addRoundedRectangle ((float) d.getX(), (float) d.getY(), (float) d.getWidth(), (float) d.getHeight(), corner, corner,
                           true, true, false, false);
}

DisplayRows placeDisplay (Rectangle<int> area, Component& display, DrawablePath& panelPath, int displayCap, int rowCap,
                          float corner)
{
    const auto rows = displayRows (area, displayCap, rowCap);
    display.setBounds (rows.display);
    Path backing;
    addDisplayBacking (backing, rows.display, corner);
    // The panel path is replaced with just this backing.
    panelPath.setPath (backing);
    return rows;
}

void markMacros (std::initializer_list<MKnobPanel*> knobs, std::array<int, 8>& macrosInUse)
{
    // Every slot of every knob receives the same array.
    for (auto* k : knobs)
        for (auto* slot : k->slots)
            slot->checkMacroAssignState (macrosInUse);
}
void switchFullSizeEditor (RackPanelBase& panel, FullSizeKind kind, bool open)
{
    auto* main = panel.findParentComponentOfClass<Plugin_MainPanel>();
    // A panel outside a main panel does nothing.
    if (main == nullptr)
        return;
    auto& strip = main->getRoutingPanel();
    const auto id = panel.unitId;
    if (open)
    {
        if (kind == FullSizeKind::shaper)
            strip.openShaperAdvPanel (id, panel);
        else
            strip.openStepSeqAdvPanel (id, panel);
        return;
    }
    if (kind == FullSizeKind::shaper)
        strip.closeShaperAdvPanel (id);
    else
        strip.closeStepSeqAdvPanel (id);
    // The close is posted, not called, to every unit panel with this id, so each one switches its
    // "Open" off later.
    for (auto* unitPanel : main->getModRackView().getUnitPanels())
        if (unitPanel != nullptr && unitPanel->unitId == id)
            unitPanel->postCommandMessage (RoutingMainPanel::editorClosedCommand);
}

bool takeEditorClosed (juce::Button& openButton, int commandId)
{
    // Any other command returns false, so the caller goes on handling it.
    if (commandId != RoutingMainPanel::editorClosedCommand)
        return false;
    // Only a button that is on is switched off; the change sends a notification, so its click
    // handlers run.
    if (openButton.getToggleState())
        openButton.setToggleState (false, juce::sendNotification);
    return true;
}
} // namespace ModSourceParts
