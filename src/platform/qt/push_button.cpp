/*
 * Shows a TButton as a push button that Enter clicks as well as Space, and that draws its keyboard
 * focus only once a key has been pressed in the form. The flag for that is the FormWindow's, so a
 * key pressed in one button reveals the focus for the others too. Clicks by mouse or key arrive
 * through the clicked signal at TButton's Click.
 */
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "button.h"
#include "control_peer.h"
#include "form_window.h"

namespace {

bool IsModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_CapsLock;
}

// On the desktop we stand in for, the focused push button is the default
// one, and Enter clicks it; a QPushButton outside a dialog only takes Space.
class PushButton : public QPushButton {
    Q_OBJECT

protected:
    // Tab and Backtab come here, not to keyPressEvent.
    bool event(QEvent* event) override {
        // A modifier on its own does not reveal the focus: Shift+Tab does so at the Tab, not at
        // the Shift. The flag is set before the base class handles the key, so the button that Tab
        // moves to is drawn with its focus.
        if (event->type() == QEvent::KeyPress && !IsModifier(static_cast<QKeyEvent*>(event)->key()))
            if (auto* form = qobject_cast<FormWindow*>(window()); form && !form->focusShown) {
                form->focusShown = true;
                form->update();  // and with it every control in it
            }
        return QPushButton::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const auto* form = qobject_cast<const FormWindow*>(window());
        // Changes only this drawing; the button still has the focus and takes keys. Outside a
        // FormWindow the style's state is left as it is.
        if (form && !form->focusShown) option.state &= ~QStyle::State_HasFocus;
        painter.drawControl(QStyle::CE_PushButton, option);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Enter and the
        // like go on to QPushButton.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Holding Enter down clicks once: the repeats are swallowed here and do not reach the
            // base class.
            if (!event->isAutoRepeat()) click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

namespace {

QPushButton& View(const TButton& button) { return static_cast<QPushButton&>(*QtWidget(button)); }

}  // namespace

TButton::TButton(TComponent* Owner) : TControl(Owner, MakePeer<PushButton>()) {
    SetTabStop(true);
    QPushButton& view = View(*this);
    view.setFocusPolicy(Qt::StrongFocus);
    view.setAutoDefault(false);
    QObject::connect(&view, &QPushButton::clicked, &view, [this] { Click(); });
}

std::string TButton::Caption() const { return View(*this).text().toStdString(); }

void TButton::SetCaption(const std::string& caption) { View(*this).setText(QString::fromStdString(caption)); }

#include "push_button.moc"
