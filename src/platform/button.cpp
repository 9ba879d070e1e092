/*
 * Puts a push button behind the control interface: the form reader sets its caption, tab order and
 * handler, and a mouse click, Space or plain Enter ends in Click, which dispatches OnClick.
 */
#include "button.h"

#include <QKeyEvent>
#include <QPushButton>

#include "dispatch.h"
#include "property_value.h"

namespace {

// On the desktop we stand in for, the focused push button is the default
// one, and Enter clicks it; a QPushButton outside a dialog only takes Space.
class PushButton : public QPushButton {
    Q_OBJECT

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out; with Shift, Ctrl
        // or Alt held the key goes on to QPushButton.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A repeat is swallowed without a click, so holding Enter down presses once.
            if (!event->isAutoRepeat()) click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

TButton::TButton(TComponent* Owner) : TControl(Owner, std::make_unique<PushButton>()) {
    SetTabStop(true);
    View().setFocusPolicy(Qt::StrongFocus);
    View().setAutoDefault(false);
    QObject::connect(&View(), &QPushButton::clicked, &View(), [this] { Click(); });
}

// The cast holds because the constructor passes a PushButton and the widget is never replaced.
QPushButton& TButton::View() const { return static_cast<QPushButton&>(*Widget()); }

std::string TButton::Caption() const { return View().text().toStdString(); }

void TButton::SetCaption(const std::string& caption) { View().setText(QString::fromStdString(caption)); }

void TButton::Click() { Dispatch(OnClick, this); }

void TButton::ReadProperty(const PropertyValue& value) {
    if (value.Name() == "Caption") SetCaption(value.String());
    else if (value.Name() == "TabOrder") SetTabOrder(value.Integer(0, 32767));
    else if (value.Name() == "OnClick") OnClick = value.Handler();
    else TControl::ReadProperty(value);
}

#include "button.moc"
