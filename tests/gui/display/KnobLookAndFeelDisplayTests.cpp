// Needs a display: the look-and-feel a knob makes the default reaches every window of the
// desktop.
#include "gui/base/MKnobPanel.h"

#include "GuiTestSupport.h"

using namespace vo::test;

// Each knob built makes the editor's look-and-feel the default. Doing so when it already is
// told every component of every window of a change that changes nothing, and the knobs built
// before laid themselves out again: a project's content build grew with the square of its knobs.
TEST (KnobLookAndFeelOnScreen, AKnobTellsTheWindowsOnlyOfADefaultThatChanges)
{
    struct Counting : juce::Component
    {
        int changes = 0;
        void lookAndFeelChanged() override { ++changes; }
    };
    juce::SharedResourcePointer<VoCLAF_Base> editorLaf;
    juce::LookAndFeel_V4 other;
    Counting window;
    window.setBounds (0, 0, 10, 10);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    juce::LookAndFeel::setDefaultLookAndFeel (&other);
    window.changes = 0;
    {
        KnobBase first;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editorLaf.get());
    }
    EXPECT_EQ (window.changes, 1) << "a knob makes the editor's look-and-feel the default";
    for (int i = 0; i < 3; ++i)
        KnobBase another;
    EXPECT_EQ (window.changes, 1) << "told again of the default it has";
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    window.removeFromDesktop();
}
