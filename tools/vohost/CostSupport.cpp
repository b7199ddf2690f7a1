#include "CostSupport.h"

#include "LoopMeter.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace vohost
{
double clockSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

namespace
{
// Wakes the message loop when runBlocking's time is up.
struct Alarm : juce::Timer
{
    void timerCallback() override { stopTimer(); }
};
} // namespace

void runBlocking (double ms)
{
    static Alarm alarm;
    const auto end = nowMs() + ms;
    for (double left; (left = end - nowMs()) > 0.0;)
    {
        if (! alarm.isTimerRunning())
            alarm.startTimer (juce::jmax (1, (int) std::ceil (left)));
        dispatchCounted (false);
    }
}

std::map<int, ThreadTime> threadTimes()
{
    std::map<int, ThreadTime> out;
    const double tick = (double) sysconf (_SC_CLK_TCK);
    for (const auto& dir : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = dir.getChildFile ("stat").loadFileAsString();
        const auto open = stat.indexOfChar ('('), close = stat.lastIndexOfChar (')');
        if (open < 0 || close < open)
            continue;
        const auto fields = juce::StringArray::fromTokens (stat.substring (close + 2), " ", "");
        // Fields after the name: state is 0, utime 11, stime 12.
        if (fields.size() <= 12)
            continue;
        double switches = 0.0;
        for (const auto& line : juce::StringArray::fromLines (dir.getChildFile ("status").loadFileAsString()))
            if (line.contains ("ctxt_switches:"))
                switches += line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
        // The time on a processor in ns where the kernel keeps it (schedstat): user and system
        // time come in whole clock ticks, charged to whichever thread runs when a tick falls, so
        // a thread that wakes a thousand times a second for microseconds is measured by chance.
        double seconds = (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / tick;
        const auto schedstat = dir.getChildFile ("schedstat").loadFileAsString();
        if (schedstat.containsNonWhitespaceChars())
            seconds = schedstat.upToFirstOccurrenceOf (" ", false, false).getDoubleValue() * 1.0e-9;
        out[dir.getFileName().getIntValue()] = { stat.substring (open + 1, close).toStdString(), seconds, switches };
    }
    return out;
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string fixed (double v, int places)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision (places) << v;
    return s.str();
}

const char* verdict (double value, double floor, double goal, bool isRatio)
{
    if (isRatio ? std::abs (floor - 1.0) > goal - 1.0 : std::abs (floor) > goal)
        return "noisy";
    return value <= goal ? "held" : "missed";
}

ScratchHome::ScratchHome (const juce::String& prefix)
    : dir (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + juce::String (getpid())))
{
    if (const char* home = std::getenv ("HOME"))
        former = home;
    dir.deleteRecursively();
    ready = dir.createDirectory().wasOk() && setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1) == 0;
}

ScratchHome::~ScratchHome()
{
    if (former)
        setenv ("HOME", former->c_str(), 1);
    dir.deleteRecursively();
}
} // namespace vohost
