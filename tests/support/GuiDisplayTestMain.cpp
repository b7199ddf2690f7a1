// Entry point of the GUI tests that need an X display (run under xvfb-run): Xlib is made
// thread-safe and tolerant of the window properties a bare Xvfb does not know before JUCE
// opens its connection.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace vohost
{
void prepareDisplayConnection();
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    vohost::prepareDisplayConnection();
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
