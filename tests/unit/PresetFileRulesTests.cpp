/*
 * Checks the pure file rules behind preset saving, listing and launching. saveAsTarget turns a
 * chosen path into the file that would be written, or an empty File when none may be. canWriteInto
 * decides writability from existing folders. listFolder returns the sorted folders and presets
 * that can be shown. openCommandFor and launchDetached start an external program with each
 * argument passed on its own. The tests work on scratch folders, symbolic links and a shell
 * script.
 */
#include "gui/shell/PresetFiles.h"

#include "MessagePump.h"
#include "PresetFolderFixture.h"

#include <gtest/gtest.h>

using namespace vo::presets;

namespace
{
// One row of the table: a chosen path and the file saveAsTarget must return for it.
struct NamingCase
{
    const char* chosen; // relative to the scratch folder
    const char* written; // relative to the scratch folder; empty: nothing is written
};

// Per the table, characters such as , ? " # @ ; : < > * ^ | are dropped from the file name only,
// and the extension is added when the name does not already carry it.
const NamingCase namingCases[] = {
    { "My,Preset?", "MyPreset.vozrv3" },
    { "My,Preset?.vozrv3", "MyPreset.vozrv3" },
    { "Lead", "Lead.vozrv3" },
    { "Lead.txt", "Lead.txt.vozrv3" },
    { "Lead.VOZRV3", "Lead.VOZRV3" },
    { "a.vozrv3.vozrv3", "a.vozrv3" },
    { "a.vozrv3b.vozrv3", "ab.vozrv3" },
    { "x.vozrv3.VOZRV3", "x.vozrv3.VOZRV3" },
    { "q\"#@,;:<>*^|?z", "qz.vozrv3" },
    // The folder part is kept as chosen: the preset goes where the user pointed.
    { "my@presets/Lead", "my@presets/Lead.vozrv3" },
    { "a;b:c/d#e/My,Preset", "a;b:c/d#e/MyPreset.vozrv3" },
    { "dotted.vozrv3/Lead.vozrv3", "dotted.vozrv3/Lead.vozrv3" },
    // Nothing usable is left of the name.
    { "???", "" },
    { ".vozrv3", "" },
    { "@.vozrv3.vozrv3", "" },
};
} // namespace

TEST (PresetSaveAsTarget, ChosenNamesBecomeTheseFiles)
{
    const vo::test::ScratchFolder dir;
    for (const auto& c : namingCases)
    {
        SCOPED_TRACE (c.chosen);
        const auto target = saveAsTarget (dir.root.getChildFile (c.chosen));
        // An empty written entry means saveAsTarget returns a default-constructed File, which is
        // compared as a whole.
        if (juce::String (c.written).isEmpty())
            EXPECT_EQ (target, juce::File());
        else
            EXPECT_EQ (target.getFullPathName(), dir.path (c.written));
    }
}

TEST (PresetSaveAsTarget, LongPathsAreCutBeforeTheExtensionAndTooLongFoldersAreRefused)
{
    const juce::File folder ("/tmp/presets");
    const auto target = saveAsTarget (folder.getChildFile (juce::String::repeatedString ("a", 2000)));
    // A 2000-character name is cut so that the full path is exactly maxChosenPathLength long
    // before the extension is added.
    EXPECT_EQ (target.getFullPathName().length(), maxChosenPathLength + juce::String (extension).length());
    EXPECT_EQ (target.getParentDirectory(), folder);
    EXPECT_TRUE (target.getFileName().endsWith (extension));

    // A cut inside the folder part would write into another folder.
    const juce::File deep ("/tmp/" + juce::String::repeatedString ("b", 1030));
    EXPECT_EQ (saveAsTarget (deep.getChildFile ("Lead")), juce::File());
    // An empty File has no folder or name to keep, so it yields an empty File too.
    EXPECT_EQ (saveAsTarget (juce::File()), juce::File());
}

TEST (PresetSaveAsTarget, WritabilityIsThatOfTheNearestExistingFolder)
{
    const vo::test::ScratchFolder dir;
    EXPECT_TRUE (canWriteInto (dir.root.getChildFile ("x.vozrv3")));
    // Neither new nor new/deeper exists, so the scratch root decides, and it is writable.
    EXPECT_TRUE (canWriteInto (dir.root.getChildFile ("new/deeper/x.vozrv3")));

    // A regular file where a folder should be cannot hold a preset.
    dir.file ("plain");
    EXPECT_FALSE (canWriteInto (dir.root.getChildFile ("plain/x.vozrv3")));
}

TEST (PresetSaveAsTarget, AFolderWithoutWriteAccessTakesNoPreset)
{
    const vo::test::ScratchFolder dir;
    if (vo::test::runsAsSuperuser())
        GTEST_SKIP() << "permissions do not apply to the superuser";
    const auto locked = dir.folder ("locked");
    ASSERT_TRUE (locked.setReadOnly (true));
    EXPECT_FALSE (canWriteInto (locked.getChildFile ("x.vozrv3")));
    EXPECT_FALSE (canWriteInto (locked.getChildFile ("new/x.vozrv3")));
    // Restores write access before the scratch folder goes out of scope.
    locked.setReadOnly (false);
}

TEST (PresetListing, FoldersAndPresetsAreSortedAndUnloadableEntriesLeftOut)
{
    const vo::test::ScratchFolder dir;
    dir.folder ("b");
    dir.folder ("B");
    dir.folder ("A");
    dir.folder (".hidden");
    dir.file ("z.vozrv3");
    dir.file ("M.vozrv3");
    dir.file ("a.vozrv3");
    dir.file ("C.VOZRV3");
    dir.file (".h.vozrv3");
    dir.file ("notes.txt");
    // Larger than any preset file may be: listed, it could never load.
    {
        juce::FileOutputStream big (dir.root.getChildFile ("huge.vozrv3"));
        ASSERT_TRUE (big.openedOk());
        // Seeking to 17 MiB and writing one byte makes a file just over that size without writing
        // its whole content.
        ASSERT_TRUE (big.setPosition (17 * 1024 * 1024));
        big.writeByte (0);
    }
    ASSERT_EQ (::symlink (dir.path ("A").toRawUTF8(), dir.path ("linkToA").toRawUTF8()), 0);
    // The link inside A points back to the root; listing A must return no folders, so this link is
    // not followed.
    ASSERT_EQ (::symlink (dir.root.getFullPathName().toRawUTF8(), dir.path ("A/loop").toRawUTF8()), 0);

    const auto top = listFolder (dir.root);
    std::vector<juce::String> folders, presets;
    for (const auto& f : top.folders)
        folders.push_back (f.getFileName());
    for (const auto& f : top.presets)
        presets.push_back (f.getFileName());
    // Folders sort by byte value, uppercase before lowercase. The hidden folder and the link to A
    // are left out.
    EXPECT_EQ (folders, (std::vector<juce::String> { "A", "B", "b" }));
    // Hidden, upper-case-extension, non-preset and oversized files are all absent.
    EXPECT_EQ (presets, (std::vector<juce::String> { "M.vozrv3", "a.vozrv3", "z.vozrv3" }));

    EXPECT_TRUE (listFolder (dir.root.getChildFile ("A")).folders.empty());
    EXPECT_TRUE (listFolder (dir.root.getChildFile ("missing")).presets.empty());
}

TEST (DesktopLauncher, ArgumentsReachTheProgramAsTheyStandWithoutAShell)
{
    EXPECT_EQ (openCommandFor ("/home/u/My Presets"), (juce::StringArray { "xdg-open", "/home/u/My Presets" }));

    const vo::test::ScratchFolder dir;
    const auto out = dir.root.getChildFile ("args.txt");
    // The script writes to a .tmp file and then renames it, so the file polled below only appears
    // once complete.
    const auto script = dir.file ("show-args.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                                                      + out.getFullPathName() + ".tmp\"\nmv \"" + out.getFullPathName()
                                                      + ".tmp\" \"" + out.getFullPathName() + "\"\n");

    const auto trap = dir.root.getChildFile ("trap");
    // The argument mixes quotes, semicolons, $() and backticks, which would run commands if any
    // shell parsed it.
    const juce::String nasty = dir.path ("x'; touch ") + trap.getFullPathName() + "; echo '$(id)`id`";
    // The script reads its arguments as positional parameters: none is ever parsed as shell text.
    ASSERT_TRUE (launchDetached ({ "sh", script.getFullPathName(), nasty, "second arg" }));

    ASSERT_TRUE (vo::test::pumpUntil ([&] { return out.existsAsFile(); }, 5000));
    juce::StringArray lines;
    lines.addLines (out.loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines, (juce::StringArray { nasty, "second arg" }));
    // No trap file means the embedded touch never ran.
    EXPECT_FALSE (trap.exists());

    // An empty argument list has no program to start and is reported as a failure.
    EXPECT_FALSE (launchDetached ({}));
}
