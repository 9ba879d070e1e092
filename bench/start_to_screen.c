/* How long a program takes from its exec to its window on screen: the X
 * server's word that a window of the title has been drawn in (its first
 * Damage, once it is mapped). The root window is watched before the
 * program starts, so that no window of it comes unseen.
 * Usage: bench_start_to_screen TITLE COMMAND [ARGUMENT]...
 * Prints start_ms, one "key=value" line; exits 1 where no such window is
 * drawn within 20 s. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int titled(Display *display, Window window, const char *title) {
    XTextProperty name;
    int same = 0;
    if (XGetWMName(display, window, &name) && name.value) {
        same = strcmp((const char *)name.value, title) == 0;
        XFree(name.value);
    }
    return same;
}

static int mapped(Display *display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

static int ignore_errors(Display *display, XErrorEvent *error) {
    (void)display;
    (void)error;
    return 0;  /* a window of the program's that went before it was asked about */
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s TITLE COMMAND [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    int damage_event, damage_error;
    if (!display || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
        fprintf(stderr, "no display, or no Damage on it\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double drawn = -1;
    while (drawn < 0 && now_ms() - start < 20000) {
        if (!XPending(display)) {
            struct pollfd entry = {ConnectionNumber(display), POLLIN, 0};
            poll(&entry, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            /* Each new top-level window: its drawing reported from now on. */
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == damage_event + XDamageNotify) {
            const XDamageNotifyEvent *damage = (const XDamageNotifyEvent *)&event;
            const double at = now_ms();
            XDamageSubtract(display, damage->damage, None, None);
            if (mapped(display, damage->drawable) && titled(display, damage->drawable, argv[1])) drawn = at;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    if (drawn < 0) {
        fprintf(stderr, "no window \"%s\" drawn within 20 s\n", argv[1]);
        return 1;
    }
    printf("start_ms=%.1f\n", drawn - start);
    return 0;
}
