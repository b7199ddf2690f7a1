#pragma once

// One effect panel offscreen inside the editor stand-in, bound to its unit tree "F" + id of
// the stand-in's master tree (filled first by `prepare`, as a loaded state would), at
// (10, 10) and its design size. The panel's start runs 300 ms after it is built: started()
// waits for it.

#include "gui/panels/FX_EffectPanelBase.h"

#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "MessagePump.h"
#include "TreeWatch.h"

#include <functional>
#include <memory>
#include <vector>

namespace vo::test
{
// A unit property and the value it should hold.
struct Expected
{
    const char* property;
    juce::var value;
};

// Every property is there with its value (compared as numbers).
inline ::testing::AssertionResult holds (const juce::ValueTree& tree, const std::vector<Expected>& expected)
{
    for (const auto& e : expected)
    {
        if (! tree.hasProperty (e.property))
            return ::testing::AssertionFailure() << e.property << " is missing";
        if ((double) tree[e.property] != (double) e.value)
            return ::testing::AssertionFailure() << e.property << " is " << tree[e.property].toString() << ", expected "
                                                 << e.value.toString();
    }
    return ::testing::AssertionSuccess();
}

// Every slot of the modulatable controls with these letters (one character each) is empty:
// its source the number 0, its depth 0.
inline ::testing::AssertionResult slotsClearOf (const juce::ValueTree& tree, const juce::String& letters)
{
    for (const auto letter : letters)
        for (int i = 1; i <= 6; ++i)
        {
            const auto name = juce::String::charToString (letter) + juce::String (i);
            if (! tree.hasProperty (name) || (double) tree[name] != 0.0)
                return ::testing::AssertionFailure() << name << " is " << tree[name].toString();
        }
    return ::testing::AssertionSuccess();
}

// Sets the properties outside the history, as a load would.
inline void store (juce::ValueTree tree, const std::vector<Expected>& values)
{
    for (const auto& e : values)
        tree.setProperty (e.property, e.value, nullptr);
}

// The selector has followed its property: the change delivered and the follow timer done.
inline bool followed (FxModeSelector& s)
{
    pumpPending();
    return pumpUntil ([&] { return ! s.isTimerRunning (FxModeSelector::followTimer); });
}

// Exactly button `index` of the selector is lit (-1: none).
inline bool onlyLit (const FxModeSelector& s, int index)
{
    for (int i = 0; i < s.getNumModes(); ++i)
        if (s.buttons[i]->getToggleState() != (i == index))
            return false;
    return true;
}

// Folded, a resize moves none of the panel's knobs and boxes; unfolded and squeezed to tiny
// sizes, none of its children gets a negative size. The panel is left unfolded.
inline void expectFoldedStillAndSqueezedNonNegative (FX_EffectPanelBase& panel)
{
    std::vector<juce::Rectangle<int>> placed;
    for (int k = 0; k < panel.getNumKnobs(); ++k)
        placed.push_back (panel.getKnob (k).getBounds());
    panel.foldButton.setToggleState (true, juce::dontSendNotification);
    panel.setSize (24, panel.getHeight());
    for (int k = 0; k < panel.getNumKnobs(); ++k)
        EXPECT_EQ (panel.getKnob (k).getBounds(), placed[(size_t) k]) << "knob " << k;
    panel.foldButton.setToggleState (false, juce::dontSendNotification);
    for (const auto& size : { juce::Point<int> (30, 20), juce::Point<int> (100, 60), juce::Point<int> (0, 0) })
    {
        panel.setSize (size.x, size.y);
        for (auto* child : panel.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << size.toString();
            EXPECT_GE (child->getHeight(), 0) << size.toString();
        }
    }
}

// The pixels of `area` within `tolerance` of the colour.
inline int countPixelsLike (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 colour, int tolerance = 0)
{
    return area.getWidth() * area.getHeight() - countPixelsUnlike (image, area, colour, tolerance);
}

template <typename Panel>
struct EffectPanelScene
{
    static constexpr int height = 182;

    explicit EffectPanelScene (int id, const std::function<void (juce::ValueTree)>& prepare = {}) : unitId (id)
    {
        editor.unitPanel.setVisible (false);
        tree = editor.masterTree.getOrCreateChildWithName ("F" + juce::String (id), nullptr);
        if (prepare)
            prepare (tree);
        panel = std::make_unique<Panel> (id, "UNIT", tree, editor.undo, *editor.masterData);
        editor.mainPanel.addAndMakeVisible (*panel);
        panel->setAttaches (tree);
        panel->setBounds (10, 10, Panel::width, height);
    }

    ~EffectPanelScene() { panel.reset(); }

    bool started() { return pumpUntil ([this] { return panel->hasStarted(); }, 5000); }

    juce::UndoManager& undo() { return editor.undo; }

    // A new unit as the rack makes it: defaults written through the undo manager.
    void initializeAsNew()
    {
        editor.undo.beginNewTransaction();
        panel->initialize();
    }

    const int unitId;
    EditorStub editor;
    juce::ValueTree tree;
    std::unique_ptr<Panel> panel;
};

// The same in a desktop window (tests that need a display): the panel is showing.
template <typename Panel>
struct OnScreenPanelScene : EffectPanelScene<Panel>
{
    explicit OnScreenPanelScene (int id, const std::function<void (juce::ValueTree)>& prepare = {})
        : EffectPanelScene<Panel> (id, prepare)
    {
        this->editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        this->editor.setVisible (true);
        pumpUntil ([this] { return this->panel->isShowing(); }, 5000);
    }
    ~OnScreenPanelScene() { this->editor.removeFromDesktop(); }
};

// The five ways a panel's display stops polling, each undone by its own call with false:
// folded, hidden, disabled, switched off and scrolled out of its parent's view (which the
// lane's viewport tells what it holds; scrollOutOfView in GuiTestSupport.h).
struct PollStopper
{
    const char* what;
    std::function<void (bool)> stop; // true stops, false lets it poll again
};
inline std::vector<PollStopper> pollStoppers (FX_EffectPanelBase& p)
{
    return {
        { "folded", [&p] (bool on) { p.foldButton.setToggleState (on, juce::sendNotificationSync); } },
        { "hidden", [&p] (bool on) { p.setVisible (! on); } },
        { "disabled", [&p] (bool on) { p.setEnabled (! on); } },
        { "switched off", [&p] (bool on) { p.titleBar.powerButton.setToggleState (! on, juce::sendNotificationSync); } },
        { "scrolled out of view", scrollOutOfView (p) },
    };
}
} // namespace vo::test
