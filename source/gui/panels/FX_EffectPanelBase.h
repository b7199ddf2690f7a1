#pragma once

#include "FxModeSelector.h"
#include "FxPanelHooks.h"
#include "FxPanelLayout.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"
#include "gui/rack/FX_UnitPanelBase.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// The value text of a knob or number box: its normalised value x (0..1) as shown.
using FxValueText = std::function<juce::String (double)>;

// The control tables' rows are written with designated initialisers, in the order of the
// fields below; a field left out keeps the default given here.

// A modulatable knob: its value is letter + "0" (0..1), its three slots letter + "1".."6".
struct FxKnobDef
{
    juce::String letter = {};
    juce::String caption = {}; // under the knob
    double defaultValue = 0.0;
    FxValueText text = {};
    juce::String tooltip = {};
    bool bipolar = false;      // "cent" = 1: its arc starts at the centre
    double step = 0.0;         // 0: continuous
    // Runs when the knob itself changes the value (a drag, a double-click, initialize), not
    // when the property changes elsewhere (undo, redo, a load).
    std::function<void()> onChange = {};
};

// A text toggle bound to a bare letter (0 or 1), drawn by the icon-button look.
struct FxToggleDef
{
    juce::String letter = {};
    juce::String text = {};            // on the button
    bool defaultOn = false;
    juce::String tooltip = {};
    juce::String cornerFlags = "0000"; // top-left, top-right, bottom-left, bottom-right
    bool keptByInitialize = false;     // initialize() leaves it as it is
};

// A number box bound to a bare letter (0..1): a bar of segments, its text in the value pop-up.
struct FxBoxDef
{
    juce::String letter = {};
    juce::String name = {};         // its component name
    double defaultValue = 0.0;
    FxValueText text = {};
    juce::String tooltip = {};      // given when it is built
    juce::String boundTooltip = {}; // given when it is bound; empty: it keeps the first
    int numLines = 28;              // its segments; 0: the look's own number
    bool bipolar = false;           // "bi" = 1: lit from the centre
    bool resizeCursor = true;       // the up-down cursor over it
    bool resetByInitialize = false; // initialize() returns it to its default
};

// A mode selector the panel owns, bound to a bare letter.
struct FxSelectorDef
{
    FxModeSelector* selector = nullptr;
    juce::String letter = {};
    int initIndex = -1; // the button initialize() lights with a click; -1: initialize leaves it
    bool hiddenWhenOff = false; // the power shows and hides it (else it enables and greys it)
};

struct FxPanelControls
{
    int width = 0; // the unfolded panel width in design pixels
    int startDelayMs = 300; // the start step runs this long after construction
    std::vector<FxSelectorDef> selectors;
    std::vector<FxToggleDef> toggles;
    std::vector<FxKnobDef> knobs; // in the engine's order: knob k shows display key id x 100 + firstKnobKey + k
    int firstKnobKey = 0;         // the keys before it belong to controls of the panel's own
    std::vector<FxBoxDef> boxes;
};

// Base of the effect panels: one unit's controls built, bound, reset and enabled the same way
// on every panel, from the panel's control tables.
//
// A panel's constructor calls buildControls first (the controls, the backing and caption
// drawables, the shared looks, and the start 300 ms later), then adds anything of its own;
// its resized() calls resizedGlobalItems() and, unless folded, places the controls inside
// workArea(). setAttaches binds every control (a missing property is created with its
// default, a stored value a control must correct is stored corrected, both outside the
// history, so building a panel adds no undo step); initialize() writes a new unit's defaults
// through the undo manager (knobs with their slots cleared, toggles, the selectors that have
// an init index and the boxes marked so), leaving the other boxes and toggles; pwrStateChanged() enables every control by
// the power toggle and shows the captions only while it is on. A panel overriding one of
// these calls the base first. The filter, drive, dynamics and utility panels take their
// power rule, their refresh after an undo and the knobs their macro hook visits from their
// row of the hooks table (FxPanelHooks) instead.
//
// The modulation and tone panels stand on one grid (FxLayout::frameGrid): two knob rows from
// the bottom, the selector row above them and the top box with the number boxes or a display;
// their resized() is layOutFrame(), then placeKnobs() and placeBoxPair() and what the panel
// has of its own (its selector in the grid's selector rectangle), or all of that at once with
// layOutKnobsSelectorAndBoxes(). Their HP and LP boxes come
// from filterBoxes(); their selectors are hiddenWhenOff. The filter panels stand on the grid
// with one knob row (layOutOneRowFrame). The delay panels lay out their own section and share
// only placeBoxPair() with them.
class FX_EffectPanelBase : public FX_UnitPanelBase, public juce::Value::Listener
{
public:
    static constexpr int startDelayMs = 300;
    static constexpr juce::uint32 captionColour = 0xffeeeeee;
    // The segments of the frame's number boxes.
    static constexpr int frameBoxBars = 24;

    // The HP and LP number boxes of the modulation panels, bound to the two letters: 24 bars,
    // returned to their defaults (0 and lpDefault) by initialize(), their texts the filter
    // frequencies 20 Hz .. 1 kHz and 800 Hz .. 20 kHz.
    static std::vector<FxBoxDef> filterBoxes (const juce::String& hpLetter, const juce::String& lpLetter,
                                              double lpDefault);

    FX_EffectPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                        MasterData&);
    ~FX_EffectPanelBase() override;

    void initialize() override;
    using FX_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    int getPnlW() const override;
    // Marks the macros (20100..20107) that drive any slot of the panel's knobs (of those its
    // hooks row visits); never clears.
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    // The frame's rule, or the steps of the panel's hooks row.
    void pwrStateChanged() override;
    // The power rule again; then, when the hooks row says so, refreshAfterUndo().
    void undoRedoTrigged() override;
    // Effect panels listen to no value: nothing to do.
    void valueChanged (juce::Value&) override;

    bool isPowerOn() const;
    // A panel with a tempo sync toggle has it first among its toggles.
    static constexpr int syncToggle = 0;
    // Its sync toggle is on. The toggle reads its property, so this holds the unit's state at
    // once after an undo, a redo or a load, before the toggle has redrawn.
    bool isSynced() const;
    // The start step has run.
    bool hasStarted() const noexcept { return started; }
    // The control tables the panel was built from (which letter is a knob, a box, a toggle or
    // a selector).
    const FxPanelControls& getControls() const noexcept { return controls; }
    int getNumKnobs() const noexcept { return knobs.size(); }
    MKnobPanel& getKnob (int k) { return *knobs[k]; }
    AniButton& getToggle (int i) { return *toggles[i]; }
    const AniButton& getToggle (int i) const { return *toggles[i]; }
    juce::Slider& getBox (int i) { return *boxes[i]; }
    // The text the control shows for its current value.
    juce::String knobText (int k) { return getKnob (k).knob.getTextFromValue (getKnob (k).knob.getValue()); }
    juce::String boxText (int i) { return getBox (i).getTextFromValue (getBox (i).getValue()); }

    // The panel's row of the hooks table (nullptr: the frame's own rule).
    const FxPanelHooks::Row* getHooks() const noexcept { return hooks; }
    // The members of a kind that a hooks row switches, as this panel has them.
    std::vector<juce::Component*> membersOf (FxPanelHooks::Member);

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    juce::SharedResourcePointer<VoCLAF_Numbox3> numboxLaf;
    // The panel's captions as glyph outlines, shown only while the power is on.
    juce::DrawablePath captionPath;

protected:
    // Builds the controls of the tables (see the class comment).
    void buildControls (FxPanelControls);
    // Run once, 300 ms after construction, if the panel still exists; this one enables the
    // controls by the power.
    virtual void startStep();
    // A display, drawn curve or trigger button of the panel's own, switched by its hooks row.
    void setHookMember (FxPanelHooks::Member, juce::Component&);
    // After an undo's power rule, when the hooks row asks for it: the displays take the values
    // the undo restored.
    virtual void refreshAfterUndo() {}
    // contentBounds less the inner margin on every side.
    juce::Rectangle<int> workArea() const;
    // The display key of knob k: unit id x 100 + the first knob key + k.
    int knobKey (int k) const;

    // The frame's layout: the title strip and, unless the panel is folded (then nothing), the
    // frame grid of the work area with `columns` knob columns per row, the body plate shaped
    // from it.
    std::optional<FxLayout::FrameGrid> layOutFrame (int columns);
    // The same on the grid with one knob row (FxLayout::oneRowGrid).
    std::optional<FxLayout::FrameGrid> layOutOneRowFrame (int columns);
    // Knobs by list index into the grid's rows, left to right.
    void placeKnobs (const FxLayout::FrameGrid&, std::initializer_list<int> upper, std::initializer_list<int> lower);
    // Boxes by index into a pair of box places, their captions drawn as the caption path.
    void placeBoxPair (const FxLayout::BoxPair&, std::array<int, 2> boxIndices, std::array<juce::String, 2> captions);
    // Two boxes in the grid's top box (FxLayout::boxPair, trimmed by a tenth of the left
    // half), under their names.
    void placeBoxPair (const FxLayout::FrameGrid&, int left, int right);
    // The whole of a panel with two knob rows, one selector and the HP and LP boxes (boxes 0
    // and 1): layOutFrame, placeKnobs, the selector over the grid's selector rectangle and
    // placeBoxPair. Returns the grid for anything else the panel places (nothing while folded).
    std::optional<FxLayout::FrameGrid> layOutKnobsSelectorAndBoxes (int columns, std::initializer_list<int> upper,
                                                                    std::initializer_list<int> lower,
                                                                    juce::Component& selector);
    // The frame's layout without a selector row: the title strip and, unless the panel is
    // folded (then nothing), two knob rows of `columns` columns with the knobs by list index,
    // a gap of 5 and the top box above them, the body plate the top box with all four corners
    // rounded. Returns the top box.
    std::optional<juce::Rectangle<int>> layOutKnobsUnderTopBox (int columns, std::initializer_list<int> upper,
                                                                std::initializer_list<int> lower);

private:
    void placeKnobRows (const std::vector<juce::Rectangle<int>>& upperCells, std::initializer_list<int> upper,
                        const std::vector<juce::Rectangle<int>>& lowerCells, std::initializer_list<int> lower);
    using GridMaker = FxLayout::FrameGrid (*) (juce::Rectangle<int>, int, int, float);
    std::optional<FxLayout::FrameGrid> layOutGrid (int columns, GridMaker);
    void setUpToggle (AniButton&, const FxToggleDef&);
    void setUpNumberBox (juce::Slider&, const FxBoxDef&);

    FxPanelControls controls;
    const FxPanelHooks::Row* hooks = nullptr;
    std::vector<std::pair<FxPanelHooks::Member, juce::Component*>> ownMembers;
    bool started = false;
    juce::OwnedArray<AniButton> toggles;
    juce::OwnedArray<MKnobPanel> knobs;
    juce::OwnedArray<juce::Slider> boxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_EffectPanelBase)
};
