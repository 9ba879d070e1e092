#include "modal_dialog.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>

#include "gtk_shell1-client-protocol.h"

namespace {

// What gtk_shell1 was bound at: release, the request that lets mutter free
// a surface's state, came with version 4.
constexpr uint32_t kReleaseVersion = 4;

}  // namespace

// The compositor's shell, asked for once on Qt's connection, on a queue of
// our own so that Qt's events stay Qt's.
class GtkShell {
public:
    // What has come on our queue, without waiting for more.
    void TakeAnswers() {
        if (queue) wl_display_dispatch_queue_pending(display, queue);
    }

    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    gtk_shell1* shell = nullptr;
    uint32_t version = 0;

    GtkShell() {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;  // wayland-egl too
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
        if (!display) return;
        queue = wl_display_create_queue(display);
        auto* ours = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue);
        registry_ = wl_display_get_registry(ours);
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        wl_callback* done = wl_display_sync(ours);
        wl_callback_add_listener(done, &kDoneListener, this);
        wl_proxy_wrapper_destroy(ours);
        // Qt's own thread reads the answer into our queue; nothing waits
        // for it here.
        wl_display_flush(display);
    }

    ~GtkShell() { Disconnect(); }

    void Disconnect() {
        if (shell) gtk_shell1_destroy(shell);
        if (registry_) wl_registry_destroy(registry_);
        if (queue) wl_event_queue_destroy(queue);
        shell = nullptr;
        registry_ = nullptr;
        queue = nullptr;
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* self = static_cast<GtkShell*>(data);
        if (self->shell || std::strcmp(interface, gtk_shell1_interface.name) != 0) return;
        self->version = std::min(version, kReleaseVersion);
        self->shell = static_cast<gtk_shell1*>(wl_registry_bind(registry, name, &gtk_shell1_interface, self->version));
    }
private:
    static void GlobalRemoved(void*, wl_registry*, uint32_t) {}
    // Every global has come by now. The registry is let go, so that the
    // globals that the compositor adds and removes later (an output, a seat)
    // do not pile up on a queue that is read only when a box is shown.
    static void Done(void* data, wl_callback* callback, uint32_t) {
        auto* self = static_cast<GtkShell*>(data);
        wl_callback_destroy(callback);
        if (self->registry_) wl_registry_destroy(self->registry_);
        self->registry_ = nullptr;
    }

    static constexpr wl_registry_listener kRegistryListener{&GtkShell::Global, &GtkShell::GlobalRemoved};
    static constexpr wl_callback_listener kDoneListener{&GtkShell::Done};

    wl_registry* registry_ = nullptr;
};

ModalDialogs::ModalDialogs() = default;
ModalDialogs::~ModalDialogs() = default;

void ModalDialogs::Prepare() { Shell(); }

void ModalDialogs::Disconnect() {
    if (shell_) shell_->Disconnect();
}

GtkShell& ModalDialogs::Shell() {
    if (!shell_) shell_ = std::make_unique<GtkShell>();
    return *shell_;
}

ModalDialogMark::ModalDialogMark(QWindow* box, ModalDialogs& dialogs) : dialogs_(dialogs) {
    if (!box || !box->isVisible()) return;
    handOn_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, box, [box](QWindow* focused) {
        if (focused && focused != box && box->isVisible() && !box->isAncestorOf(focused)) box->requestActivate();
    });
    GtkShell& shell = dialogs_.Shell();
    shell.TakeAnswers();
    if (!shell.shell) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", box));
    if (!surface) return;
    surface_ = gtk_shell1_get_gtk_surface(shell.shell, surface);
    gtk_surface1_set_modal(surface_);
    wl_display_flush(shell.display);
}

ModalDialogMark::~ModalDialogMark() {
    QObject::disconnect(handOn_);
    if (!surface_) return;
    GtkShell& shell = dialogs_.Shell();
    if (!shell.queue) return;  // Qt has ended: its connection is gone
    wl_display_dispatch_queue_pending(shell.display, shell.queue);  // the configures it was sent
    if (shell.version >= kReleaseVersion)
        gtk_surface1_release(surface_);
    else
        gtk_surface1_destroy(surface_);
    wl_display_flush(shell.display);
}
