#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The reorder drag of a unit, in one place for every side of it: what a drag carries, how it
// starts (from a unit's title strip or a compact item's grip) and which lane may take it.
//
// The description is the unit id's digits followed by "_panel". A modulation source's drag
// carries that text alone; an effect unit's carries a list of the text and the lane it comes
// from (-1 when it is in no lane), so that a lane knows a unit of its own (a swap) from one
// that moves in.
namespace UnitDrag
{
// A press must last longer than this before a drag moves the unit; while the button is held
// after a drag started, drag events repeat this often (a rack keeps scrolling).
inline constexpr int minPressMs = 40, autoRepeatMs = 2;

// The effect unit an effect unit's drag carries, and the lane it comes from (-1: none).
struct FxUnit
{
    int unitId = 0;
    int sourceLane = -1;
};

// The reorder drag's text: "<idText>_panel".
juce::String panelText (const juce::String& idText);
// The number at the start of a reorder drag's text; 0 for anything that is no such text.
int idOfPanelText (const juce::var& text);

// An effect unit's drag description: its panel text and its lane.
juce::var fxUnitDescription (const juce::String& idText, int sourceLane);
// The effect unit a description carries: a list of at least two values whose first is a
// panel text of a valid effect unit id; nothing for any other description (a modulation
// source's text, an assignment drag, a number that is no effect unit).
std::optional<FxUnit> readFxUnit (const juce::var& description);

// Whether a lane takes a dragged effect unit: a unit of its own lane always (it only changes
// places), one from elsewhere only while the lane has room for another unit. Every target of
// a lane asks this: its unit panels, its rack's free end, its compact strip and items.
bool laneTakes (const FxUnit& dragged, int lane, bool laneFull) noexcept;

// Whether a mouse press has lasted long enough to drag a unit.
bool pressedLongEnough (const juce::MouseEvent&);

// Starts the drag of `source` with `description` from the container: the image is a snapshot
// of the source at `imageScale` of its size with its alphas at 0.6, held at the fractions
// `offset` of the source's size left of and above the mouse. No drag starts without an image.
// Either way the drag events repeat while the button is held. Returns whether it started.
bool start (juce::DragAndDropContainer&, juce::Component& source, const juce::var& description, float imageScale,
            juce::Point<double> offset, const juce::MouseEvent&);
} // namespace UnitDrag
