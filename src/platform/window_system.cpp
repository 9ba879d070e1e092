/*
 * Settles, before Qt connects, whether Qt should use Wayland or X11, so that a display server that
 * accepts connections but never replies cannot hang the start. The Wayland compositor is asked
 * first, where that is allowed, and then the X server. A change of platform is passed to Qt
 * through QT_QPA_PLATFORM, so the choice has to be made before the Qt application object exists.
 * The result carries a message where there is something to tell, and true where the program cannot
 * start.
 */
#include "window_system.h"

#include <QByteArray>
#include <QtGlobal>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

#include "peer_probe.h"

namespace {

using peer_probe::Answer;

struct Compositor {
    // Stays `gone` when no connection can be made, which is not the same as `silent`: only silence
    // stops the start or forces a change to X11.
    Answer answer = Answer::gone;
    bool decorates = false;  // offers zxdg_decoration_manager_v1
};

// What the compositor announces, in one round trip before Qt connects.
Compositor AskCompositor() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return {};
    struct Seen {
        bool done = false;
        bool decorationManager = false;
    } seen;
    static const wl_registry_listener registryListener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                static_cast<Seen*>(data)->decorationManager = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    static const wl_callback_listener doneListener = {
        [](void* data, wl_callback*, uint32_t) { static_cast<Seen*>(data)->done = true; },
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &seen);
    // The compositor handles requests in order, so this callback comes after the globals that the
    // registry request announces. Once done is set, a missing decoration manager is really
    // missing.
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &doneListener, &seen);

    // wl_display_roundtrip, with a deadline.
    const auto end = std::chrono::steady_clock::now() + peer_probe::kWithin;
    bool broken = false;
    while (!seen.done && !broken) {
        // Fails while events are queued but not yet dispatched, so they are dispatched and the
        // loop tries again. After a success, each path must either read the events or cancel the
        // read.
        if (wl_display_prepare_read(display) != 0) {
            broken = wl_display_dispatch_pending(display) < 0;
            continue;
        }
        // EAGAIN only means that the socket's buffer is full for now.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd entry{wl_display_get_fd(display), POLLIN, 0};
        // Once the time is up, poll is skipped and 0 counts as a timeout. A negative timeout would
        // make poll wait for ever.
        const int ready = left.count() > 0 ? poll(&entry, 1, static_cast<int>(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            // A signal is no answer: the wait goes on with what is left until the same deadline.
            if (ready == 0 || errno != EINTR) break;
            continue;
        }
        broken = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return {seen.done ? Answer::answers : Answer::silent, seen.decorationManager};
}

std::string Env(const char* name) { return qgetenv(name).toStdString(); }

}  // namespace

WindowSystemChoice ChooseWindowSystem(const std::string& chosenPlatform, const std::string& chosenDisplay) {
    // An argument wins over the environment, and an empty value counts as not set in both.
    const std::string platform = chosenPlatform.empty() ? Env("QT_QPA_PLATFORM") : chosenPlatform;
    const bool userChose = !platform.empty();
    const std::string display = chosenDisplay.empty() ? Env("DISPLAY") : chosenDisplay;
    const std::string wayland = Env("WAYLAND_DISPLAY");
    // A connection handed over can be taken by one client only: Qt's.
    const bool canAskWayland = !wayland.empty() && !qEnvironmentVariableIsSet("WAYLAND_SOCKET");

    Compositor compositor{Answer::notProbed};
    // A platform chosen by the user is respected: with xcb chosen, the compositor is not asked.
    if (canAskWayland && (!userChose || platform.starts_with("wayland"))) {
        compositor = AskCompositor();
        if (compositor.answer == Answer::silent) {
            const std::string why = "the Wayland compositor at " + wayland + " does not answer";
            if (userChose || display.empty()) return {"cannot start: " + why, true};
            qputenv("QT_QPA_PLATFORM", "xcb");
            return {why + ": going to X11"};
        }
        // Framed and placed by the desktop through its Xwayland.
        if (!userChose && compositor.answer == Answer::answers && !compositor.decorates && !display.empty()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return {};
        }
    }
    // The X server is asked only if Qt might use it: a display is named, and the user chose xcb or
    // nothing.
    if (display.empty() || (userChose && !platform.starts_with("xcb"))) return {};
    if (peer_probe::XServer(display) != Answer::silent) return {};
    const std::string why = "the X server at " + display + " does not answer";
    // Wayland is a way out only if its compositor has answered in this run and the user did not
    // insist on X11.
    if (!userChose && compositor.answer == Answer::answers) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return {why + ": going to Wayland"};
    }
    return {"cannot start: " + why, true};
}
