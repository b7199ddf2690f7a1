#pragma once

// Real-time safety check for the unit tests. RtCheck.cpp replaces the malloc family,
// operator new/delete, mutex and rwlock locking, condition and semaphore waits and the
// sleep calls for the whole test binary. Every replacement forwards to the C library;
// while the check is armed on the calling thread it also counts the call. Other threads
// are never counted, so a test arms the check around exactly the code that must be
// real-time safe (an engine's `process`).
namespace vo::test
{
struct RtViolations
{
    long allocations = 0;   // malloc, calloc, realloc, aligned allocations, operator new
    long deallocations = 0; // free, operator delete
    long locks = 0;         // pthread_mutex_lock, pthread_rwlock_rdlock/wrlock
    long blockingCalls = 0; // condition and semaphore waits, sleeps, sched_yield

    long total() const noexcept { return allocations + deallocations + locks + blockingCalls; }
};

// Starts counting on the calling thread (the counters start at zero).
void rtArm() noexcept;
// Stops counting on the calling thread and returns what was counted since `rtArm`.
RtViolations rtDisarm() noexcept;

// Arms the check for its lifetime; `stop` disarms early and returns the counts.
class ScopedRtCheck
{
public:
    ScopedRtCheck() noexcept { rtArm(); }
    ~ScopedRtCheck() { if (armed) rtDisarm(); }
    ScopedRtCheck (const ScopedRtCheck&) = delete;
    ScopedRtCheck& operator= (const ScopedRtCheck&) = delete;

    RtViolations stop() noexcept
    {
        armed = false;
        return rtDisarm();
    }

private:
    bool armed = true;
};
} // namespace vo::test
