/*
 * Builds a message box on the stack and runs it in a nested event loop, so the caller waits until
 * the user closes it.
 */
#include "message_box.h"

#include <QApplication>

#include "desktop_look.h"
#include "modal_dialog.h"
#include "qt_start.h"
#include "title_bar.h"

void ShowMessageBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption, QWidget* fallback,
                    const DesktopLook& look, ModalDialogs& dialogs, bool ownTitleBar) {
    StartupFinished();  // a window is up: messages go out as they come
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : fallback;
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    if (const QPixmap desktops = look.MessageIcon(icon, box); !desktops.isNull()) box.setIconPixmap(desktops);
    if (ownTitleBar) {
        box.setWindowFlag(Qt::FramelessWindowHint);
        // Keeps the box's contents clear of the title bar drawn along its top.
        box.setContentsMargins(0, TitleBar::Height(), 0, 0);
        new TitleBar(&box);
    }
    // Shown before exec() because windowHandle() is null until the native window exists, and the
    // mark below needs it.
    box.show();
    const ModalDialogMark dialog(box.windowHandle(), dialogs);
    box.exec();
}
