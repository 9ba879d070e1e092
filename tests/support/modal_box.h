#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// How many message boxes are on screen at once.
inline int OpenMessageBoxes() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) open += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
    return open;
}

// Waits for the next modal message box, notes what it showed, and closes it
// with the Return key, so that a test never blocks on a box.
class ModalBoxCloser : public QObject {
public:
    struct Seen {
        bool shown = false;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool modal = false;
        QWidget* parent = nullptr;
    };

    ModalBoxCloser() {
        connect(&poll_, &QTimer::timeout, this, &ModalBoxCloser::Check);
        poll_.start(10);
    }

    const Seen& seen() const { return seen_; }

private:
    void Check() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll_.stop();
        seen_ = {true, box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()),
                 box->windowModality() == Qt::ApplicationModal, box->parentWidget()};
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTimer poll_;
    Seen seen_;
};
