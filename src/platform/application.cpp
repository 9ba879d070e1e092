#include "application.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QStyle>
#include <cerrno>
#include <cstdlib>

#include "dispatch.h"
#include "exceptions.h"
#include "form.h"
#include "form_loader.h"
#include "label_accessibility.h"

namespace {

TApplication instance;

QWidget* ModalParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
}

int ShowBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption) {
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                    ModalParent());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return IDOK;
}

}  // namespace

TApplication* const Application = &instance;

TApplication::TApplication() : TComponent(nullptr) {}

// Forms have gone with Run, or with Qt (QtEnding). A QApplication of our own
// that Run never ended is left to the system: this runs among the exit
// handlers, where Qt's own statics may already be gone.
TApplication::~TApplication() { (void)ownQApplication_.release(); }

void TApplication::Initialize() {
    if (!QApplication::instance()) {
        // Qt's own event loop, not GLib's: it wakes the program a thousand
        // times a second while drawing at a fraction of the cost.
        qputenv("QT_NO_GLIB", "1");
        // Repaints are a few small rectangles a frame: sent down the socket
        // they cost the X server one wake-up. Through shared memory each
        // would first wait for the server to finish the last one, a round
        // trip of three more.
        qputenv("QT_XCB_NO_MITSHM", "1");
        // The program takes no command line, so Qt is given none either.
        static int argc = 1;
        static char* argv[] = {program_invocation_name, nullptr};
        ownQApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    // Whoever ends Qt, the forms go first, while their widgets can still go.
    qAddPostRoutine(&TApplication::QtEnding);
    ShowExceptionHook = [this](const std::string& message) { ShowException(message); };
    LabelAccessibility::Install();
    title_ = QFileInfo(QString::fromLocal8Bit(program_invocation_name)).completeBaseName().toStdString();
    QApplication::setStyle("Windows");
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setWindowIcon(QIcon(":/MAINICON"));
}

void TApplication::QtEnding() { Application->DestroyComponents(); }

void TApplication::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == mainForm_) mainForm_ = nullptr;
}

bool TApplication::BuildForm(TForm& form, const TPublished& published) {
    if (!mainForm_) mainForm_ = &form;
    try {
        ReadFormResource(form, published);
    } catch (const std::exception& error) {
        // A half-built form cannot run: say why, and let Run end the program.
        delete &form;
        failedToStart_ = true;
        ShowException(error.what());
        return false;
    }
    form.DoCreate();
    return true;
}

int TApplication::Run() {
    int status = EXIT_FAILURE;
    if (mainForm_ && !failedToStart_) {
        mainForm_->Show();
        status = QApplication::exec();
    }
    DestroyComponents();
    ownQApplication_.reset();
    return status;
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (Flags) {
    case MB_OK: break;
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: throw Exception("MessageBox: only MB_OK with MB_ICONINFORMATION or MB_ICONERROR is supported");
    }
    return ShowBox(icon, Text, Caption);
}

void TApplication::ShowException(const std::string& message) { ShowBox(QMessageBox::Critical, message, title_); }

std::string TApplication::StyleName() const { return QApplication::style()->name().toStdString(); }
