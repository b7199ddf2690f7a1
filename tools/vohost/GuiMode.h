#pragma once

#include "Monkey.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vohost::x
{
class Driver;
}

namespace vohost
{
// `vohost gui <bundle> [options] [actions]`: opens the plug-in's editor in a window on the X
// display and runs a script of user actions against it (see GuiMode.cpp for the syntax).
// Returns the process exit code.
int runGui (const juce::String& bundle, const juce::StringArray& args);

// The GUI driver's session for other tools of the host (the editor's cost benchmark times user
// actions through it): it opens the plug-in's editor in a window of its own at `at` (screen
// pixels) and runs lines of the script above against it. Its own audio stays off; the plug-in
// must be prepared at 48 kHz in blocks of 512.
class GuiSession : public MonkeyHost
{
public:
    // Opens the editor (an error text, empty on success) | closes it.
    virtual juce::String open (juce::Point<int> at) = 0;
    virtual void closeEditor() = 0;
};
std::unique_ptr<GuiSession> makeGuiSession (juce::AudioPluginInstance& plugin, x::Driver& xd, const juce::String& bundle);
} // namespace vohost
