#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

// How many message boxes are on screen at once.
inline int OpenMessageBoxes() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) open += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
    return open;
}

// The most message boxes that were ever on screen at once while it watched,
// from their show and hide events: no box can come and go unseen. Boxes, not
// events, are counted: Qt 6.8 sends a box that is shown and then run a
// second Show.
class MostOpenBoxes : public QObject {
public:
    MostOpenBoxes() { qApp->installEventFilter(this); }
    int most() const { return most_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (qobject_cast<QMessageBox*>(watched) && !event->spontaneous()) {
            if (event->type() == QEvent::Show) open_.insert(watched);
            else if (event->type() == QEvent::Hide) open_.erase(watched);
            most_ = std::max(most_, int(open_.size()));
        }
        return false;
    }

private:
    std::set<const QObject*> open_;
    int most_ = 0;
};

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
        QPixmap iconPixmap;
        QColor textColor;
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
                 box->windowModality() == Qt::ApplicationModal, box->parentWidget(), box->iconPixmap(),
                 box->palette().color(QPalette::WindowText)};
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTimer poll_;
    Seen seen_;
};
