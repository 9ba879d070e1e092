// Preloaded into the real program: each of the first threads it makes has
// ended, and the kernel has let it go, before pthread_create returns, unless
// it is still running after a fifth of a second. So a check that makes
// short-lived threads one after another, to learn whether some can be had at
// once under a limit on processes, sees each counted alone, as it may on a
// machine where the new thread runs on another core at once.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

enum { kWatched = 2 };

static struct Watched {
    void* (*routine)(void*);
    void* arg;
    sem_t ended;
} watched[kWatched];
static int made;  // the first threads are all made by the main thread

static int Tasks(void) {
    int tasks = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    for (struct dirent* entry; (entry = readdir(dir));)
        if (entry->d_name[0] != '.') ++tasks;
    closedir(dir);
    return tasks;
}

static void* Run(void* slot) {
    struct Watched* w = slot;
    void* result = w->routine(w->arg);
    sem_post(&w->ended);
    return result;
}

static struct timespec After(long nanoseconds) {
    struct timespec when;
    clock_gettime(CLOCK_REALTIME, &when);
    when.tv_nsec += nanoseconds;
    when.tv_sec += when.tv_nsec / 1000000000;
    when.tv_nsec %= 1000000000;
    return when;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* arg) {
    static int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "pthread_create");
    if (made >= kWatched) return real(thread, attributes, routine, arg);
    struct Watched* slot = &watched[made++];
    slot->routine = routine;
    slot->arg = arg;
    sem_init(&slot->ended, 0, 0);
    const int before = Tasks();
    const int error = real(thread, attributes, Run, slot);
    if (error != 0) return error;
    const struct timespec deadline = After(200000000);
    if (sem_timedwait(&slot->ended, &deadline) != 0) return 0;
    // It has returned; the kernel lets it go a moment later.
    while (Tasks() > before) {
        const struct timespec now = After(0);
        if (now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec > deadline.tv_nsec)) break;
        const struct timespec pause = {0, 1000000};
        nanosleep(&pause, NULL);
    }
    return 0;
}
