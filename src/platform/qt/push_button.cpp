#include <QKeyEvent>
#include <QPushButton>

#include "button.h"
#include "control_peer.h"

namespace {

// On the desktop we stand in for, the focused push button is the default
// one, and Enter clicks it; a QPushButton outside a dialog only takes Space.
class PushButton : public QPushButton {
    Q_OBJECT

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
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
