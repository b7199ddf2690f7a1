#pragma once

#include "DelayModeButtons.h"

#include "gui/panels/FX_EffectPanelBase.h"

#include <array>
#include <optional>

// What the five delay panels share: the delay control set (time with tempo sync and the sync
// character, offsets, feedback, the loop's high-pass and low-pass, input gain, mix, ping-pong
// and reverse, the ducker's two number boxes) and its layout in a section of the panel (the
// whole work area of the simple delay, the part left of the right column of the others).
// The character selector shows exactly while sync is on (the simple delay's also only while
// the power is on): set by the sync toggle's clicks and by the power rule, so the start step
// and every undo or redo set it from the unit's state; the Time knob's text reads the sync
// toggle whenever it is drawn.
class FX_DelayPanelBase : public FX_EffectPanelBase
{
public:
    enum ToggleIndex
    {
        ppToggle = syncToggle + 1,
        revToggle
    };
    enum KnobIndex
    {
        timeKnob,
        offsetKnob,
        lrOffsetKnob,
        fbKnob,
        hpKnob,
        lpKnob,
        gainKnob,
        mixKnob,
        numDelayKnobs
    };
    enum BoxIndex
    {
        sensBox,
        releaseBox
    };

    // The button strip above the knob rows and the gap between them.
    static constexpr int stripHeight = 23, stripGap = 5;
    // The ducker's boxes stand this far in from the sides of their halves.
    static constexpr int duckBoxTrim = 12;

    // Where the delay section puts its controls, in panel coordinates.
    struct Section
    {
        std::array<juce::Rectangle<int>, numDelayKnobs> knobs; // in knob order
        juce::Rectangle<int> sync, charColumn, pp, rev, charButton;
        juce::Rectangle<int> duckArea;
        FxLayout::BoxPair duckBoxes; // Sens, Release
    };
    // The section laid out in `area` (X, Y, W, H): two knob rows from the bottom (Time, Offset,
    // LR Ofst, FB above HP, LP, Gain, Mix), a gap of 5, the button strip (sync, the character
    // column, PP, Rev), and the duck area above it with its two captions and boxes.
    Section layOutSection (juce::Rectangle<int> area) const;

    FX_DelayPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                       MasterData&);

    using FX_EffectPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    // The frame's rule, then the character selector shown as sync (and the power) say.
    void pwrStateChanged() override;

    DelayCharButton charButton;

protected:
    // The delay control set at this width, for a panel to extend. `charInitIndex`: the
    // character initialize() selects (-1: it keeps the bound one); `replaceBoxTooltips`: the
    // boxes take their longer tooltips when bound.
    FxPanelControls delayControls (int width, int charInitIndex, bool replaceBoxTooltips);
    // Places the section's controls and draws its captions into captionPath.
    Section placeSection (juce::Rectangle<int> area);

    // The delay section beside a right column (columnWidth wide, taken from the right of the
    // work area, of which the first 9 pixels are a gap with a 1-pixel separator 4 into it).
    static constexpr int columnWidth = 121;
    struct BesideColumn
    {
        Section section;
        juce::Rectangle<int> separator, column; // the column's content, less the gap
    };
    // Lays out the title strip and, unless the panel is folded, the section left of the column.
    std::optional<BesideColumn> placeSectionBesideColumn();
    // The column's two knob rows of two at its bottom (upper: two knobs; lower: a knob and a
    // selector in a knob's cell); `column` keeps what lies above the rows.
    void placeColumnRows (juce::Rectangle<int>& column, int upperLeft, int upperRight, int lowerLeft,
                          juce::Component& lowerSelector);
    // The backing of a panel with a right column: the duck area, the separator, the column's
    // own shapes and the character column.
    void setBacking (const BesideColumn&, const juce::Path& columnShapes);
    // The shape of the duck area's backing: its two top corners rounded.
    juce::Path duckBacking (const Section&) const;
    // The character selector hides while the power is off too (the simple delay).
    bool characterHiddenWhileOff = false;

private:
    void showCharacterSelector();
};
