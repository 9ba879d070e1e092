#include "application.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QStyle>
#include <cerrno>
#include <cstdlib>

#include "application_manifest.h"
#include "exceptions.h"
#include "form.h"
#include "form_loader.h"
#include "platform_style.h"

namespace {

TApplication instance;

QWidget* ModalParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
}

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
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

// Run has freed everything by now. Where it never ran (a test, a benchmark),
// the process is ending and Qt's own statics may be gone before this one:
// freeing widgets or Qt itself then would touch them, so leave it to the
// system.
TApplication::~TApplication() {
    if (!QApplication::instance()) return;
    ReleaseComponents();
    (void)ownQApplication_.release();
}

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
    title_ = QFileInfo(QString::fromLocal8Bit(program_invocation_name)).completeBaseName().toStdString();
    styleName_ = RequestsCommonControls6(ReadApplicationManifest()) ? "Fusion" : "Windows";
    QApplication::setStyle(new PlatformStyle(QString::fromStdString(styleName_)));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setWindowIcon(QIcon(":/MAINICON"));
}

bool TApplication::BuildForm(TForm& form, const TPublished& published) {
    if (!mainForm_) mainForm_ = &form;
    try {
        ReadFormResource(form, published);
    } catch (const std::exception& error) {
        // A half-built form cannot run: say why, and let Run end the program.
        if (mainForm_ == &form) mainForm_ = nullptr;
        delete &form;
        failedToStart_ = true;
        ShowException(error.what());
        return false;
    }
    form.DoCreate();
    return true;
}

void TApplication::Run() {
    if (mainForm_ && !failedToStart_) {
        mainForm_->Show();
        QApplication::exec();
    }
    Shutdown();
    if (failedToStart_) std::exit(EXIT_FAILURE);
}

void TApplication::Shutdown() {
    mainForm_ = nullptr;
    DestroyComponents();
    ownQApplication_.reset();
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    if (Flags & ~0xF0) throw Exception("MessageBox: only the icon flags are supported");
    return ShowBox(IconOf(Flags), Text, Caption);
}

void TApplication::ShowException(const std::string& message) { ShowBox(QMessageBox::Critical, message, title_); }
