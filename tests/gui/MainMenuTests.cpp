/*
 * Tests for the main menu handler: the fixed plugin menu's entries and ids, the link buttons
 * handing an argument list to a launcher, and the preset menu built from a folder tree, covering
 * order, symlink loops, the depth cap and the tick on the current preset. The preset arrows step
 * through the same file list with wrap-around. Each menu is flattened to text lines by describe so
 * a whole menu compares in one expectation. MenuRecorder records chosen ids in a list instead of
 * reacting to them.
 */
#include "gui/shell/VoMainMenuHandler.h"

#include "MessagePump.h"
#include "PresetFolderFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One line per menu entry: "text #id", "[text]" for a sub-menu (its entries follow,
// indented), "---" for a separator; "*" marks a ticked item.
void describe (const juce::PopupMenu& menu, std::vector<std::string>& lines, const std::string& indent = {})
{
    // The iterator walks one menu level only, so sub-menus are handled by recursing with the
    // indent grown by two spaces per level.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.push_back (indent + "---");
        else if (item.subMenu != nullptr)
        {
            lines.push_back (indent + "[" + item.text.toStdString() + "]");
            describe (*item.subMenu, lines, indent + "  ");
        }
        else
            lines.push_back (indent + item.text.toStdString() + " #" + std::to_string (item.itemID)
                             + (item.isTicked ? " *" : ""));
    }
}

// Flattens a whole menu, top level first, into a fresh list.
std::vector<std::string> describe (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    describe (menu, lines);
    return lines;
}

// Records chosen ids so a test can check which items were picked.
struct MenuRecorder : VoMainMenuHandler
{
    void menuItemSelected (int id) override { selected.push_back (id); }
    std::vector<int> selected;
};
} // namespace

TEST (PluginMenu, ItemsIdsAndResizeSteps)
{
    std::vector<std::string> expected { "Set Preset Folder Location #100000006", "Open Preset Folder #100000007", "---",
                                        "[Resize]" };
    // Sixteen resize steps from 50% to 200% in tens, with consecutive ids: 50% is 100000019 and
    // 200% is 100000034.
    for (int p = 50, id = 100000019; p <= 200; p += 10, ++id)
        expected.push_back ("  " + std::to_string (p) + "% #" + std::to_string (id));
    for (const char* line : { "---", "Reset Window Size #100000014", "---", "Visit ZA-Vedivav #100000008",
                              "Go to Manual Page #100000009", "Bug Report #100000010", "---", "About #100000013" })
        expected.push_back (line);

    EXPECT_EQ (describe (VoMainMenuHandler::makePluginMenu()), expected);
}

TEST (PluginMenu, LinkItemsOpenTheirAddressesThroughAnArgumentList)
{
    MenuRecorder handler;
    std::vector<juce::StringArray> launched;
    // The launcher is replaced so the arguments are captured and no program starts; returning true
    // reports a successful launch.
    handler.launchProgram = [&] (const juce::StringArray& args)
    {
        launched.push_back (args);
        return true;
    };
    for (int which : { 1, 2, 3 })
        handler.clickLinkButton (which);
    // Button 4 opens nothing: only three launches are expected.
    handler.clickLinkButton (4);
    // Waits because the launches may arrive through the message loop; the extra pump lets any late
    // launch land before the count is checked.
    ASSERT_TRUE (vo::test::pumpUntil ([&] { return launched.size() >= 3; }));
    vo::test::pumpPending();

    ASSERT_EQ (launched.size(), 3u);
    for (const auto& args : launched)
    {
        ASSERT_EQ (args.size(), 2);
        EXPECT_EQ (args[0], "xdg-open");
        // The address is its own argument, not part of a command string.
        EXPECT_TRUE (args[1].startsWith ("https://"));
    }
    EXPECT_NE (launched[0][1], launched[1][1]);
    EXPECT_NE (launched[1][1], launched[2][1]);
}

TEST (PresetMenu, SubFoldersComeFirstSortedThenTheFolderOwnPresetsSorted)
{
    const vo::test::ScratchFolder dir;
    dir.file ("zeta.vozrv3");
    dir.file ("B/b1.vozrv3");
    dir.file ("A/a2.vozrv3");
    dir.file ("A/a1.vozrv3");
    dir.file ("A/Deep/d1.vozrv3");
    dir.file ("alpha.vozrv3");
    // The upper-case extension never appears in the expected menu, so only the lower-case
    // extension is matched; the empty folder still gets a sub-menu.
    dir.file ("C.VOZRV3");
    dir.folder ("Empty");

    MenuRecorder handler;
    const auto current = dir.path ("B/b1.vozrv3");
    const auto menu = handler.getMyPresetPopupMenu (dir.root.getFullPathName(), current);

    // Ids are handed out 1-based in depth-first order, so id n is the path at index n - 1 in
    // getPresetPaths.
    EXPECT_EQ (describe (menu), (std::vector<std::string> { "[A]", "  [Deep]", "    d1 #1", "  a1 #2", "  a2 #3", "[B]",
                                                            "  b1 #4 *", "[Empty]", "alpha #5", "zeta #6" }));
    EXPECT_EQ (handler.getPresetPaths(),
               (juce::StringArray { dir.path ("A/Deep/d1.vozrv3"), dir.path ("A/a1.vozrv3"), dir.path ("A/a2.vozrv3"),
                                    current, dir.path ("alpha.vozrv3"), dir.path ("zeta.vozrv3") }));

    // The refill of an empty list takes the same order, so ids mean the same files.
    MenuRecorder refill;
    juce::PopupMenu unused;
    // A fresh handler filling from the root with no current preset gets the same paths in the same
    // order.
    refill.addFilesToMenu (unused, dir.root, {});
    EXPECT_EQ (refill.getPresetPaths(), handler.getPresetPaths());

    // Each build starts afresh.
    handler.getMyPresetPopupMenu (dir.path ("A"), {});
    EXPECT_EQ (handler.getPresetPaths().size(), 3);
}

TEST (PresetMenu, SymlinkLoopsAreNotFollowedAndDepthIsCapped)
{
    const vo::test::ScratchFolder dir;
    dir.file ("top.vozrv3");
    dir.file ("Sub/s.vozrv3");
    // Sub/loop points back at the root and loop2 at Sub; followed, they would recurse without end,
    // so the time bound also checks that the walk stops.
    ASSERT_EQ (::symlink (dir.root.getFullPathName().toRawUTF8(), dir.path ("Sub/loop").toRawUTF8()), 0);
    ASSERT_EQ (::symlink (dir.path ("Sub").toRawUTF8(), dir.path ("loop2").toRawUTF8()), 0);

    juce::String deep = "L1";
    for (int level = 2; level <= 12; ++level)
        deep << "/L" << level;
    // The file twelve folders down is left out while the one eight down is kept, so the depth cap
    // lies between them.
    dir.file (deep + "/bottom.vozrv3");
    dir.file ("L1/L2/L3/L4/L5/L6/L7/L8/eight.vozrv3");

    MenuRecorder handler;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto lines = describe (handler.getMyPresetPopupMenu (dir.root.getFullPathName(), {}));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);

    for (const auto& line : lines)
        EXPECT_EQ (line.find ("loop"), std::string::npos) << line;
    EXPECT_TRUE (handler.getPresetPaths().contains (dir.path ("L1/L2/L3/L4/L5/L6/L7/L8/eight.vozrv3")));
    EXPECT_FALSE (handler.getPresetPaths().contains (dir.path (deep + "/bottom.vozrv3")));
    // Three files: top, Sub's s and eight.
    EXPECT_EQ (handler.getPresetPaths().size(), 3);
}

TEST (PresetMenu, TheCurrentPresetIsTickedOnce)
{
    const vo::test::ScratchFolder dir;
    dir.file ("one.vozrv3");
    dir.file ("two.vozrv3");
    MenuRecorder handler;
    const auto lines = describe (handler.getMyPresetPopupMenu (dir.root.getFullPathName(), dir.path ("two.vozrv3")));
    EXPECT_EQ (lines, (std::vector<std::string> { "one #1", "two #2 *" }));

    // A second listing within the same build (the path list grows) ticks nothing more.
    juce::PopupMenu more;
    // Numbering goes on from the two ids already handed out, and the current preset is not ticked
    // a second time.
    handler.addFilesToMenu2 (more, dir.root, dir.path ("two.vozrv3"));
    EXPECT_EQ (describe (more), (std::vector<std::string> { "one #3", "two #4" }));
}

TEST (PresetMenu, EmptyOrMissingFoldersOpenNoMenu)
{
    MenuRecorder handler;
    juce::Component button;
    button.setBounds (0, 0, 100, 20);
    // No folder and a missing folder both open nothing; a relative path yields an empty menu.
    EXPECT_FALSE (handler.showPresetMenu (button, {}, {}));
    EXPECT_FALSE (handler.showPresetMenu (button, "/nonexistent/vo-presets", {}));
    EXPECT_TRUE (handler.getMyPresetPopupMenu ("relative/folder", {}).getNumItems() == 0);
}

TEST (PresetArrows, StepWithWrapAround)
{
    const vo::test::ScratchFolder dir;
    for (int i = 1; i <= 5; ++i)
        dir.file ("P" + juce::String (i) + ".vozrv3");
    const auto folder = dir.root.getFullPathName();

    struct Case
    {
        const char* current; // file name in the folder, "" for none, "/gone" for a path outside
        const char* name;
        int next, previous;
    };
    // A known current file steps from its place, so P5 forward wraps to 1. With no usable current
    // file, a name matching a file's stem (P3) stands in for it. Otherwise forward gives 1 and
    // back gives the last, 5.
    const Case cases[] = {
        { "P5.vozrv3", "", 1, 4 },
        { "P1.vozrv3", "", 2, 5 },
        { "P3.vozrv3", "", 4, 2 },
        { "", "", 1, 5 },
        { "", "Nothing", 1, 5 },
        { "", "P3", 4, 2 },
        { "/gone", "", 1, 5 },
    };

    MenuRecorder handler;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.current) + " / " + c.name);
        juce::String current = c.current;
        if (current == "/gone")
            current = "/gone/P9.vozrv3";
        else if (current.isNotEmpty())
            current = dir.path (current);
        // The result is the 1-based place in the folder's list, or 0 when the folder holds no
        // presets.
        EXPECT_EQ (handler.presetSelectArrow (true, current, folder, c.name), c.next);
        EXPECT_EQ (handler.presetSelectArrow (false, current, folder, c.name), c.previous);
        // The list is rebuilt on each call, so it stays at five paths.
        EXPECT_EQ (handler.getPresetPaths().size(), 5);
    }

    EXPECT_EQ (handler.presetSelectArrow (true, {}, dir.path ("nothing-here"), {}), 0);
    EXPECT_EQ (handler.presetSelectArrow (false, {}, {}, {}), 0);
}
