#pragma once

// The effect chooser through the bundle, at scale 1 (design units are window pixels): lane 0
// expanded holds its first slot at (135, 585); the chooser opens from a slot's click and is
// found with the driver's `menu`.
#include "GuiDriver.h"

#include <vector>

namespace vo::test
{
inline const juce::StringArray atScale1 { "--scale", "1.0" };
inline const juce::String clickSlotOfLane0 = "click 135 585";
// A click on the slot opens the chooser; the framework takes no click in a menu's first 250 ms.
inline const juce::StringArray openChooser { clickSlotOfLane0, "until menu", "wait 300" };
// The window opened on an empty configuration, its racks filled.
inline const juce::StringArray openedAfterLoad { "await-tree 8000 Z_f 0", "wait 600" };

// The choosers that the actions open, each found with `menu`: their rectangles in design units,
// centred in the menu items the framework frames them in (765 x 342 at scale 1).
inline std::vector<juce::Rectangle<int>> findChoosers (const GuiSession& session, const juce::StringArray& options,
                                                       const juce::StringArray& actions)
{
    const auto run = session.runOk (options, actions);
    std::vector<juce::Rectangle<int>> found;
    for (const auto& item : run.menuItems())
    {
        EXPECT_EQ (item.text, "Effect chooser");
        EXPECT_EQ (item.bounds.getHeight(), 342);
        EXPECT_GE (item.bounds.getWidth(), 765);
        EXPECT_LE (item.bounds.getWidth(), 771); // the menu's border on both sides
        found.push_back ({ item.bounds.getX() + (item.bounds.getWidth() - 765) / 2, item.bounds.getY(), 765, 342 });
    }
    return found;
}

// A click on the type button in a chooser's column (0 "DELAY" .. 8 "UTIL") and row: buttons
// 80 x 28 from (14, 36), 82 apart across and 34 down.
inline juce::String clickType (juce::Rectangle<int> chooser, int column, int row)
{
    return "click " + juce::String (chooser.getX() + 54 + 82 * column) + " " + juce::String (chooser.getY() + 50 + 34 * row);
}

// The chooser of the first slot of lane 0, in a configuration without units.
inline juce::Rectangle<int> chooserOfEmptyLane0 (const GuiSession& session)
{
    juce::StringArray open (openedAfterLoad);
    open.addArray ({ clickSlotOfLane0, "wait 400", "menu" });
    const auto choosers = findChoosers (session, atScale1, open);
    EXPECT_EQ (choosers.size(), 1u);
    return choosers.empty() ? juce::Rectangle<int>() : choosers[0];
}
} // namespace vo::test
