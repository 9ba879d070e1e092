/* How long a click takes to reach the screen: a Start click, a draw of a
 * random length, then a Stop click sent through XTest, and the X server's
 * Damage events for a region of the window until it has stood still for
 * 300 ms, the region read back at each: the time is that of the last read
 * that differs from the one before, the final digit and heading. Read only
 * when Damage says the server has drawn there, the pixels' reads do not
 * keep the server busy; and a repaint of the same pixels (the window's
 * background around a label that changed size) is no change.
 * Usage: bench_click_to_screen WINDOW ROUNDS START_X START_Y STOP_X STOP_Y X Y WIDTH HEIGHT
 * (client coordinates; the same point for Start and Stop toggles).
 * Prints median_ms, max_ms and rounds, one "key=value" a line. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void click(Display *display, Window window, int x, int y) {
    Window child;
    int root_x, root_y;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

/* The region's pixels, hashed: equal images hash equal, and two images that
 * differ hash alike once in 2^64. */
static uint64_t region_hash(Display *display, Window window, int x, int y, int w, int h) {
    XImage *image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return 0;
    uint64_t hash = 1469598103934665603ull;
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) hash = (hash ^ XGetPixel(image, column, row)) * 1099511628211ull;
    XDestroyImage(image);
    return hash;
}

/* Whether a change to the region was reported, waiting for one at most
 * `wait_ms`. */
static int region_changed(Display *display, int damage_event, int x, int y, int w, int h, double wait_ms) {
    if (!XPending(display)) {
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, (int)(wait_ms + 1)) <= 0) return 0;
    }
    int changed = 0;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damage_event + XDamageNotify) continue;
        const XRectangle *r = &((XDamageNotifyEvent *)&event)->area;
        if (r->x < x + w && x < r->x + r->width && r->y < y + h && y < r->y + r->height) changed = 1;
    }
    return changed;
}

static int by_value(const void *a, const void *b) {
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

int main(int argc, char **argv) {
    if (argc != 11) {
        fprintf(stderr, "usage: %s WINDOW ROUNDS START_X START_Y STOP_X STOP_Y X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) return 1;
    const Window window = strtoul(argv[1], NULL, 0);
    const int rounds = atoi(argv[2]);
    int a[8];
    for (int i = 0; i < 8; ++i) a[i] = atoi(argv[3 + i]);
    int damage_event, damage_error;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) return 1;
    XDamageCreate(display, window, XDamageReportRawRectangles);
    double *took = calloc(rounds, sizeof *took);
    srand(1);
    for (int round = 0; round < rounds; ++round) {
        click(display, window, a[0], a[1]);
        const double started = now_ms(), draw = 150 + rand() % 250;
        while (now_ms() - started < draw) region_changed(display, damage_event, 0, 0, 0, 0, draw);
        while (region_changed(display, damage_event, 0, 0, 0, 0, 0)) {}
        uint64_t seen = region_hash(display, window, a[4], a[5], a[6], a[7]);
        const double clicked = now_ms();
        click(display, window, a[2], a[3]);
        double last_change = clicked;
        // A region that never stands still (a Stop not taken) ends the round after 5 s.
        for (double t = clicked; t - last_change < 300 && t - clicked < 5000; t = now_ms()) {
            if (!region_changed(display, damage_event, a[4], a[5], a[6], a[7], 300 - (t - last_change))) continue;
            const double drawn = now_ms();
            const uint64_t hash = region_hash(display, window, a[4], a[5], a[6], a[7]);
            if (hash != seen) last_change = drawn;
            seen = hash;
        }
        if (last_change - clicked > 4500) {
            fprintf(stderr, "round %d: the region never stood still\n", round);
            return 1;
        }
        took[round] = last_change - clicked;
    }
    qsort(took, rounds, sizeof *took, by_value);
    printf("median_ms=%.2f\nmax_ms=%.2f\nrounds=%d\n", took[rounds / 2], took[rounds - 1], rounds);
    XCloseDisplay(display);
    return 0;
}
