/* The floor: the least a program can spend to wake every millisecond. It
 * waits on a 1 ms timerfd and does nothing else.
 * Usage: bench_floor SECONDS [MEGABYTES]; prints ticks and its own CPU time.
 * With MEGABYTES it first fills that much memory and keeps touching it, to
 * see what a process of the program's size loses to the machine alone. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

static double cpu_seconds(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

static double now_seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    const size_t bytes = (argc > 2 ? (size_t)atol(argv[2]) : 0) << 20;
    unsigned char* memory = bytes ? malloc(bytes) : NULL;
    if (memory) memset(memory, 1, bytes);
    const int fd = timerfd_create(CLOCK_MONOTONIC, 0);
    const struct itimerspec every_ms = {{0, 1000000}, {0, 1000000}};
    timerfd_settime(fd, 0, &every_ms, NULL);
    const double start = now_seconds(), cpu_start = cpu_seconds();
    uint64_t ticks = 0, expirations;
    while (now_seconds() - start < seconds) {
        if (read(fd, &expirations, sizeof expirations) == sizeof expirations) ticks += 1;
        if (memory) memory[(ticks * 4096) % bytes] += 1;
    }
    const double wall = now_seconds() - start;
    printf("ticks_per_second=%.1f\ncpu_percent=%.2f\n", ticks / wall, 100.0 * (cpu_seconds() - cpu_start) / wall);
    return 0;
}
