// Replacements of the allocation, locking and waiting calls for the unit-test binary
// (see RtCheck.h). The memory functions forward to glibc's __libc_* entry points, the
// others to the next definition found by the dynamic linker, resolved on first use.
#include "RtCheck.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>

// Declarations of glibc's internal allocator entry points; calling these instead of malloc and its
// relatives keeps the replacements below from calling themselves.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
void* __libc_pvalloc (size_t);
}

namespace
{
// Static TLS of the executable: reading it never allocates.
#define VO_RT_TLS static thread_local __attribute__ ((tls_model ("initial-exec")))
// Set only by rtArm and cleared by rtDisarm on the same thread; every count helper checks it, so
// calls on other threads or outside the armed span leave the counters alone.
VO_RT_TLS bool armed = false;
// Per-thread tallies, zeroed by rtArm and read back by rtDisarm.
VO_RT_TLS long numAllocs = 0;
VO_RT_TLS long numFrees = 0;
VO_RT_TLS long numLocks = 0;
VO_RT_TLS long numBlocking = 0;

// Each helper increments only while armed, so an unarmed thread pays one load and one branch per
// replaced call.
inline void countAlloc() noexcept { if (armed) ++numAllocs; }
inline void countFree() noexcept { if (armed) ++numFrees; }
inline void countLock() noexcept { if (armed) ++numLocks; }
inline void countBlocking() noexcept { if (armed) ++numBlocking; }

// The next definition of a C library function, looked up once. `version` picks a symbol
// version where the library keeps an old one beside the current (condition variables).
template <typename Fn>
Fn nextSymbol (std::atomic<Fn>& cache, const char* name, const char* version = nullptr) noexcept
{
    // A cached non-null pointer skips the lookup; this acquire load pairs with the release store
    // below.
    auto fn = cache.load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        // dlvsym is tried only when a version is given, and plain dlsym is used if it finds
        // nothing; RTLD_NEXT skips this binary's own definition, so the call reaches the library's
        // and does not loop back here.
        void* sym = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : nullptr;
        if (sym == nullptr)
            sym = dlsym (RTLD_NEXT, name);
        fn = reinterpret_cast<Fn> (sym);
        // Two threads making their first call together may both look up and store, but they store
        // the same pointer.
        cache.store (fn, std::memory_order_release);
    }
    return fn;
}

// Declares `real`, the next definition of `name`, of function type `Fn`.
#define VO_NEXT(name, Fn, ...)                                                                                     \
    static std::atomic<Fn> next_##name { nullptr };                                                                 \
    const auto real = nextSymbol (next_##name, #name __VA_OPT__ (, ) __VA_ARGS__)

using MutexFn = int (*) (pthread_mutex_t*);
using RwLockFn = int (*) (pthread_rwlock_t*);
using CondWaitFn = int (*) (pthread_cond_t*, pthread_mutex_t*);
using CondTimedWaitFn = int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
using SemWaitFn = int (*) (sem_t*);
using SemTimedWaitFn = int (*) (sem_t*, const struct timespec*);
using NanosleepFn = int (*) (const struct timespec*, struct timespec*);
using ClockNanosleepFn = int (*) (clockid_t, int, const struct timespec*, struct timespec*);
using UsleepFn = int (*) (useconds_t);
using YieldFn = int (*)();

// Raises small alignments to the allocator's natural one: where alignof (std::max_align_t) is 16,
// an align_val_t of 4 becomes 16, while 64 passes through unchanged.
void* alignedAlloc (size_t alignment, size_t size) noexcept
{
    if (alignment < alignof (std::max_align_t))
        alignment = alignof (std::max_align_t);
    return __libc_memalign (alignment, size);
}

// Counts once per operator new call, not once per retry. A zero-byte request asks for one byte so
// each call gets a distinct non-null pointer; on failure the installed new-handler runs and the
// loop retries, and with no handler std::bad_alloc is thrown.
void* newOrThrow (size_t size)
{
    countAlloc();
    for (;;)
    {
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

// The same retry loop as newOrThrow, with the memory taken from alignedAlloc at the requested
// alignment.
void* alignedNewOrThrow (size_t size, std::align_val_t al)
{
    countAlloc();
    for (;;)
    {
        if (auto* p = alignedAlloc ((size_t) al, size == 0 ? 1 : size))
            return p;
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

// Shared by every operator delete overload; they skip null before calling here, so deleting a null
// pointer is not counted.
void deleteNow (void* p) noexcept
{
    countFree();
    __libc_free (p);
}
} // namespace

namespace vo::test
{
// The counters are zeroed before the flag is set, so counting starts from zero; arming again while
// armed restarts the count.
void rtArm() noexcept
{
    numAllocs = numFrees = numLocks = numBlocking = 0;
    armed = true;
}

// The flag is cleared before the counters are read, so nothing done while building the result is
// counted; the counters keep their values until the next rtArm.
RtViolations rtDisarm() noexcept
{
    armed = false;
    RtViolations v;
    v.allocations = numAllocs;
    v.deallocations = numFrees;
    v.locks = numLocks;
    v.blockingCalls = numBlocking;
    return v;
}
} // namespace vo::test

// Under ThreadSanitizer the sanitizer owns these calls (its allocator and lock tracking must
// see every one of them), so the replacements are left out and nothing is counted.
#if ! VO_RT_CHECK_OFF
//==============================================================================
extern "C"
{
void* malloc (size_t size)
{
    countAlloc();
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size)
{
    countAlloc();
    return __libc_calloc (n, size);
}

// Counted as an allocation whatever the size, even when the block shrinks; it is never counted as
// a free.
void* realloc (void* p, size_t size)
{
    countAlloc();
    return __libc_realloc (p, size);
}

void* reallocarray (void* p, size_t n, size_t size)
{
    countAlloc();
    // The product is checked before multiplying: on a 64-bit build n = 2^63 with size 2 exceeds
    // SIZE_MAX / 2 and returns null with ENOMEM. A size of zero skips the check, avoiding a
    // division by zero, and passes zero on. The call is counted even when refused.
    if (size != 0 && n > SIZE_MAX / size)
    {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc (p, n * size);
}

void free (void* p)
{
    // Only non-null pointers are counted, so free (nullptr) leaves the count unchanged; the
    // pointer is still passed on.
    if (p != nullptr)
        countFree();
    __libc_free (p);
}

void* memalign (size_t alignment, size_t size)
{
    countAlloc();
    return __libc_memalign (alignment, size);
}

// Goes straight to memalign with the caller's alignment and size, with no checks of its own.
void* aligned_alloc (size_t alignment, size_t size)
{
    countAlloc();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, size_t alignment, size_t size)
{
    countAlloc();
    // The alignment must be a power of two no smaller than a pointer: on a 64-bit build 32 passes
    // (32 & 31 is 0), while 24 (24 & 23 is 16) and 4 return EINVAL. The call is counted before
    // this check.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    auto* p = __libc_memalign (alignment, size);
    // On failure *out is left untouched and the error is returned, not stored in errno.
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc (size_t size)
{
    countAlloc();
    return __libc_valloc (size);
}

void* pvalloc (size_t size)
{
    countAlloc();
    return __libc_pvalloc (size);
}

int pthread_mutex_lock (pthread_mutex_t* m)
{
    countLock();
    // VO_NEXT declares a function-local static atomic and looks the target up through it, so each
    // replacement resolves its own target once.
    VO_NEXT (pthread_mutex_lock, MutexFn);
    return real (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    countLock();
    VO_NEXT (pthread_rwlock_rdlock, RwLockFn);
    return real (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    countLock();
    VO_NEXT (pthread_rwlock_wrlock, RwLockFn);
    return real (l);
}

// The count comes before forwarding, so a wait is counted even if it returns at once with an
// error.
int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    countBlocking();
    VO_NEXT (pthread_cond_wait, CondWaitFn, "GLIBC_2.3.2");
    return real (c, m);
}

int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    countBlocking();
    VO_NEXT (pthread_cond_timedwait, CondTimedWaitFn, "GLIBC_2.3.2");
    return real (c, m, t);
}

int sem_wait (sem_t* s)
{
    countBlocking();
    VO_NEXT (sem_wait, SemWaitFn);
    return real (s);
}

int sem_timedwait (sem_t* s, const struct timespec* t)
{
    countBlocking();
    VO_NEXT (sem_timedwait, SemTimedWaitFn);
    return real (s, t);
}

int nanosleep (const struct timespec* req, struct timespec* rem)
{
    countBlocking();
    VO_NEXT (nanosleep, NanosleepFn);
    return real (req, rem);
}

int clock_nanosleep (clockid_t clock, int flags, const struct timespec* req, struct timespec* rem)
{
    countBlocking();
    VO_NEXT (clock_nanosleep, ClockNanosleepFn);
    return real (clock, flags, req, rem);
}

int usleep (useconds_t us)
{
    countBlocking();
    VO_NEXT (usleep, UsleepFn);
    return real (us);
}

// Counted under blockingCalls together with the waits and sleeps.
int sched_yield() noexcept
{
    countBlocking();
    VO_NEXT (sched_yield, YieldFn);
    return real();
}
} // extern "C"

//==============================================================================
void* operator new (size_t size) { return newOrThrow (size); }
// Scalar and array new share one helper, so both count under allocations.
void* operator new[] (size_t size) { return newOrThrow (size); }
void* operator new (size_t size, std::align_val_t al) { return alignedNewOrThrow (size, al); }
void* operator new[] (size_t size, std::align_val_t al) { return alignedNewOrThrow (size, al); }

// The nothrow forms count and allocate like the throwing ones but never call the new-handler or
// throw; on failure they return null.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    countAlloc();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    countAlloc();
    return __libc_malloc (size == 0 ? 1 : size);
}

// The aligned nothrow forms raise the alignment through alignedAlloc and return null on failure.
void* operator new (size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    countAlloc();
    return alignedAlloc ((size_t) al, size == 0 ? 1 : size);
}

void* operator new[] (size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    countAlloc();
    return alignedAlloc ((size_t) al, size == 0 ? 1 : size);
}

// Each delete overload ignores its size and alignment arguments; the memory came from
// __libc_malloc or __libc_memalign, and __libc_free releases either.
void operator delete (void* p) noexcept { if (p) deleteNow (p); }
void operator delete[] (void* p) noexcept { if (p) deleteNow (p); }
void operator delete (void* p, size_t) noexcept { if (p) deleteNow (p); }
void operator delete[] (void* p, size_t) noexcept { if (p) deleteNow (p); }
void operator delete (void* p, std::align_val_t) noexcept { if (p) deleteNow (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { if (p) deleteNow (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { if (p) deleteNow (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { if (p) deleteNow (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { if (p) deleteNow (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { if (p) deleteNow (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { if (p) deleteNow (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { if (p) deleteNow (p); }
#endif // ! VO_RT_CHECK_OFF
