/*
 * Puts up one application-modal box and returns only once the user has closed it, because exec
 * runs an event loop of its own.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "modal_dialog.h"
#include "qt_start.h"

void ShowMessageBox(BoxIcon icon, const std::string& text, const std::string& caption, QWidget* fallback) {
    StartupFinished();  // a window is up: messages go out as they come
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : fallback;
    const QMessageBox::Icon shown = icon == BoxIcon::error         ? QMessageBox::Critical
                                    : icon == BoxIcon::information ? QMessageBox::Information
                                                                   : QMessageBox::NoIcon;
    QMessageBox box(shown, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    // Shown before exec because windowHandle() is null until the native window exists, and the
    // mark below is given that handle. The mark lives until exec has returned.
    box.show();
    const ModalDialogMark dialog(box.windowHandle());
    box.exec();
}
