/*
 * Turns a path chosen in a save dialog into the preset file to write, checks that a target's
 * folder can be written, lists one folder for the preset menu, and starts outside programs without
 * waiting for them. listFolder leaves out any file that isLoadableSize rejects, so the menu offers
 * only files within the state reader's size cap. launchDetached hands each started process to a
 * single-threaded singleton whose 250 ms timer destroys the ones that have ended and stops once
 * none are left, so every call here belongs on the message thread.
 */
#include "PresetFiles.h"

#include "core/StateIO.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vo::presets
{
namespace
{
// The text from the last dot on, dot included: "a.b.vozrv3" gives ".vozrv3"; a name with no dot
// gives an empty string.
juce::String extensionOf (const juce::String& name)
{
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (dot) : juce::String();
}

void sortByFullPath (std::vector<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compare (b.getFullPathName()) < 0; });
}

bool isLoadableSize (const juce::File& file)
{
    std::error_code ec;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    // The error_code overloads make a vanished or unreadable entry return false instead of
    // throwing; devices, pipes and sockets are not regular files and are refused too.
    if (! std::filesystem::is_regular_file (path, ec) || ec)
        return false;
    const auto size = std::filesystem::file_size (path, ec);
    return ! ec && size <= vo::state::Limits::maxTextBytes;
}

// Keeps started processes until they have ended, so that none is left as a zombie, and
// forgets the rest when the framework shuts down.
class FinishedProcessReaper : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~FinishedProcessReaper() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void add (std::unique_ptr<juce::ChildProcess> process)
    {
        running.push_back (std::move (process));
        // Only the first add starts the poll, so any number of processes share one 250 ms timer.
        if (! isTimerRunning())
            startTimer (250);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FinishedProcessReaper)

private:
    void timerCallback() override
    {
        // A process that has stopped running is destroyed here; the ones still running stay until
        // a later tick.
        running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& p) { return ! p->isRunning(); }),
                       running.end());
        if (running.empty())
            stopTimer();
    }

    std::vector<std::unique_ptr<juce::ChildProcess>> running;
};

JUCE_IMPLEMENT_SINGLETON (FinishedProcessReaper)
} // namespace

juce::File saveAsTarget (const juce::File& chosen)
{
    const auto full = chosen.getFullPathName();
    if (full.isEmpty() || ! juce::File::isAbsolutePath (full))
        return {};

    const auto folder = juce::File::addTrailingSeparator (chosen.getParentDirectory().getFullPathName());
    auto name = chosen.getFileName().removeCharacters (forbiddenNameChars);

    // Room left for the name. For the folder "/a/b/" (5 characters) the name keeps at most 1019
    // characters before the extension is added.
    const int room = maxChosenPathLength - folder.length();
    if (room <= 0)
        return {};
    name = name.substring (0, room);

    // The comparison is exact, so "x.vozrv3" becomes "x" and then gets ".vozrv3" back. "x.VOZRV3"
    // is not stripped, and since it ends in the extension ignoring case, nothing is appended
    // either.
    if (extensionOf (name) == extension)
        name = name.replace (extension, {});
    // A name that was only the extension, such as ".vozrv3", ends up empty here and yields no
    // target.
    if (name.isEmpty())
        return {};
    if (! extensionOf (name).equalsIgnoreCase (extension))
        name << extension;

    return juce::File (folder + name);
}

bool canWriteInto (const juce::File& file)
{
    auto folder = file.getParentDirectory();
    // Climbs to the nearest existing ancestor. The root is its own parent, which ends the loop
    // even when nothing on the path exists.
    while (! folder.exists() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();
    return folder.isDirectory() && folder.hasWriteAccess();
}

FolderListing listFolder (const juce::File& folder)
{
    FolderListing listing;
    if (! folder.isDirectory())
        return listing;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories
                                                                | juce::File::ignoreHiddenFiles))
    {
        const auto& f = entry.getFile();
        if (entry.isDirectory())
        {
            // Links to folders are skipped so that a link pointing back up the tree cannot recurse
            // without end.
            if (! f.isSymbolicLink())
                listing.folders.push_back (f);
        }
        else if (f.getFileName().matchesWildcard (wildcard, false) && isLoadableSize (f))
        {
            listing.presets.push_back (f);
        }
    }

    sortByFullPath (listing.folders);
    sortByFullPath (listing.presets);
    return listing;
}

bool launchDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();
    // A stream flag of 0 asks for none of the child's output.
    if (! process->start (arguments, 0))
        return false;

    // Ownership passes to the reaper, so the ChildProcess outlives this call until the process
    // ends.
    FinishedProcessReaper::getInstance()->add (std::move (process));
    return true;
}

juce::StringArray openCommandFor (const juce::String& target) { return { "xdg-open", target }; }
} // namespace vo::presets
