// Test entry point: the framework's message manager must exist for the parameter state,
// timers and plug-in hosting.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>


int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // With no DISPLAY the framework (ours and the loaded bundle's) connects to ":0.0", which
    // may be another test's private Xvfb that goes away in the middle of this run. Tests that
    // need a display get one from tests/support/with-xvfb.sh.
    if (std::getenv ("DISPLAY") == nullptr)
        setenv ("DISPLAY", ":65534", 1);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
