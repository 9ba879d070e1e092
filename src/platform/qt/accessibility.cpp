/*
 * Builds the accessible objects that Qt hands to assistive technologies for labels, notices and
 * form windows. The factory chooses by class name and returns null for other names, so that Qt
 * goes on looking. A label's object stores no text: it reads the widget afresh at each call, and
 * offers the text both as its name and through the text interface.
 */
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

#include "announcer.h"
#include "form_window.h"
#include "label_widget.h"

namespace {

class LabelAccessibility : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessibility(LabelWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return Label()->Text();
        return QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast has to be explicit: with two base classes the text interface lies at another
        // address than the object, and the caller receives a bare void pointer.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A click on "[About]" opens the box: offered as Press, which takes no focus.
    QStringList actionNames() const override {
        return Label()->clicked ? QStringList{pressAction()} : QStringList{};
    }
    // Queued, as Qt's own buttons do it: the box it opens runs a loop of
    // its own, and the assistive technology would wait for its answer until
    // the box is closed.
    void doAction(const QString& action) override {
        if (action != pressAction() || !Label()->clicked) return;
        // With the label as context, the call is dropped if the label is destroyed first. The
        // handler is tested again because it may have been cleared before the loop gets here.
        QMetaObject::invokeMethod(
            Label(), [label = Label()] { if (label->clicked) label->clicked(); }, Qt::QueuedConnection);
    }

    // Read-only text, all of it on one line.
    QString text(int start, int end) const override { return Label()->Text().mid(start, end - start); }
    int characterCount() const override { return int(Label()->Text().size()); }
    // A label has no caret and no selection, so the queries answer zero and the setters do
    // nothing.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The left edge is the width of the text before the offset: for offset 2 of "abcd" it is the
    // width of "ab", and the rectangle is as wide as "c". The result is in screen coordinates.
    QRect characterRect(int offset) const override {
        const QString shown = Label()->Text();
        const QFontMetrics metrics(Label()->font());
        const int left = metrics.horizontalAdvance(shown.left(offset));
        const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
        return QRect(Label()->mapToGlobal(QPoint(left, 0)), QSize(width, metrics.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QString shown = Label()->Text();
        const QFontMetrics metrics(Label()->font());
        const int x = Label()->mapFromGlobal(point).x();
        // Finds the first character whose right edge lies beyond x. With characters 10 wide, x =
        // 25 gives 2, as 30 is the first width above it. A point left of the text gives 0 and one
        // past its end gives -1; the height is not considered.
        for (int i = 0; i < shown.size(); ++i)
            if (metrics.horizontalAdvance(shown.left(i + 1)) > x) return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = offset;
        *end = offset;
        return {};
    }

private:
    LabelWidget* Label() const { return static_cast<LabelWidget*>(widget()); }
};

// Qt asks with each class name of the object, its own first.
QAccessibleInterface* Accessible(const QString& className, QObject* object) {
    if (className == QLatin1String(LabelWidget::staticMetaObject.className()))
        return new LabelAccessibility(static_cast<LabelWidget*>(object));
    if (className == QLatin1String(NoticeWidget::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    if (className == QLatin1String(FormWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // A static local is initialised once, so further calls do not register the factory again.
    static const bool installed = (QAccessible::installFactory(&Accessible), true);
    (void)installed;
}
