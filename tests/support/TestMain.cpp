// Test entry point: the framework's message manager must exist for the parameter state,
// timers and plug-in hosting.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>


int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
