#pragma once

// What the cost benchmarks (vohost editor-cost, vohost idle-cost) share: the clocks, the message
// loop as a DAW runs it, the threads' times from /proc, medians, goal verdicts and a home of the
// run's own.
#include <juce_core/juce_core.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vohost
{
// A clock of clock_gettime, in seconds.
double clockSeconds (clockid_t clock);

double nowMs();

// The message loop as a DAW runs it for `ms` milliseconds: asleep in the event loop until a
// message or an event arrives (a timer of its own wakes it when the time is up). Message thread.
void runBlocking (double ms);

struct ThreadTime
{
    std::string name;
    double cpu = 0.0;      // seconds
    double switches = 0.0; // context switches, voluntary and not
};

// CPU time and context switches of each thread of this process, by thread id, with its name
// (/proc/self/task).
std::map<int, ThreadTime> threadTimes();

double median (std::vector<double> v);

std::string fixed (double v, int places = 2);

// A goal's verdict: "held" (within it), "missed", or "noisy" where the A/A figure `floor` alone
// is beyond the goal (for a ratio, farther from 1 than the goal), so the run cannot tell.
const char* verdict (double value, double floor, double goal, bool isRatio);

// A fresh home directory ($HOME) for the life of this object, the former one restored after;
// processes started meanwhile inherit it.
class ScratchHome
{
public:
    explicit ScratchHome (const juce::String& prefix);
    ~ScratchHome();

    ScratchHome (const ScratchHome&) = delete;
    ScratchHome& operator= (const ScratchHome&) = delete;

    bool isReady() const { return ready; }
    juce::String path() const { return dir.getFullPathName(); }

private:
    juce::File dir;
    std::optional<std::string> former;
    bool ready = false;
};
} // namespace vohost
