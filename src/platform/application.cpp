#include "application.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "accessibility.h"
#include "control_style.h"
#include "desktop_palette.h"
#include "dispatch.h"
#include "exceptions.h"
#include "form.h"
#include "form_loader.h"
#include "frame_clock.h"
#include "message_box.h"
#include "modal_dialog.h"
#include "qt_start.h"

namespace {

TApplication instance;

}  // namespace

TApplication* const Application = &instance;

TApplication::TApplication() : TComponent(nullptr) {}

// Forms have gone with Run, or with Qt (QtEnding). Where Qt is still there,
// something called exit() from inside its loop, as its X11 plugin does when
// the display goes away: the forms' widgets can no longer go safely (their
// destructors talk to a broken connection and to Qt's accessibility, whose
// statics the exit handlers may already have freed), so the forms and a
// QApplication of our own are left to the system, which reclaims them as the
// process ends.
TApplication::~TApplication() {
    if (!QCoreApplication::instance()) return;
    (void)ownQApplication_.release();
    AbandonComponents();
}

void TApplication::Initialize() {
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv) {
    title_ = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName().toStdString();
    QtChoices chosen;
    if (!QApplication::instance()) {
        QtStarted started = StartQt(argc, argv, title_, QCoreApplication::applicationVersion().toStdString());
        ownQApplication_ = std::move(started.application);
        chosen = started.chosen;
    }
    // Whoever ends Qt, the forms go first, while their widgets can still go.
    qAddPostRoutine(&TApplication::QtEnding);
    ShowExceptionHook = [this](const std::string& message) { ShowException(message); };
    InstallAccessibility();
    StartWithClassicStyle(chosen.style);
    // The system colours are the desktop's, and follow it when it changes.
    FollowDesktopPalette(chosen.style || chosen.theme || qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE"), [this] {
        for (TComponent* component : Components())
            if (auto* form = dynamic_cast<TForm*>(component)) form->SystemColorsChanged();
    });
    QApplication::setWindowIcon(QIcon(":/MAINICON"));
}

void TApplication::QtEnding() { Application->DestroyComponents(); }

void TApplication::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == mainForm_) {
        FrameClock::Instance().Forget();
        mainForm_ = nullptr;
    }
}

bool TApplication::BuildForm(TForm& form, const TPublished& published) {
    if (!mainForm_) {
        mainForm_ = &form;
        FrameClock::Instance().Follow(form.Handle());
    }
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
        mainForm_->Show();  // and with it the start is over
        ModalDialogMark::Prepare();
        status = QApplication::exec();
    }
    DestroyComponents();
    ownQApplication_.reset();
    return status;
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    BoxIcon icon = BoxIcon::none;
    switch (Flags) {
    case MB_OK: break;
    case MB_ICONERROR: icon = BoxIcon::error; break;
    case MB_ICONINFORMATION: icon = BoxIcon::information; break;
    default: throw Exception("MessageBox: only MB_OK with MB_ICONINFORMATION or MB_ICONERROR is supported");
    }
    ShowMessageBox(icon, Text, Caption, mainForm_ ? mainForm_->Handle() : nullptr);
    return IDOK;
}

// One error box at a time: a handler that fails on every tick would
// otherwise open a new box inside the last one's loop, a thousand a second.
// What fails while one is open goes to standard error.
void TApplication::ShowException(const std::string& message) {
    if (showingException_) {
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), message.c_str());
        return;
    }
    showingException_ = true;
    try {
        ShowMessageBox(BoxIcon::error, message, title_, mainForm_ ? mainForm_->Handle() : nullptr);
    } catch (...) {
        showingException_ = false;
        throw;
    }
    showingException_ = false;
}

std::string TApplication::StyleName() const { return QApplication::style()->name().toStdString(); }

