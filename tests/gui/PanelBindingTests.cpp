/*
 * Tests how VoParamAttacher2 binds sliders and buttons to a ValueTree property, and the setup
 * helpers in SharedGuiFuncs and VoGuiBase. When the property is missing, the default is stored
 * once; a stored value is either kept or rewritten to what the control holds. Neither case adds an
 * undo step, while user edits and reset gestures go through the UndoManager. The fixture gives
 * each test a fresh tree, an UndoManager and a ChangeCounter that sees every notification an
 * engine listener would. pumpPending is called wherever an update is expected to arrive one
 * message later.
 */
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoParamAttacher2.h"

#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// Counts the property changes a tree reports, as a unit engine's listener would see them.
struct ChangeCounter : juce::ValueTree::Listener
{
    // The listener is added here and removed in the destructor, so the tree never calls back into
    // a destroyed counter.
    explicit ChangeCounter (juce::ValueTree t) : tree (std::move (t)) { tree.addListener (this); }
    ~ChangeCounter() override { tree.removeListener (this); }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++children; }

    juce::ValueTree tree;
    // Property changes anywhere in the subtree are counted, including those on children added
    // later, as the sync test's count of 3 shows.
    int changes = 0, children = 0;
};

class Binding : public ::testing::Test
{
protected:
    juce::UndoManager undo;
    juce::ValueTree unit { "F1001" };
    // Declared after unit, so it is built second and listens before any test body runs; reordering
    // the members would break that.
    ChangeCounter engine { unit };
};
} // namespace

TEST_F (Binding, SliderDefaultIsCreatedOutsideTheUndoHistoryAndNeverOverwritten)
{
    juce::Slider knob;
    // With "a" missing, the default 0.25 is stored as a double in one notification, and because it
    // is not recorded, canUndo stays false.
    VoParamAttacher2::attachToSlider (unit, &undo, "a", 0.25f, { 0.0, 1.0 }, knob);
    EXPECT_TRUE (unit["a"].isDouble());
    EXPECT_DOUBLE_EQ ((double) unit["a"], 0.25);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.25);
    EXPECT_EQ (engine.changes, 1);
    EXPECT_FALSE (undo.canUndo());

    juce::Slider second;
    // A second attach with another default (0.7) must not overwrite the 0.25 that is already
    // stored.
    VoParamAttacher2::attachToSlider (unit, &undo, juce::Identifier ("a"), 0.7f, { 0.0, 1.0 }, second);
    EXPECT_DOUBLE_EQ ((double) unit["a"], 0.25);

    // A value stored as text is kept as it is and read as its number.
    unit.setProperty ("b", "0.5", nullptr);
    juce::Slider third;
    // The string "0.5" is in range, so it stays a string and the slider shows 0.5.
    VoParamAttacher2::attachToSlider (unit, &undo, "b", 0.1f, { 0.0, 1.0 }, third);
    EXPECT_TRUE (unit["b"].isString());
    EXPECT_DOUBLE_EQ (third.getValue(), 0.5);
    EXPECT_FALSE (undo.canUndo());
}

// A control takes the stored value as it stands, or the value is stored once as the control
// holds it (clamped, snapped), outside the history: attaching never adds an undo step.
TEST_F (Binding, AttachingNeverAddsAnUndoStepWhateverIsStored)
{
    // The ranges with an interval of 1 make a slider snap, so 33.4 becomes 33 and 1.5 becomes 2.
    const juce::NormalisableRange<double> unitRange { 0.0, 1.0 }, depthRange { -100.0, 100.0, 1.0 },
        indexRange { 0.0, 3.0, 1.0 }, countRange { 1.0, 15.0, 1.0 };
    const struct
    {
        const char* what;
        bool button;
        juce::var stored;
        juce::NormalisableRange<double> range;
        juce::var expected; // what the tree holds afterwards (same type when kept)
        double controlValue;
        // This is the number of notifications the tree sends; it is 0 whenever the stored value is
        // kept as it stands.
        int engineChanges;
    } cases[] = {
        { "above the range", false, 1.5, unitRange, 1.0, 1.0, 1 },
        { "below the range", false, -0.2, unitRange, 0.0, 0.0, 1 },
        { "depth between steps", false, 33.4, depthRange, 33.0, 33.0, 1 },
        { "index between steps", false, 1.5, indexRange, 2.0, 2.0, 1 },
        { "text that is no number", false, "abc", unitRange, "abc", 0.0, 0 },
        { "text that is no number, 0 out of range", false, "abc", countRange, 1.0, 1.0, 1 },
        { "text holding a number in range", false, "0.5", unitRange, "0.5", 0.5, 0 },
        { "an integer index in range", false, 2, indexRange, 2, 2.0, 0 },
        // As a host state can bring it: before, the knob wrote it back again and again.
        { "text \"nan\"", false, "nan", unitRange, 0.25, 0.25, 1 },
        { "text \"-inf\"", false, "-inf", unitRange, 0.25, 0.25, 1 },
        { "button: 1.5", true, 1.5, unitRange, 1.5, 1.0, 0 },
        { "button: 2", true, 2, unitRange, 2, 1.0, 0 },
        { "button: \"abc\"", true, "abc", unitRange, "abc", 0.0, 0 },
        { "button: \"1\"", true, "1", unitRange, "1", 1.0, 0 },
    };

    for (const auto& c : cases)
    {
        // Each case gets a new tree and history, so counts and undo steps never carry over between
        // cases.
        juce::ValueTree tree ("F1002");
        tree.setProperty ("v", c.stored, nullptr);
        // The counter is made after the stored value is set, so only the changes made by attaching
        // are counted.
        ChangeCounter counter (tree);
        juce::UndoManager history;
        // Controls that were bound elsewhere before, as a rebuilt panel's are.
        juce::Slider knob;
        juce::TextButton toggle;
        // The controls start at 0.75 and on, so each case shows attaching overriding them from the
        // tree, for example "abc" turns the knob to 0.
        knob.getValueObject() = 0.75;
        toggle.getToggleStateValue() = true;

        if (c.button)
            VoParamAttacher2::attachToButton (tree, &history, "v", false, toggle);
        else
            VoParamAttacher2::attachToSlider (tree, &history, "v", 0.25f, c.range, knob);
        pumpPending(); // the property's own deferred update, if any

        const auto& held = tree["v"];
        // hasSameTypeAs is checked too, so the string "0.5" cannot pass as the double 0.5. For
        // "abc" with countRange, the text reads as 0, which is below 1, so 1.0 is stored as a
        // double.
        EXPECT_TRUE (held.hasSameTypeAs (c.expected) && held == c.expected)
            << c.what << ": holds " << held.toString() << ", expected " << c.expected.toString();
        EXPECT_EQ (counter.changes, c.engineChanges) << c.what;
        EXPECT_FALSE (history.canUndo()) << c.what;
        // Beyond canUndo, nothing may be left pending in the open transaction either.
        EXPECT_EQ (history.getNumActionsInCurrentTransaction(), 0) << c.what;
        if (c.button)
            EXPECT_EQ (toggle.getToggleState(), c.controlValue != 0.0) << c.what;
        else
            EXPECT_DOUBLE_EQ (knob.getValue(), c.controlValue) << c.what;
    }
}

// Re-binding a control with another range leaves the property it was bound to before alone.
TEST_F (Binding, RebindingLeavesTheEarlierPropertyUntouched)
{
    juce::Slider knob;
    unit.setProperty ("wide", 8.0, nullptr);
    VoParamAttacher2::attachToSlider (unit, &undo, "wide", 1.0f, { 0.0, 10.0 }, knob);
    juce::ValueTree other ("F1003");
    other.setProperty ("narrow", 0.5, nullptr);
    // The same knob is rebound to a 0 to 1 range; unit's 8.0 would be out of that range but must
    // not be clamped.
    VoParamAttacher2::attachToSlider (other, &undo, "narrow", 0.2f, { 0.0, 1.0 }, knob);
    pumpPending();
    EXPECT_DOUBLE_EQ ((double) unit["wide"], 8.0);
    EXPECT_DOUBLE_EQ ((double) other["narrow"], 0.5);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_FALSE (undo.canUndo());

    // A new transaction is opened so the following edit is recorded as an undoable step on the
    // newly bound property only.
    undo.beginNewTransaction();
    knob.setValue (0.9);
    EXPECT_DOUBLE_EQ ((double) other["narrow"], 0.9);
    EXPECT_DOUBLE_EQ ((double) unit["wide"], 8.0);
    EXPECT_TRUE (undo.canUndo());
}

TEST_F (Binding, EditsAreUndoableAndOutsideChangesReachTheSliderOneMessageLater)
{
    // The text box gives the slider a Label child, whose text shows when outside changes arrive.
    juce::Slider knob (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    knob.setBounds (0, 0, 200, 20);
    VoParamAttacher2::attachToSlider (unit, &undo, "a", 2.0f, { 0.0, 10.0 }, knob);
    EXPECT_EQ (knob.getMaximum(), 10.0);
    juce::Label* shown = nullptr;
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            shown = label;
    ASSERT_NE (shown, nullptr);

    undo.beginNewTransaction();
    knob.setValue (7.0);
    EXPECT_DOUBLE_EQ ((double) unit["a"], 7.0);
    ASSERT_TRUE (undo.canUndo());
    // After the pump, the label shows the value the user set.
    pumpPending();
    EXPECT_EQ (shown->getText(), knob.getTextFromValue (7.0));

    undo.undo();
    EXPECT_DOUBLE_EQ ((double) unit["a"], 2.0);
    // Undo changes the tree at once, but the label still shows 7 until the deferred update is
    // delivered.
    EXPECT_EQ (shown->getText(), knob.getTextFromValue (7.0));
    pumpPending();
    EXPECT_EQ (shown->getText(), knob.getTextFromValue (2.0));
}

TEST_F (Binding, DoubleClickOrAltClickResetsToTheDefaultAsOneUndoStep)
{
    const struct
    {
        const char* gesture;
        bool altClick;
    } cases[] = { { "double-click", false }, { "Alt-click", true } };

    for (const auto& c : cases)
    {
        // Each gesture gets its own knob bound to the same "c".
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setBounds (0, 0, 40, 40);
        VoParamAttacher2::attachToSlider (unit, &undo, "c", 0.3f, { 0.0, 1.0 }, knob);
        // Setting 0.9 is its own transaction, and a new one is opened afterwards so the reset can
        // be counted alone.
        undo.beginNewTransaction();
        knob.setValue (0.9);
        undo.beginNewTransaction();
        const int before = undo.getNumActionsInCurrentTransaction();

        if (c.altClick)
            knob.mouseDown (mouseEventAt (knob, { 20.0f, 20.0f },
                                          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                              | juce::ModifierKeys::altModifier)));
        else
            knob.mouseDoubleClick (mouseEventAt (knob, { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, 2));

        EXPECT_NEAR ((double) unit["c"], 0.3, 1e-6) << c.gesture;
        // The reset must add exactly one action, so a single undo restores 0.9.
        EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), before + 1) << c.gesture;
        undo.undo();
        EXPECT_NEAR ((double) unit["c"], 0.9, 1e-6) << c.gesture;
        // The property and history are cleared so the next case attaches to a missing "c" again
        // and recreates the 0.3 default.
        unit.removeProperty ("c", nullptr);
        undo.clearUndoHistory();
    }
}

TEST_F (Binding, ButtonDefaultIsTheIntegerZeroOrOneAndTogglesAreUndoable)
{
    juce::TextButton on, off;
    // Button defaults are stored as the integers 1 and 0, not as bools.
    VoParamAttacher2::attachToButton (unit, &undo, "p", true, on);
    VoParamAttacher2::attachToButton (unit, &undo, juce::Identifier ("q"), false, off);
    EXPECT_TRUE (unit["p"].isInt());
    EXPECT_EQ ((int) unit["p"], 1);
    EXPECT_TRUE (unit["q"].isInt());
    EXPECT_EQ ((int) unit["q"], 0);
    EXPECT_TRUE (on.getToggleState());
    EXPECT_FALSE (undo.canUndo());

    undo.beginNewTransaction();
    // The notification is sent synchronously so the tree is updated before the next line reads it.
    on.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) unit["p"]);
    undo.undo();
    EXPECT_TRUE ((bool) unit["p"]);
    EXPECT_TRUE (on.getToggleState());
}

TEST (SharedGuiFuncs, InitKnobGivesTheStandardKnob)
{
    juce::Component panel;
    juce::Slider knob;
    // This range, value and skew are replaced by initKnob: afterwards the range is 0 to 1 with no
    // interval, the skew of 0.3 is kept, and the value of 6 is clamped to 1.
    knob.setNormalisableRange ({ 0.0, 10.0, 0.5, 0.3 });
    knob.setValue (6.0);
    SharedGuiFuncs::initKnob (knob, "Rate", juce::Colours::red, juce::Colours::green, juce::Colours::blue, 11.0f,
                              panel);

    EXPECT_EQ (knob.getParentComponent(), &panel);
    EXPECT_TRUE (knob.isVisible());
    EXPECT_EQ (knob.getName(), "Rate");
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    const auto rotary = knob.getRotaryParameters();
    // The start and end angles are 1.25π and 2.75π radians, a sweep of 1.5π.
    EXPECT_NEAR (rotary.startAngleRadians, 3.9269910, 1e-6);
    EXPECT_NEAR (rotary.endAngleRadians, 8.6393805, 1e-6);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0);
    EXPECT_DOUBLE_EQ (knob.getSkewFactor(), 0.3);
    EXPECT_EQ (knob.getValue(), 1.0);
    EXPECT_EQ (knob.getProperties()["fontface"].toString(), "Medium");
    EXPECT_DOUBLE_EQ ((double) knob.getProperties()["fontsize"], 11.0);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), juce::Colours::red);
    EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), juce::Colours::green);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::blue);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
}

TEST (SharedGuiFuncs, InitButtonJoinsItsRadioGroupOnlyWhenGivenOne)
{
    juce::Component panel;
    juce::TextButton a, b, c, solo;
    // Every button set up through this lambda joins radio group 5 and toggles when clicked.
    const auto init = [&panel] (juce::TextButton& button, int group)
    {
        SharedGuiFuncs::initButton (button, "x", true, 12.0f, 2.0f, group, juce::Colours::white, juce::Colours::black,
                                    juce::Colours::grey, juce::Colours::yellow, "tip", panel);
    };
    init (a, 5);
    init (b, 5);
    a.setToggleState (true, juce::dontSendNotification);
    c.setToggleState (true, juce::dontSendNotification);
    // c joins the group already switched on, which turns off a, the member that was on.
    init (c, 5); // already on: switches a off
    EXPECT_FALSE (a.getToggleState());
    EXPECT_TRUE (c.getToggleState());

    solo.setToggleState (true, juce::dontSendNotification);
    // Group 0 means no radio group, so solo being on leaves c untouched.
    SharedGuiFuncs::initButton (solo, "Go", false, 12.0f, 0.0f, 0, juce::Colours::white, juce::Colours::black,
                                juce::Colours::grey, juce::Colours::yellow, "Press", panel);
    EXPECT_EQ (solo.getRadioGroupId(), 0);
    EXPECT_FALSE (solo.getClickingTogglesState());
    EXPECT_TRUE (c.getToggleState());
    EXPECT_EQ (solo.getButtonText(), "Go");
    EXPECT_EQ (solo.getTooltip(), "Press");
    EXPECT_TRUE (solo.getProperties()["fnth"].isDouble());
    EXPECT_DOUBLE_EQ ((double) solo.getProperties()["fnth"], 12.0);
    EXPECT_DOUBLE_EQ ((double) solo.getProperties()["cnr"], 0.0);
    EXPECT_EQ (solo.findColour (juce::TextButton::buttonOnColourId), juce::Colours::white);
    EXPECT_EQ (solo.findColour (juce::TextButton::buttonColourId), juce::Colours::black);
    EXPECT_EQ (solo.findColour (juce::TextButton::textColourOnId), juce::Colours::grey);
    EXPECT_EQ (solo.findColour (juce::TextButton::textColourOffId), juce::Colours::yellow);
}

TEST (PanelBase, SharesTheColourRecordAndKeepsItsHoverAmounts)
{
    VoGuiBase first, second;
    // Both panels return the same colours object, so a change through one is seen by the other.
    EXPECT_EQ (&first.colours.get(), &second.colours.get());
    EXPECT_FLOAT_EQ (first.hoverBrightOn, 0.2f);
    EXPECT_FLOAT_EQ (first.hoverBrightOff, 0.09f);
}

TEST (PanelBase, SyncCopiesIntoTheDestinationAndKeepsWhatOnlyItHas)
{
    juce::ValueTree source ("F1002");
    source.setProperty ("a", 0.4, nullptr).setProperty ("b", "txt", nullptr);
    juce::ValueTree sub ("curve");
    sub.setProperty ("n", 3, nullptr);
    source.appendChild (sub, nullptr);

    juce::ValueTree dest ("F1003");
    dest.setProperty ("z", 9, nullptr).setProperty ("a", 0.1, nullptr);
    ChangeCounter listener (dest);

    // Values from source overwrite dest, dest's own "z" stays, and the child "curve" is copied
    // with its property.
    VoGuiBase::syncValueTreeNotifyListeners (source, dest);
    EXPECT_DOUBLE_EQ ((double) dest["a"], 0.4);
    EXPECT_EQ (dest["b"].toString(), "txt");
    EXPECT_EQ ((int) dest["z"], 9);
    ASSERT_TRUE (dest.getChildWithName ("curve").isValid());
    EXPECT_EQ ((int) dest.getChildWithName ("curve")["n"], 3);
    EXPECT_EQ (listener.changes, 3); // a, b, and n of the new child
    EXPECT_EQ (listener.children, 1);

    // Syncing again with equal contents sends no notifications and adds no duplicate child.
    VoGuiBase::syncValueTreeNotifyListeners (source, dest);
    EXPECT_EQ (listener.changes, 3);
    EXPECT_EQ (listener.children, 1);
    EXPECT_EQ (dest.getNumChildren(), 1);
}
