// Needs a display (menus are placed on one): the pop-ups of the top bar and of the controls
// are drawn in the window's scaled content, so they scale with the window like the content.
#include "gui/base/MKnobPanel.h"

#include "EditorTestRig.h"
#include "GuiTestSupport.h"

#include <map>
#include <string>

using namespace vo::test;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

// An open editor at a scale, on the desktop as a host shows it, with a knob panel in its
// content whose first slot has a source.
struct ScaledEditor
{
    explicit ScaledEditor (float scale) : rig (scale)
    {
        auto& editor = rig.open();
        editor.setTopLeftPosition (10, 10);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        rig.waitForContent();
        rig.panel().addAndMakeVisible (knobs);
        knobs.setBounds (600, 600, 80, 60);
        unit.setProperty ("A1", 10100, nullptr);
        knobs.setAttaches (unit, &editor.getUndoManager(), "A", 0.5f, { 0.0, 1.0 }, false);
        knobs.enablementChanged();
        knobs.slots[0]->updateModTargetDisp();
    }
    ~ScaledEditor() { rig.editor->removeFromDesktop(); }

    // The pop-up of that kind showing in the content, nullptr when none shows.
    template <typename Kind>
    juce::Component* shownIn (juce::Component& parent, Kind isKind)
    {
        for (auto* c : parent.getChildren())
            if (c->isVisible() && isKind (*c))
                return c;
        return nullptr;
    }

    EditorRig rig;
    juce::ValueTree unit { "F1001" };
    MKnobPanel knobs { rig.processor->getMasterData(), nullptr, "Rate", 1000 };
};

bool isMenu (juce::Component& c) { return c.getName() == "menu"; }
bool isBubble (juce::Component& c) { return dynamic_cast<juce::BubbleComponent*> (&c) != nullptr; }
} // namespace

// The Save question, the slot's "Clear" menu and the knob's value bubble: at 0.7, 1 and 1.5
// each is as large on screen as at 1 times the scale.
TEST (PopupScale, SaveQuestionSlotMenuAndValueBubbleScaleWithTheWindow)
{
    std::map<std::string, juce::Point<int>> atOne; // screen sizes at scale 1
    for (const float scale : { 1.0f, 0.7f, 1.5f })
    {
        SCOPED_TRACE (scale);
        ScaledEditor scene (scale);
        auto& content = scene.rig.panel();
        auto& editor = *scene.rig.editor;

        const auto check = [&] (const std::string& what, juce::Component* popup)
        {
            ASSERT_NE (popup, nullptr) << what;
            EXPECT_EQ (popup->getParentComponent(), &content) << what;
            const auto bounds = popup->getScreenBounds();
            const juce::Point<int> size (bounds.getWidth(), bounds.getHeight());
            if (scale == 1.0f)
                atOne[what] = size;
            else
            {
                // (1.5 is fitted to the test's display: the window's own scale counts.)
                const double s = editor.getCurrentScale();
                EXPECT_NEAR (size.x, atOne[what].x * s, 2.0) << what;
                EXPECT_NEAR (size.y, atOne[what].y * s, 2.0) << what;
            }
        };

        editor.getTopBar()->openOverWritePresetWndw();
        check ("Save question", scene.shownIn (content, isMenu));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([&] { return scene.shownIn (content, isMenu) == nullptr; }));

        scene.knobs.slots[0]->openPopupMenu();
        check ("slot menu", scene.shownIn (content, isMenu));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([&] { return scene.shownIn (content, isMenu) == nullptr; }));

        auto& knob = scene.knobs.knob;
        knob.mouseDown (mouseEventAt (knob, { 30.0f, 15.0f }));
        check ("value bubble", scene.shownIn (content, isBubble));
        knob.mouseUp (mouseEventAt (knob, { 30.0f, 15.0f }, {}));
    }
}
