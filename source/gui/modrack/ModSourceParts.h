#pragma once

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/base/VoGuiBase.h"

#include <initializer_list>
#include <optional>

class RackPanelBase;

struct TimeData;

// Set-ups and texts that several modulation-source panels share.
namespace ModSourceParts
{
// A switch of a source panel ("sync", "Bi", ...): a click toggles it; font height 12, corner
// 2; on 0xffd0d0d0, off the panel background 0xff171819, text on 0xff393838, text off
// 0xff949494; the hover fade of the panel; drawn by `iconLook` as the icon its text names, with
// the corners that `cornerFlags` rounds (top-left, top-right, bottom-left, bottom-right). A
// button that does not toggle (`toggles` false, "Dice") has the same look.
void setUpSwitch (AniButton&, const juce::String& text, const juce::String& tooltip, const juce::String& cornerFlags,
                  VoGuiBase& panel, juce::LookAndFeel& iconLook, bool toggles = true);

// A source panel's number box ("Ph1", "size"): named, its tooltip, drawn by `look` with an
// outline and font share 0.7; dragged either way, no text box; the panel background behind
// the text 0xffdddddd, outline 0xff686868, the value bar in `barColour`. Added to the panel.
void setUpNumberBox (juce::Slider&, const juce::String& name, const juce::String& tooltip, juce::LookAndFeel& look,
                     juce::Colour barColour, VoGuiBase& panel);

// An LFO-type rate knob's text: synced, the tempo name of (int) (x * 25.5) ("64" .. "1/64");
// free, 0.01 + 19.99 (300^x - 1) / 299 with two decimals and " Hz" (0.01 .. 20.00 Hz).
juce::String rateText (double x, bool synced, const TimeData&);
// floor (k x) as a whole number, no unit ("100", "360").
juce::String wholeText (double x, double k);

// A modulatable knob of a source panel, its property letter ("f": "f0" and the slots "f1".."f6")
// and its default.
struct KnobBinding
{
    MKnobPanel& knob;
    const char* letter;
    double defaultValue;
};
// Binds the knobs in order, each 0..1 without interval or skew, its ring read from the hub's
// modulation map: knob k's under unit id x 100 + k, where the source publishes its offset.
void attachKnobs (const juce::ValueTree& unitTree, juce::UndoManager&, int unitId, std::initializer_list<KnobBinding>);

// The start of a source panel's layout: the frame's own items, then its display enabled exactly
// while the panel is unfolded and powered. Returns the content area inside the inner margin, or
// nothing while folded (then nothing more is laid out).
std::optional<juce::Rectangle<int>> layOutFrame (RackPanelBase& panel, juce::Component& display, bool powered);

// The start of a source panel's construction: its width, its title strip in its accent darkened
// by 1.1, and the backing drawable (the panel background, no clicks) added first.
void startPanel (RackPanelBase& panel, int width, juce::Colour accent);

// The rows of a source panel with a display on top, in its content area: the display takes
// min (H, displayCap) less 1; from the bottom up the bottom row and the middle row take at most
// rowCap each, 2 px apart; the switch row takes what is left below the display, less 5 px.
struct DisplayRows
{
    juce::Rectangle<int> display, switches, middle, bottom;
};
DisplayRows displayRows (juce::Rectangle<int> area, int displayCap, int rowCap);
// The backing of such a display: its rectangle with rounded top corners.
void addDisplayBacking (juce::Path&, juce::Rectangle<int> display, float corner);

// The rows in `area`, the display placed in its row and its backing made the panel's path.
DisplayRows placeDisplay (juce::Rectangle<int> area, juce::Component& display, juce::DrawablePath& panelPath,
                          int displayCap, int rowCap, float corner);

// Passes the macro marks array to every slot of the knobs, in order.
void markMacros (std::initializer_list<MKnobPanel*> knobs, std::array<int, 8>& macrosInUse);

// A source's full-size editor over the routing strip, switched by the panel's "Open".
enum class FullSizeKind
{
    shaper,
    stepSeq
};
// Opens the unit's editor (one already open, of either kind, closes first), or closes it and
// tells the unit's panels (command 1000), as `open` says. Nothing outside an editor.
void switchFullSizeEditor (RackPanelBase& panel, FullSizeKind, bool open);
// Command 1000 (the unit's editor closed elsewhere) switches "Open" off; true when it was it.
bool takeEditorClosed (juce::Button& openButton, int commandId);
} // namespace ModSourceParts
