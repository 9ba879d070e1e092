/*
 * Keeps one callback in a static event filter on the application object and runs it on each
 * application palette change; a later call replaces the callback, and the application must already
 * exist.
 */
#include "desktop_palette.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

class PaletteWatch : public QObject {
public:
    std::function<void()> changed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is also filtered for widgets' copies, hence the check on the receiver.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && changed)
            changed();
        return false;
    }
};

}  // namespace

void FollowDesktopPalette(std::function<void()> changed) {
    static PaletteWatch watch;
    watch.changed = std::move(changed);
    QCoreApplication::instance()->installEventFilter(&watch);
}
