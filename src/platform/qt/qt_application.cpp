#include "qt_application.h"

#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <cerrno>
#include <cstdlib>

#include "accessibility.h"
#include "control_peer.h"
#include "dispatch.h"
#include "form.h"
#include "message_box.h"
#include "qt_start.h"

void ApplicationPeerDeleter::operator()(ApplicationPeer* peer) const { delete peer; }

ApplicationPeer* TApplication::NewPeer() { return new ApplicationPeer; }

FramePace& TApplication::Frames() const { return peer_->frames; }

bool TApplication::PlatformRunning() const { return QCoreApplication::instance() != nullptr; }

void TApplication::MainFormChanged() { peer_->frames.Follow(mainForm_ ? QtWidget(mainForm_) : nullptr); }

// Call before Initialize, which passes the version on to StartQt.
void TApplication::SetIdentity(const std::string& version, const std::string& desktopEntry) {
    QCoreApplication::setApplicationVersion(QString::fromStdString(version));
    QGuiApplication::setDesktopFileName(QString::fromStdString(desktopEntry));
}

void TApplication::Initialize() {
    // Static, because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv) {
    title_ = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName().toStdString();
    QtChoices chosen;
    if (!QApplication::instance()) {
        QtStarted started = StartQt(argc, argv, title_, QCoreApplication::applicationVersion().toStdString());
        peer_->ownQApplication = std::move(started.application);
        chosen = started.chosen;
        // Qt's own frames there, 6.4's "bradient" and 6.8's "adwaita" on
        // GNOME, stay white on a dark window.
        peer_->ownTitleBars = started.compositorLeavesFrames &&
                              QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    }
    peer_->requestedPosition = chosen.position;
    // Whoever ends Qt, the forms go first, while their widgets can still go.
    qAddPostRoutine(&TApplication::PlatformEnding);
    ShowExceptionHook = [this](const std::string& message) { ShowException(message); };
    InstallAccessibility();
    // The system colours are the desktop's, and follow it when it changes.
    peer_->look.Start({chosen.style, chosen.theme}, FramePeriod(), [this] {
        for (TComponent* component : Components())
            if (auto* form = dynamic_cast<TForm*>(component)) form->SystemColorsChanged();
    });
    // By the name's suffix Qt knows it for an icon file at once: a name
    // without one, it would ask the MIME database what the file holds, and
    // load every image plugin (QtSvg's with its own) until one took it.
    QApplication::setWindowIcon(QIcon(":/MAINICON.ico"));
}

// While Qt still holds its connection to the display.
void TApplication::PlatformEnding() {
    // A post routine takes no arguments, so this goes through the global Application.
    Application->peer_->dialogs.Disconnect();
    Application->DestroyComponents();
}

int TApplication::Run() {
    // Returned unchanged where there is no main form or the start failed; the loop never runs
    // then.
    int status = EXIT_FAILURE;
    if (mainForm_ && !failedToStart_) {
        mainForm_->Show();  // and with it the start is over
        peer_->dialogs.Prepare();
        status = QApplication::exec();
    }
    // Widgets must not outlive the QApplication. Where it is owned here, reset() also runs
    // PlatformEnding, which calls DestroyComponents again.
    DestroyComponents();
    peer_->ownQApplication.reset();
    return status;
}

void TApplication::ShowBox(BoxIcon icon, const std::string& text, const std::string& caption) {
    const QMessageBox::Icon shown = icon == BoxIcon::error         ? QMessageBox::Critical
                                    : icon == BoxIcon::information ? QMessageBox::Information
                                                                   : QMessageBox::NoIcon;
    ShowMessageBox(shown, text, caption, mainForm_ ? QtWidget(mainForm_) : nullptr, peer_->look, peer_->dialogs,
                   peer_->ownTitleBars);
}

std::string TApplication::StyleName() const { return QApplication::style()->name().toStdString(); }
