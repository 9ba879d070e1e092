#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <vector>

// Where a window says what its labels came to show, for a screen reader to
// speak. Orca 43 drops the name changes of labels and presents only what
// concerns the focused control, but it speaks a notification that is shown.
class NoticeWidget : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// Tells assistive technologies what a window's labels say once they have
// stood still for two to four frames: a draw in progress says nothing, and
// where it stops is told once, as a name change of each label that changed
// and one notification of their texts, top to bottom ("Wylosowano: 4"), even
// where the number is the one it stopped at last time.
class Announcer : public QObject {
    Q_OBJECT

public:
    explicit Announcer(QWidget* window);  // a child of the window

    // `label`'s text changed; its accessible name is its text.
    void Changed(QWidget* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LongEnough() const;
    void WaitForQuiet();
    bool Exposed() const;
    void Announce();

    QWidget* window_;
    NoticeWidget* notice_;  // a child of the window
    QTimer quiet_;
    std::chrono::steady_clock::time_point quietUntil_;
    std::chrono::nanoseconds frame_{};  // the screen's, when the wait began
    QPointer<QWindow> watched_;  // the window's, once it has one
    std::vector<QPointer<QWidget>> changed_;
};
