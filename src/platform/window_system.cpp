#include "window_system.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>
#include <wayland-client.h>

namespace {

enum class Decorations { unknown, byCompositor, byClient };

// What the compositor announces, in one round trip before Qt connects.
Decorations CompositorDecorations() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return Decorations::unknown;
    struct Seen {
        bool anything = false;
        bool decorationManager = false;
    } seen;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            auto* seen = static_cast<Seen*>(data);
            seen->anything = true;
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) seen->decorationManager = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &seen);
    const bool answered = wl_display_roundtrip(display) >= 0 && seen.anything;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return Decorations::unknown;
    return seen.decorationManager ? Decorations::byCompositor : Decorations::byClient;
}

}  // namespace

void ChooseWindowSystem(bool userChosePlatform) {
    if (userChosePlatform || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    // No X server to go to; or a connection handed over, which only one
    // client can take.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return;
    if (CompositorDecorations() == Decorations::byClient) qputenv("QT_QPA_PLATFORM", "xcb");
}
