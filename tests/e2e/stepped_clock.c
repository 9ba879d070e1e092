// A monotonic clock that a test moves, preloaded into the real program: the
// time the process first asked, plus the nanoseconds that the test writes as
// one native 64-bit integer into the file STEPPED_CLOCK_FILE names. While the
// test leaves the number alone, the clock stands still, so the ticks due at
// a press are known to the millisecond however slowly the machine answers.
// Only the monotonic clocks move this way; the kernel's own timers (a
// timerfd's wake-ups) keep real time.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static int (*real_clock_gettime)(clockid_t, struct timespec*);
static const volatile int64_t* offset;
static int64_t base;
static pthread_once_t once = PTHREAD_ONCE_INIT;

static void Open(void) {
    *(void**)&real_clock_gettime = dlsym(RTLD_NEXT, "clock_gettime");
    const char* path = getenv("STEPPED_CLOCK_FILE");
    const int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    void* map = fd < 0 ? MAP_FAILED : mmap(NULL, sizeof(int64_t), PROT_READ, MAP_SHARED, fd, 0);
    if (fd >= 0) close(fd);
    // A test that meant to move the clock and cannot must not pass on the real one.
    if (!real_clock_gettime || map == MAP_FAILED) {
        fprintf(stderr, "stepped_clock: cannot read STEPPED_CLOCK_FILE\n");
        abort();
    }
    struct timespec now;
    real_clock_gettime(CLOCK_MONOTONIC, &now);
    base = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    offset = map;
}

int clock_gettime(clockid_t clock, struct timespec* time) {
    pthread_once(&once, Open);
    if (clock != CLOCK_MONOTONIC && clock != CLOCK_MONOTONIC_RAW && clock != CLOCK_MONOTONIC_COARSE &&
        clock != CLOCK_BOOTTIME)
        return real_clock_gettime(clock, time);
    // One aligned 8-byte load: the test's store is never seen half done.
    const int64_t now = base + __atomic_load_n(offset, __ATOMIC_ACQUIRE);
    time->tv_sec = now / 1000000000;
    time->tv_nsec = now % 1000000000;
    return 0;
}
