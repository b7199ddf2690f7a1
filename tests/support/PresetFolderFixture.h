#pragma once

// A scratch preset folder for the tests of preset saving, loading and listing: made fresh
// for each test and removed afterwards.
#include <juce_core/juce_core.h>

#include <unistd.h>

namespace vo::test
{
struct ScratchFolder
{
    ScratchFolder() { root.createDirectory(); }
    ~ScratchFolder() { root.deleteRecursively (false); }

    // Creates a file (and its folders) under the root with `text` as content.
    juce::File file (const juce::String& relativePath, const juce::String& text = "x") const
    {
        const auto f = root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text, false, false, "\n");
        return f;
    }

    juce::File folder (const juce::String& relativePath) const
    {
        const auto f = root.getChildFile (relativePath);
        f.createDirectory();
        return f;
    }

    juce::String path (const juce::String& relativePath) const { return root.getChildFile (relativePath).getFullPathName(); }

    const juce::File root = juce::File::createTempFile ("vo-presets");
};

// Permission checks mean nothing to the superuser.
inline bool runsAsSuperuser() { return ::geteuid() == 0; }
} // namespace vo::test
