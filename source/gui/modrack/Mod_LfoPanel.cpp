/*
 * Builds the LFO's panel and feeds its wave display: the display gets this panel as its owner and
 * reads the current settings through `lfoWaveSettings`. A change to Morph, Level, either wave
 * choice or either phase calls `display.updatePath`, and the Bi switch redraws the wave and shows
 * or hides the centre line. `setAttaches` binds every control to the unit's tree and installs the
 * value texts, and `initialize` writes a fresh default state. The power button enables or disables
 * the controls, and an undo or redo redraws the wave and re-derives that state.
 */
#include "Mod_LfoPanel.h"

#include "ModSourceParts.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

namespace
{
constexpr uint32 phaseThumbColour = 0x4000a960; // the accent at alpha 0.25
constexpr int wave2DefaultPosition = 16;         // wave 2 starts at the 17th shape
} // namespace

// The display receives `*this` as its owner, so it can ask for the settings whenever it redraws.
Mod_LfoPanel::Mod_LfoPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      display (*this, hub, id, Colour (accentColour)),
      rate (hub, &undo, "Rate", id * 100 + 0),
      morph (hub, &undo, "Morph", id * 100 + 1),
      level (hub, &undo, "Level", id * 100 + 2)
{
    ModSourceParts::startPanel (*this, width, Colour (accentColour));
    // Added hidden; only `refreshWave` and `pwrStateChanged` set its visibility, each from the Bi
    // switch.
    addChildComponent (centreLine);
    centreLine.setFill (Colour (centreLineColour));
    // Lets clicks pass through the line to the display beneath it.
    centreLine.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (display);
    addDisplay (display);

    ModSourceParts::setUpSwitch (syncButton, "sync", "BPM synced speed", "0010", *this, iconButtonLaf.get());
    ModSourceParts::setUpSwitch (biButton, "Bi", "Toggles unipolar/bipolar mode.", "0000", *this, iconButtonLaf.get());
    biButton.onClick = [this] { refreshWave(); };
    // The Rate text follows the sync switch.
    syncButton.onClick = [this] { rate.knob.repaint(); };

    for (auto* k : { &rate, &morph, &level })
        addAndMakeVisible (k);
    // Morph and Level change the drawn shape, so each change redraws it at once.
    morph.knob.onValueChange = [this] { display.updatePath(); };
    level.knob.onValueChange = [this] { display.updatePath(); };

    for (auto* w : { &wave1, &wave2 })
    {
        addAndMakeVisible (w);
        w->onChange = [this] { display.updatePath(); };
    }
    wave1.setTooltip ("Selects waveform1");
    wave2.setTooltip ("Selects waveform2");

    setUpPhaseBox (phase1, "Ph1", "Sets the phase of waveform1");
    setUpPhaseBox (phase2, "Ph2", "Sets the phase of waveform2");

    updateSideWidgetBgColor();
}

Mod_LfoPanel::~Mod_LfoPanel()
{
    for (auto* b : { &syncButton, &biButton })
        b->setLookAndFeel (nullptr);
    for (auto* s : { &phase1, &phase2 })
        s->setLookAndFeel (nullptr);
}

void Mod_LfoPanel::setUpPhaseBox (Slider& s, const String& name, const String& tooltip)
{
    ModSourceParts::setUpNumberBox (s, name, tooltip, numboxLaf.get(), Colour (phaseThumbColour), *this);
    // Stores the box's name under "preval" among the slider's properties.
    s.getProperties().set ("preval", name);
}

//==============================================================================
void Mod_LfoPanel::setAttaches (ValueTree tree)
{
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", false, syncButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "c", false, biButton);
    // The last argument is the entry used when the property is missing: wave 1 defaults to 1 and
    // wave 2 to 17.
    wave1.setAttaches (tree, undoManager, "d", 1);
    wave2.setAttaches (tree, undoManager, "e", 17);

    ModSourceParts::attachKnobs (tree, undoManager, unitId, { { rate, "f", 0.3 }, { morph, "g", 0.0 }, { level, "h", 1.0 } });

    // Both phases are stored 0..1 with default 0.
    const NormalisableRange<double> unit (0.0, 1.0);
    VoParamAttacher2::attachToSlider (tree, &undoManager, "i", 0.0, unit, phase1);
    VoParamAttacher2::attachToSlider (tree, &undoManager, "j", 0.0, unit, phase2);
    phase1.onValueChange = [this] { display.updatePath(); };
    phase2.onValueChange = [this] { display.updatePath(); };

    rate.knob.setTooltip ("Sets the LFO speed.");
    morph.knob.setTooltip ("Morphs between 2 waveforms.");
    level.knob.setTooltip ("Sets the output level.");
    rate.knob.textFromValueFunction = [this] (double x) { return ModSourceParts::rateText (x, syncButton.getToggleState(), *timeData); };
    // The shares of wave 1 and wave 2.
    morph.knob.textFromValueFunction = [] (double x)
    { return ModSourceParts::wholeText (1.0 - x, 100.0) + "  |  " + ModSourceParts::wholeText (x, 100.0); };
    level.knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
    for (auto* s : { &phase1, &phase2 })
        s->textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 360.0); };
}

void Mod_LfoPanel::initialize()
{
    initPowerMinButton();
    for (auto* k : { &rate, &morph, &level })
        k->init();
    for (auto* s : { &phase1, &phase2 })
        s->setValue (0.0, sendNotificationSync);
    for (auto* b : { &syncButton, &biButton })
        b->setToggleState (false, sendNotificationSync);
    wave1.selectEntry (0);
    wave2.selectEntry (wave2DefaultPosition);
}

void Mod_LfoPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    ModSourceParts::markMacros ({ &rate, &morph, &level }, macrosInUse);
}

void Mod_LfoPanel::pwrStateChanged()
{
    const bool on = isPowerOn();
    for (Component* c : std::initializer_list<Component*> { &display, &titleBar.dragHandle, &syncButton, &biButton,
                                                            &wave1, &wave2, &rate, &morph, &level, &phase1, &phase2 })
        c->setEnabled (on);
    // Both branches make the centre line follow Bi; only power on also redraws the wave.
    if (on)
        refreshWave();
    else
        centreLine.setVisible (biButton.getToggleState());
}

void Mod_LfoPanel::undoRedoTrigged()
{
    // This redraws even while the power is off; when the power is on, `pwrStateChanged` redraws
    // again.
    refreshWave();
    pwrStateChanged();
}

void Mod_LfoPanel::refreshWave()
{
    display.updatePath();
    centreLine.setVisible (biButton.getToggleState());
}

// Takes a snapshot of the controls the display draws from; the waves are given as the choosers'
// selected ids.
LfoWaveSettings Mod_LfoPanel::lfoWaveSettings()
{
    LfoWaveSettings s;
    s.bipolar = biButton.getToggleState();
    s.level = (float) level.knob.getValue();
    s.phase1 = (float) phase1.getValue();
    s.phase2 = (float) phase2.getValue();
    s.morph = (float) morph.knob.getValue();
    s.wave1 = wave1.getSelectedId();
    s.wave2 = wave2.getSelectedId();
    return s;
}

//==============================================================================
void Mod_LfoPanel::resized()
{
    const auto area = ModSourceParts::layOutFrame (*this, display, isPowerOn());
    if (! area)
        return;
    const int X = area->getX(), Y = area->getY(), W = area->getWidth();
    // Splits the area into the display row, a middle row, a bottom row and the switch row.
    const auto rows = ModSourceParts::displayRows (*area, displayHeightCap, colours->knobRowHeight);
    const int displayH = rows.display.getHeight();
    display.setBounds (rows.display);
    Path line;
    // A 1-pixel line across the middle of the display: with a 40-pixel display it lies 20 pixels
    // below Y.
    line.addRectangle ((float) X, (float) (Y + displayH / 2), (float) W, 1.0f);
    centreLine.setPath (line);

    const int M = rows.middle.getHeight(), B = rows.bottom.getHeight(), Q = rows.switches.getHeight();
    const int half = jmin ((int) ((float) W * 0.5f), W);

    const int middleTop = rows.middle.getY();
    rate.setBounds (X, middleTop, jmax (half - 2, 0), M);
    const int boxX = X + half + 3, boxW = jmax (W - half - 6, 0);
    // The phase boxes share the right half of the middle row. With M 44, k is 40 and hk is 20, so
    // Ph1 starts 4 pixels down and is 16 high, and Ph2 starts 24 down and is 16 high.
    const int k = jmax (M - 4, 0), hk = jmin ((int) ((float) k * 0.5f), k);
    phase1.setBounds (boxX, middleTop + 4, boxW, jmax (k - hk - 4, 0));
    phase2.setBounds (boxX, middleTop + k - hk + 4, boxW, jmax (hk - 4, 0));

    const int bottomTop = rows.bottom.getY();
    level.setBounds (X, bottomTop, jmax (half - 2, 0), B);
    morph.setBounds (X + half + 2, bottomTop, jmax (W - half - 2, 0), B);

    // The switch row, left to right with 1 px gaps: sync, Bi, the two chooser boxes.
    const int rowY = rows.switches.getY();
    int x = X, left = W;
    // Each call returns the next slice of the row, clamped to the width still free.
    auto take = [&] (int w)
    {
        w = jlimit (0, left, w);
        const Rectangle<int> r (x, rowY, w, Q);
        x += w;
        left -= w;
        return r;
    };
    // With Q 20 and W 140, sync gets 23, Bi 22, the first chooser box 33 and the second the
    // remaining 59, after three 1-pixel gaps.
    const int s = jmin ((int) (1.1f * (float) Q + 1.0f), W);
    syncButton.setBounds (take (s));
    take (1);
    biButton.setBounds (take (s - 1));
    take (1);
    const auto box1 = take (firstChooserWidth);
    take (1);
    const auto box2 = take (left);
    // The choosers sit 1 pixel inside their boxes, so the backing shows around them.
    wave1.setBounds (box1.reduced (1));
    wave2.setBounds (box2.reduced (1));

    const float corner = colours->btnCorner;
    Path backing;
    ModSourceParts::addDisplayBacking (backing, rows.display, corner);
    backing.addRectangle (box1.toFloat());
    // The second box rounds only its bottom-right corner.
    backing.addRoundedRectangle ((float) box2.getX(), (float) box2.getY(), (float) box2.getWidth(),
                                 (float) box2.getHeight(), corner, corner, false, false, false, true);
    panelPath.setPath (backing);
}
