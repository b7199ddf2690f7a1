#pragma once

// What the message loop's passes cost the message thread, and a user action's share of it.
//
// The plug-in runs on the host's message thread: its X events, timers, messages and paints
// are all called from the host's message loop (its file descriptors are the host's run loop's).
// The GUI driver's own work (its walks over the components, screen captures, input handed to
// the X server) runs between the loop's passes. So the message thread's CPU time inside the
// passes is the plug-in's (and the host's few small timers'), and nothing of the driver's.
#include <functional>

namespace vohost
{
// One pass of the message loop (juce::dispatchNextMessageOnSystemQueue), its CPU time on this
// thread added to loopBusyMs(). Message thread only.
bool dispatchCounted (bool returnIfNoPendingMessages);

// The message thread's CPU time in counted passes so far (ms).
double loopBusyMs();

// An action's share of the message thread: from handing its input (or command) to the editor
// to the end of the work and paints it causes. The end is found as the message thread's rest
// comes back: the loop runs in 10 ms windows after the action until a quiet spell of 80 ms (a
// few frames: a repaint the action asked for is painted and its image put on the screen
// within two frames) in which the loop was busy no more than 1.5 times its rest share plus
// 1 ms. `busyMs` is the loop's CPU time from the input to where that spell begins, less the
// rest share of that time (the meters', timers' and paints' own pace at rest), so what keeps
// running at rest is not the action's; `spanMs` runs to the end of the last pass before the
// spell that took more than 0.3 ms. Delayed steps that come after such a spell (a poll every
// 300 ms, a rebuild a second later) are not counted: they are designed delays.
struct Response
{
    double busyMs = 0.0; // the message thread's busy time the action caused
    double spanMs = 0.0; // wall time from the input to the end of its paints (the driver's own waits included)
    bool settled = true; // false: still busy when the limit was reached (the figures run to it)
};

class ResponseMeter
{
public:
    // Runs the loop `ms` milliseconds and takes the share of that time it was busy as the rest.
    void measureRest (double ms);
    // Takes the busy share of a stretch the caller ran the loop over as the rest.
    void setRest (double busyShare) noexcept { restShare = busyShare; }
    double rest() const noexcept { return restShare; }

    // Runs `action` (which hands its input to the editor and runs the loop as it needs), then
    // the loop until the message thread has come back to rest, at most `limitMs` after the start.
    Response measure (const std::function<void()>& action, double limitMs) const;

private:
    double restShare = 0.0;
};
} // namespace vohost
