#pragma once

#include <juce_core/juce_core.h>

namespace vohost
{
// `vohost gui <bundle> [options] [actions]`: opens the plug-in's editor in a window on the X
// display and runs a script of user actions against it (see GuiMode.cpp for the syntax).
// Returns the process exit code.
int runGui (const juce::String& bundle, const juce::StringArray& args);
} // namespace vohost
