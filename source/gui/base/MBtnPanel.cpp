/*
 * BtnBase is a text toggle; in trigger mode it writes its state on press and release itself,
 * skipping TextButton's click handling. MBtnPanel holds one such switch with a row of modulation
 * slots under it. Once showing, it connects to the editor's modulation-chain and source-drag
 * values; their changes refresh or outline the slots. The slots-changed command message re-decides
 * the caption poll and the layout. While polled, a timer lights the caption from the switch state
 * plus the offset published in fxDispSigMap under dispKey.
 */
#include "MBtnPanel.h"

#include "MKnobPanel.h"
#include "VoGuiTiming.h"
#include "VoParamAttacher2.h"
#include "core/MasterData.h"

using namespace juce;

BtnBase::BtnBase()
{
    // After the delay, the button's state is set from where the mouse actually is, so a stale over
    // or down look is cleared.
    VoGuiTiming::callAfterDelayIfAlive (this, stateRefreshDelayMs,
                                        [this]
                                        {
                                            setState (isMouseOver (true) ? buttonOver : buttonNormal);
                                            repaint();
                                        });
}

void BtnBase::mouseDown (const MouseEvent& e)
{
    // Normal mode keeps TextButton's own press handling.
    if (! isTrigger)
    {
        TextButton::mouseDown (e);
        return;
    }
    // Written at once, so the bound property follows the press.
    setToggleState (! getToggleState(), sendNotification);
}

void BtnBase::mouseUp (const MouseEvent& e)
{
    if (! isTrigger)
    {
        TextButton::mouseUp (e);
        return;
    }
    // Release turns a trigger off again, and the state is reset by hand because
    // TextButton::mouseUp is not called in this mode.
    if (getToggleState())
        setToggleState (false, sendNotification);
    if (getState() != buttonNormal)
        setState (buttonNormal);
    repaint();
}

//==============================================================================
MBtnPanel::MBtnPanel (MasterData& md, UndoManager* undo, const String& name) : masterData (md)
{
    SharedGuiFuncs::initButton (button, name, true, 12.0f, 2.0f, 0, Colour (0x00ffffff), Colour (0x00ffffff),
                                Colour (litText), Colour (unlitText), {}, *this);
    // The button draws with the pause-button look (its "svgname" icon).
    button.setLookAndFeel (&pauseLaf.get());

    for (int i = 0; i < numSlots; ++i)
        addAndMakeVisible (slots.add (new AsgmKnob (*this, undo)));

    // Set-up runs later: enablement at 300 ms and listener hookup at 1000 ms; the hookup only
    // happens if the panel is showing by then.
    VoGuiTiming::callAfterDelayIfAlive (this, enableDelayMs, [this] { enablementChanged(); });
    VoGuiTiming::callAfterDelayIfAlive (this, listenDelayMs, [this] { updateListeners(); });
}

MBtnPanel::~MBtnPanel()
{
    button.setLookAndFeel (nullptr);
    stopTimer();
    modChainValue.removeListener (this);
    srcDragValue.removeListener (this);
    slots.clear();
}

void MBtnPanel::setAttaches (ValueTree tree, UndoManager* undo, const String& letter)
{
    // The switch takes letter + "0"; the slots take letter + "1" to "6".
    VoParamAttacher2::attachToButton (tree, undo, letter + "0", false, button);
    VoSlotPanel::attachSlots (slots, tree, undo, letter);
}

void MBtnPanel::initialize (UndoManager* undo)
{
    // Written synchronously, so the bound property is off before the slots are cleared.
    button.setToggleState (false, sendNotificationSync);
    VoSlotPanel::clearSlots (slots, undo);
}

void MBtnPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse) const
{
    for (auto* slot : slots)
        slot->checkMacroAssignState (macrosInUse);
}

void MBtnPanel::panelVisibilityChanged (bool panelShowing)
{
    // listenersAttached keeps the values from gaining a second listener.
    if (panelShowing && ! listenersAttached)
        updateListeners();
    button.repaint();
}

void MBtnPanel::updateListeners()
{
    if (VoGuiTiming::isShowing (*this))
        connectToEditor();
}

void MBtnPanel::connectToEditor()
{
    // Without an editor, listenersAttached stays false, so later visibility or enablement changes
    // try again.
    if (! VoSlotPanel::connectValues (*this, modChainValue, srcDragValue, *this))
        return;
    listenersAttached = true;
    VoSlotPanel::refreshSlots (slots);
}

bool MBtnPanel::slotsShown() const
{
    return slotsShownByDrag || VoSlotPanel::anySlotActive (slots);
}

void MBtnPanel::setCaptionColours (Colour on, Colour off)
{
    button.setColour (TextButton::textColourOnId, on);
    button.setColour (TextButton::textColourOffId, off);
}

void MBtnPanel::handleCommandMessage (int commandId)
{
    if (commandId != slotsChangedCommand)
        return;
    if (VoSlotPanel::pollWanted (*this, slots))
        startTimer (pollMs);
    else
    {
        stopTimer();
        // Back to the fixed colours only when no slot is in use; a slot in use with the poll off
        // keeps the last polled colours.
        if (! VoSlotPanel::anySlotActive (slots))
            setCaptionColours (Colour (litText), Colour (unlitText));
    }
    resized();
}

void MBtnPanel::timerCallback()
{
    const float m = masterData.fxDispSigMap.get (dispKey);
    const float s = button.getToggleState() ? 1.0f : 0.0f;
    // Switch off with an offset of 0.7 gives 0.7, lit; switch on with -0.6 gives 0.4, unlit. Both
    // text colours get the same value, so while polled the caption ignores the toggle look.
    const Colour c (s + m > 0.5f ? litText : unlitText);
    setCaptionColours (c, c);
}

void MBtnPanel::valueChanged (Value& value)
{
    VoSlotPanel::sharedValueChanged (*this, value, modChainValue, srcDragValue, slots, slotsShownByDrag);
}

void MBtnPanel::enablementChanged()
{
    if (! listenersAttached)
        updateListeners();
    button.repaint();
    shownChanged();
}

void MBtnPanel::shownChanged()
{
    if (! VoSlotPanel::pollWanted (*this, slots))
        stopTimer();
    else if (! isTimerRunning())
        startTimer (pollMs);
}

void MBtnPanel::resized()
{
    const int x = 0, y = 0, w = getWidth(), h = getHeight();
    const int maxSize = colours->knobMaxSize;

    if (slotsShown())
    {
        // With the slots shown, for w = 60 and h = 50: the row is 20 high, u = 19, and the slots
        // sit at x 1, 20, 39, 17 wide, from y 33, 16 high.
        const int s = jmin (h, 20);
        button.setBounds (x, y, w, jmin (h - s, maxSize));
        const int u = jmin (w, (int) ((double) w * 0.333333));
        for (int i = 0; i < slots.size(); ++i)
            slots[i]->setBounds (x + 1 + i * u, y + h - s + 3, jmax (0, u - 2), jmax (0, jmax (0, s - 2) - 2));
        return;
    }

    // Otherwise the button is centred vertically with 5 px side margins, fewer when narrow: for w
    // = 8, l = 5 and r = 3.
    const int b = jmin (h, maxSize);
    const int l = jmin (5, w), r = jmin (5, w - l);
    button.setBounds (x + l, y + h / 2 - b / 2, w - l - r, b);
}
