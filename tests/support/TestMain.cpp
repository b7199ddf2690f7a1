// Test entry point: the framework's message manager must exist for the parameter state,
// timers and plug-in hosting.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

#if VO_TEST_WINDOW_CADENCE
namespace
{
// Every window of the framework steps its timer thread at the display's rate (its vertical
// blanks come from a timer, 100 Hz where the display reports no rate); panels drawn offscreen
// have no window. The framework's timer thread, idle for up to 100 ms between timers, counts
// the time it slept against a timer started meanwhile, so a delay started then would come early
// by up to that much. The GUI tests run their panels with a window's cadence.
struct WindowCadence : juce::Timer
{
    WindowCadence() { startTimer (10); }
    ~WindowCadence() override { stopTimer(); }
    void timerCallback() override {}
};
} // namespace
#endif


int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // With no DISPLAY the framework (ours and the loaded bundle's) connects to ":0.0", which
    // may be another test's private Xvfb that goes away in the middle of this run. Tests that
    // need a display get one from tests/support/with-xvfb.sh.
    if (std::getenv ("DISPLAY") == nullptr)
        setenv ("DISPLAY", ":65534", 1);
    juce::ScopedJuceInitialiser_GUI juceInit;
#if VO_TEST_WINDOW_CADENCE
    WindowCadence cadence;
#endif
    return RUN_ALL_TESTS();
}
