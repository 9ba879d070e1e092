/*
 * Shows a message box and blocks in its own event loop until the user closes it.
 */
#include "message_box.h"

#include <QApplication>

#include "modal_dialog.h"
#include "qt_start.h"

void ShowMessageBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption, QWidget* fallback,
                    ModalDialogs& dialogs) {
    StartupFinished();  // a window is up: messages go out as they come
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : fallback;
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.show();
    // Needs show() first: windowHandle() is null until the box has a native window. Declared after
    // the box, the mark is destroyed before it.
    const ModalDialogMark dialog(box.windowHandle(), dialogs);
    box.exec();
}
