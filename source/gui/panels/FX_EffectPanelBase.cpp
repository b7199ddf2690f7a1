/*
 * Builds effect panels from tables: buildControls turns FxPanelControls into owned knobs, toggles
 * and number boxes, setAttaches binds each one to its letter in the unit's ValueTree, initialize
 * writes the defaults, and pwrStateChanged switches the controls either by the power button or by
 * a FxPanelHooks row. The layout helpers build a grid from workArea, shape panelPath from it, and
 * place knobs and boxes by index. controls is kept after building, and later methods index the
 * owned arrays in step with its vectors. buildControls must therefore run before setAttaches,
 * initialize or any layout call.
 */
#include "FX_EffectPanelBase.h"

#include "FxValueTexts.h"

#include "gui/base/VoEditorLink.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"

using namespace juce;

FX_EffectPanelBase::FX_EffectPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                        MasterData& hub)
    : FX_UnitPanelBase (id, title, tree, undo, hub)
{
}

FX_EffectPanelBase::~FX_EffectPanelBase()
{
    // Every control that got a look from this panel has it cleared before the panel's members are
    // destroyed.
    for (auto* t : toggles)
        t->setLookAndFeel (nullptr);
    for (auto* b : boxes)
        b->setLookAndFeel (nullptr);
}

void FX_EffectPanelBase::buildControls (FxPanelControls c)
{
    controls = std::move (c);
    // hooks is null for panels with no row; the row is unitId / 1000, so unit 3002 uses row 3.
    hooks = FxPanelHooks::rowFor (unitId / 1000);
    const auto& theme = *colours;

    // Each knob's display key comes from knobKey, which reads controls.firstKnobKey, so controls
    // has to be assigned before this loop.
    for (int k = 0; k < (int) controls.knobs.size(); ++k)
        knobs.add (new MKnobPanel (masterData, &undoManager, controls.knobs[(size_t) k].caption, knobKey (k)));
    for (size_t i = 0; i < controls.toggles.size(); ++i)
        toggles.add (new AniButton());
    for (size_t i = 0; i < controls.boxes.size(); ++i)
        boxes.add (new Slider());

    panelWidth = controls.width;
    sideWidgetBgColor = theme.panelBodyColour;
    // Children stack in the order they are added: the plate, then the captions, then the
    // selectors, knobs and boxes, so the backing stays beneath the controls.
    addAndMakeVisible (panelPath);
    panelPath.setFill (theme.panelBgColour);
    panelPath.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (captionPath);
    captionPath.setFill (Colour (captionColour));
    captionPath.setInterceptsMouseClicks (false, false);
    for (const auto& s : controls.selectors)
        addAndMakeVisible (s.selector);

    for (size_t i = 0; i < controls.toggles.size(); ++i)
        setUpToggle (*toggles[(int) i], controls.toggles[i]);
    for (auto* k : knobs)
        addAndMakeVisible (k);
    for (size_t i = 0; i < controls.boxes.size(); ++i)
        setUpNumberBox (*boxes[(int) i], controls.boxes[i]);

    updateSideWidgetBgColor();
    // The delay comes from the table (controls.startDelayMs), and the step is skipped if the panel
    // is gone by then; started is set first, so startStep overrides see hasStarted() as true.
    VoGuiTiming::callAfterDelayIfAlive (this, controls.startDelayMs, [this]
                                         {
                                             started = true;
                                             startStep();
                                         });
}

void FX_EffectPanelBase::setUpToggle (AniButton& b, const FxToggleDef& def)
{
    const auto& theme = *colours;
    SharedGuiFuncs::initButton (b, def.text, true, 12.0f, theme.btnCorner, 0, theme.btnOnColour, theme.panelBgColour,
                                theme.btnTextOnColour, theme.btnTextOffColour, def.tooltip, *this);
    b.setLookAndFeel (&iconButtonLaf.get());
    b.baseOnColour = theme.btnOnColour;
    b.baseColour = theme.panelBgColour;
    b.onBrighten = hoverBrightOn;
    b.offBrighten = hoverBrightOff;
    b.getProperties().set ("cnrflg", def.cornerFlags);
}

void FX_EffectPanelBase::setUpNumberBox (Slider& s, const FxBoxDef& def)
{
    addAndMakeVisible (s);
    s.setName (def.name);
    s.setTooltip (def.tooltip);
    s.setLookAndFeel (&numboxLaf.get());
    s.getProperties().set ("outline", 1);
    s.getProperties().set ("fnth", 14.0);
    // The property is left out, not set to 0, when the count is not positive.
    if (def.numLines > 0)
        s.getProperties().set ("numlines", def.numLines);
    if (def.bipolar)
        s.getProperties().set ("bi", 1);
    s.setSliderStyle (Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (Slider::NoTextBox, false, 20, 20);
    // JUCE measures angles clockwise from the top, so the arc runs 270 degrees from the lower left
    // (225°) to the lower right (495°), and stops at both ends.
    s.setRotaryParameters (MathConstants<float>::pi * 1.25f, MathConstants<float>::pi * 2.75f, true);
    if (def.resizeCursor)
        s.setMouseCursor (MouseCursor::UpDownResizeCursor);
    s.setColour (Slider::textBoxBackgroundColourId, colours->panelBgColour);
    s.setColour (Slider::rotarySliderOutlineColourId, Colour (0xff686868));
    s.setColour (Slider::textBoxOutlineColourId, Colour (0x00a0a0a0));
    // The thumb and the text-box outline have zero alpha, so neither is visible.
    s.setColour (Slider::thumbColourId, Colour (0x00dddddd));
    s.setColour (Slider::textBoxTextColourId, Colour (0xffdddddd));
}

//==============================================================================
void FX_EffectPanelBase::setAttaches (ValueTree tree)
{
    titleBar.setItemId (kindPrefix + String (unitId));
    // The power button is bound to property "a" and defaults to on.
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);

    for (const auto& s : controls.selectors)
        s.selector->setAttachment (tree, &undoManager, s.letter);
    for (size_t i = 0; i < controls.toggles.size(); ++i)
    {
        const auto& def = controls.toggles[i];
        VoParamAttacher2::attachToButton (tree, &undoManager, def.letter, def.defaultOn, *toggles[(int) i]);
    }

    for (size_t k = 0; k < controls.knobs.size(); ++k)
    {
        const auto& def = controls.knobs[k];
        // The table's step becomes the range interval; a step of 0 keeps the knob continuous over
        // 0..1.
        knobs[(int) k]->setAttaches (tree, &undoManager, def.letter, def.defaultValue,
                                     NormalisableRange<double> (0.0, 1.0, def.step), false);
    }
    for (size_t i = 0; i < controls.boxes.size(); ++i)
    {
        const auto& def = controls.boxes[i];
        VoParamAttacher2::attachToSlider (tree, &undoManager, def.letter, def.defaultValue, { 0.0, 1.0 },
                                          *boxes[(int) i]);
    }

    // The boxes show their value only in the pop-up, inside the editor (none outside it).
    if (auto* editor = VoEditorLink::findOf (*this))
        for (auto* b : boxes)
            b->setPopupDisplayEnabled (true, true, &editor->getPopupParent(), -1);
    // Value texts and the bound tooltips are set only after every box is bound; a box with an
    // empty boundTooltip keeps the one from setUpNumberBox.
    for (size_t i = 0; i < controls.boxes.size(); ++i)
    {
        const auto& def = controls.boxes[i];
        boxes[(int) i]->textFromValueFunction = def.text;
        if (def.boundTooltip.isNotEmpty())
            boxes[(int) i]->setTooltip (def.boundTooltip);
    }

    for (int k = 0; k < knobs.size(); ++k)
        knobs[k]->dispKey = knobKey (k);
    for (size_t k = 0; k < controls.knobs.size(); ++k)
    {
        const auto& def = controls.knobs[k];
        auto& slider = knobs[(int) k]->knob;
        slider.setTooltip (def.tooltip);
        if (def.bipolar)
            slider.getProperties().set ("cent", 1);
        slider.textFromValueFunction = def.text;
        slider.onValueChange = def.onChange;
    }
}

void FX_EffectPanelBase::initialize()
{
    initPowerMinButton();
    for (auto* k : knobs)
        k->init();
    for (size_t i = 0; i < controls.toggles.size(); ++i)
        if (! controls.toggles[i].keptByInitialize)
            toggles[(int) i]->setToggleState (controls.toggles[i].defaultOn, sendNotificationSync);
    for (const auto& s : controls.selectors)
        if (s.initIndex >= 0 && s.initIndex < s.selector->getNumModes())
            s.selector->getButton (s.initIndex).setToggleState (true, sendNotificationSync);
    for (size_t i = 0; i < controls.boxes.size(); ++i)
        if (controls.boxes[i].resetByInitialize)
            boxes[(int) i]->setValue (controls.boxes[i].defaultValue, sendNotificationSync);
}

int FX_EffectPanelBase::knobKey (int k) const
{
    // Unit 3002 with firstKnobKey 10 gives knob 2 the key 300200 + 10 + 2 = 300212.
    return unitId * 100 + controls.firstKnobKey + k;
}

bool FX_EffectPanelBase::isPowerOn() const
{
    return titleBar.powerButton.getToggleState();
}

bool FX_EffectPanelBase::isSynced() const
{
    // Reads toggle 0, so only panels that built at least one toggle may call this.
    return getToggle (syncToggle).getToggleState();
}

void FX_EffectPanelBase::pwrStateChanged()
{
    const bool on = isPowerOn();
    // With a hooks row, only the member kinds that its power steps name are switched, and the
    // frame rule below is skipped; kinds it leaves out stay as they are.
    if (hooks != nullptr)
    {
        for (const auto& step : hooks->power)
            for (auto* c : membersOf (step.member))
            {
                // shown steps hide the member while the power is off; every other step greys it
                // out instead.
                if (step.effect == FxPanelHooks::Effect::shown)
                    c->setVisible (on);
                else
                    c->setEnabled (on);
            }
        return;
    }

    // The frame rule: every control is enabled by the power, selectors marked hiddenWhenOff are
    // hidden instead, and the captions are shown only while the power is on.
    for (auto* t : toggles)
        t->setEnabled (on);
    for (const auto& s : controls.selectors)
    {
        if (s.hiddenWhenOff)
            s.selector->setVisible (on);
        else
            s.selector->setEnabled (on);
    }
    for (auto* b : boxes)
        b->setEnabled (on);
    captionPath.setVisible (on);
    for (auto* k : knobs)
        k->setEnabled (on);
}

void FX_EffectPanelBase::undoRedoTrigged()
{
    pwrStateChanged();
    // The power rule runs first, so refreshAfterUndo sees the power state that the undo restored.
    if (hooks != nullptr && hooks->refreshAfterUndo)
        refreshAfterUndo();
}

std::vector<Component*> FX_EffectPanelBase::membersOf (FxPanelHooks::Member m)
{
    using M = FxPanelHooks::Member;
    std::vector<Component*> out;
    // Generic over the OwnedArray types, so knobs, toggles and boxes share one loop.
    const auto addAll = [&out] (auto& list)
    {
        for (auto* c : list)
            out.push_back (c);
    };
    switch (m)
    {
        case M::selectors:
            for (const auto& s : controls.selectors)
                out.push_back (s.selector);
            break;
        case M::caption: out.push_back (&captionPath); break;
        case M::boxes: addAll (boxes); break;
        case M::toggles: addAll (toggles); break;
        case M::knobs: addAll (knobs); break;
        // These kinds come only from setHookMember: an unregistered kind gives an empty list, and
        // a kind registered more than once gives every component registered for it.
        case M::display:
        case M::curve:
        case M::trigger:
            for (const auto& [member, c] : ownMembers)
                if (member == m)
                    out.push_back (c);
            break;
    }
    return out;
}

void FX_EffectPanelBase::setHookMember (FxPanelHooks::Member m, Component& c)
{
    // Nothing is removed or checked for duplicates; a registration holds a raw pointer for the
    // panel's lifetime.
    ownMembers.emplace_back (m, &c);
}

void FX_EffectPanelBase::startStep()
{
    pwrStateChanged();
}

void FX_EffectPanelBase::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    // jmin bounds the row's count by the knobs that were built: a row visiting 6 knobs on a 4-knob
    // panel checks 4; without a row, every knob is checked.
    const int visited = hooks != nullptr ? jmin (hooks->knobsVisited, knobs.size()) : knobs.size();
    for (int k = 0; k < visited; ++k)
        for (auto* slot : knobs[k]->slots)
            slot->checkMacroAssignState (macrosInUse);
}

void FX_EffectPanelBase::valueChanged (Value&) {}

int FX_EffectPanelBase::getPnlW() const
{
    return panelWidth;
}

Rectangle<int> FX_EffectPanelBase::workArea() const
{
    return FxLayout::inset (contentBounds, colours->innerMargin);
}

//==============================================================================
std::vector<FxBoxDef> FX_EffectPanelBase::filterBoxes (const String& hpLetter, const String& lpLetter, double lpDefault)
{
    FxBoxDef hp { .letter = hpLetter, .name = "HP", .defaultValue = 0.0,
                  .text = [] (double x) { return vo::fxtext::filterFreqText (x, 20.0, 1000.0); },
                  .tooltip = "Sets the highpass cutoff",
                  .boundTooltip = "Sets the cutoff frequency of the highpass filter." };
    FxBoxDef lp { .letter = lpLetter, .name = "LP", .defaultValue = lpDefault,
                  .text = [] (double x) { return vo::fxtext::filterFreqText (x, 800.0, 20000.0); },
                  .tooltip = "Sets the lowpass cutoff",
                  .boundTooltip = "Sets the cutoff frequency of the lowpass filter." };
    for (auto* box : { &hp, &lp })
    {
        box->numLines = frameBoxBars;
        box->resetByInitialize = true;
    }
    return { hp, lp };
}

std::optional<FxLayout::FrameGrid> FX_EffectPanelBase::layOutFrame (int columns)
{
    return layOutGrid (columns, FxLayout::frameGrid);
}

std::optional<FxLayout::FrameGrid> FX_EffectPanelBase::layOutOneRowFrame (int columns)
{
    return layOutGrid (columns, FxLayout::oneRowGrid);
}

std::optional<FxLayout::FrameGrid> FX_EffectPanelBase::layOutGrid (int columns, GridMaker makeGrid)
{
    resizedGlobalItems();
    // A folded panel lays out only its global items; callers get nullopt and place nothing more.
    if (foldButton.getToggleState())
        return std::nullopt;
    // The grid maker decides the row layout (two rows or one); the plate it returns becomes the
    // panel's backing.
    auto grid = makeGrid (workArea(), colours->knobRowHeight, columns, colours->unitCorner);
    panelPath.setPath (grid.plate);
    return grid;
}

void FX_EffectPanelBase::placeKnobs (const FxLayout::FrameGrid& grid, std::initializer_list<int> upper,
                                     std::initializer_list<int> lower)
{
    placeKnobRows (grid.upper, upper, grid.lower, lower);
}

void FX_EffectPanelBase::placeKnobRows (const std::vector<Rectangle<int>>& upperCells, std::initializer_list<int> upper,
                                        const std::vector<Rectangle<int>>& lowerCells, std::initializer_list<int> lower)
{
    const auto place = [this] (const std::vector<Rectangle<int>>& cells, std::initializer_list<int> row)
    {
        // Indices past the available cells are ignored, and knobs that are not listed keep their
        // old bounds.
        size_t column = 0;
        for (const int k : row)
            if (column < cells.size())
                getKnob (k).setBounds (cells[column++]);
    };
    place (upperCells, upper);
    place (lowerCells, lower);
}

void FX_EffectPanelBase::placeBoxPair (const FxLayout::BoxPair& places, std::array<int, 2> boxIndices,
                                       std::array<String, 2> captions)
{
    Path outlines;
    for (size_t i = 0; i < 2; ++i)
    {
        getBox (boxIndices[i]).setBounds (places.boxes[i]);
        // Captions are turned into glyph outlines at 11 px and merged into one path, which
        // replaces the whole caption path.
        FxLayout::addTextOutline (outlines, captions[i], "Regular", 11.0f, places.captions[i],
                                  Justification::centredLeft);
    }
    captionPath.setPath (outlines);
}

void FX_EffectPanelBase::placeBoxPair (const FxLayout::FrameGrid& grid, int left, int right)
{
    // Each caption is the box's component name, e.g. "HP" and "LP" for boxes built by filterBoxes.
    placeBoxPair (FxLayout::boxPair (grid.boxArea, FxLayout::tenthOfLeftHalf (grid.boxArea)), { left, right },
                  { getBox (left).getName(), getBox (right).getName() });
}

std::optional<FxLayout::FrameGrid> FX_EffectPanelBase::layOutKnobsSelectorAndBoxes (int columns,
                                                                                 std::initializer_list<int> upper,
                                                                                 std::initializer_list<int> lower,
                                                                                 Component& selector)
{
    auto grid = layOutFrame (columns);
    // Nothing is placed while folded; the empty optional is passed on to the caller.
    if (grid)
    {
        placeKnobs (*grid, upper, lower);
        selector.setBounds (grid->selector);
        placeBoxPair (*grid, 0, 1);
    }
    return grid;
}

std::optional<Rectangle<int>> FX_EffectPanelBase::layOutKnobsUnderTopBox (int columns, std::initializer_list<int> upper,
                                                                       std::initializer_list<int> lower)
{
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return std::nullopt;
    // The knob rows are taken from the bottom of the work area with FrameGrid::gap between them;
    // rest is what stays above and becomes the rounded body plate.
    const auto section = FxLayout::takeKnobSection (workArea(), colours->knobRowHeight, columns,
                                                    FxLayout::FrameGrid::gap, 0);
    placeKnobRows (section.upper, upper, section.lower, lower);
    Path plate;
    plate.addRoundedRectangle (section.rest.toFloat(), colours->unitCorner);
    panelPath.setPath (plate);
    return section.rest;
}
