#include "application.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "accessibility.h"
#include "command_line.h"
#include "control_style.h"
#include "dispatch.h"
#include "exceptions.h"
#include "form.h"
#include "form_loader.h"
#include "frame_period.h"
#include "label_widget.h"
#include "qt_start.h"
#include "timer.h"

namespace {

TApplication instance;

// Tells the forms when the desktop's palette changes.
class PaletteWatch : public QObject {
    Q_OBJECT

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            for (TComponent* component : Application->Components())
                if (auto* form = dynamic_cast<TForm*>(component)) form->SystemColorsChanged();
        return false;
    }
};

// Keeps the frame pace that of the screen the main window is on: it changes
// when the window moves to another screen, or that screen's refresh rate
// does. While nobody can see the window (minimised, on another workspace,
// unmapped: the window system says it is not exposed) there are no frames.
class FramePaceWatch : public QObject {
    Q_OBJECT

public:
    // The main form's window, once it is first shown.
    void Watch(QWidget* form) {
        Forget();
        form_ = form;
        form->installEventFilter(this);
    }
    void Forget() {
        if (form_) form_->removeEventFilter(this);
        if (window_) {
            window_->removeEventFilter(this);
            window_->disconnect(this);
        }
        disconnect(rate_);
        form_ = nullptr;
        window_ = nullptr;
        seen_ = true;
        compositorPaced_ = false;
    }

    static std::chrono::nanoseconds Pace();
    // On Wayland the compositor says when a frame is wanted (its frame
    // callbacks, through QWindow::requestUpdate): at the output's own pace,
    // and not at all for a surface nobody sees.
    static void FramesWanted();
    // Where the timer's own wake is the frame, the frame's repaints wait for
    // its last tick.
    static void FrameTicks(bool starting);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Show && !window_ && form_->windowHandle()) {
            window_ = form_->windowHandle();
            compositorPaced_ = QGuiApplication::platformName() == "wayland";
            window_->installEventFilter(this);
            connect(window_, &QWindow::screenChanged, this, &FramePaceWatch::ScreenChanged);
            connect(window_, &QWindow::visibilityChanged, this, &FramePaceWatch::SeenChanged);
            ScreenChanged(window_->screen());
        } else if (watched == window_ && event->type() == QEvent::Expose) {
            SeenChanged();
        } else if (watched == window_ && event->type() == QEvent::UpdateRequest && compositorPaced_) {
            // The compositor's frame: the ticks due, and the number they
            // show, go into it. The next frame is asked for once this one is
            // painted and sent, after the repaint that Qt posts at low
            // priority: asked before, it would come at once, with no tick
            // due yet.
            if (TTimer::FrameShown())
                QCoreApplication::postEvent(this, new QEvent(kAskNextFrame), Qt::LowEventPriority - 1);
        }
        return false;
    }

    bool event(QEvent* event) override {
        if (event->type() != kAskNextFrame) return QObject::event(event);
        if (window_) window_->requestUpdate();
        return true;
    }

private:
    void ScreenChanged(QScreen* screen) {
        disconnect(rate_);
        if (screen) rate_ = connect(screen, &QScreen::refreshRateChanged, this, [] { TTimer::FramePaceChanged(); });
        TTimer::FramePaceChanged();
    }
    void SeenChanged() {
        const bool seen = window_ && window_->isExposed() && window_->visibility() != QWindow::Minimized &&
                          window_->visibility() != QWindow::Hidden;
        if (seen == seen_) return;
        seen_ = seen;
        TTimer::FramePaceChanged();
        // Back in sight: the number shown at once is the current one, and
        // the compositor's frames start again.
        if (seen) {
            TTimer::DeliverAllDue();
            FramesWanted();
        }
    }

    // Gone already where the form goes first.
    QPointer<QWidget> form_;
    QPointer<QWindow> window_;
    static constexpr QEvent::Type kAskNextFrame = QEvent::User;
    bool seen_ = true;
    bool compositorPaced_ = false;
    QMetaObject::Connection rate_;
};

FramePaceWatch framePaceWatch;

std::chrono::nanoseconds FramePaceWatch::Pace() {
    if (!framePaceWatch.seen_) return NoFrames;
    const QWidget* main = Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
    const std::chrono::nanoseconds frame = FramePeriod(main ? main->screen() : nullptr);
    // Paced by the compositor, the timer's own wake comes only where frames
    // have stopped for longer than a slow compositor takes for one (weston
    // nested in X gives one every 24 ms at 60 Hz).
    return framePaceWatch.compositorPaced_ ? frame * 4 : frame;
}

void FramePaceWatch::FramesWanted() {
    if (framePaceWatch.compositorPaced_ && framePaceWatch.seen_ && framePaceWatch.window_)
        framePaceWatch.window_->requestUpdate();
}

void FramePaceWatch::FrameTicks(bool starting) {
    if (!starting || !framePaceWatch.compositorPaced_) LabelWidget::HoldPaints(starting);
}

QWidget* ModalParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
}

int ShowBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption) {
    StartupFinished();  // a window is up: messages go out as they come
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
    // A message written to a pipe whose reader has gone, --help's included,
    // must not end the program: the write fails, and that is reported.
    std::signal(SIGPIPE, SIG_IGN);
    title_ = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName().toStdString();
    QtChoices chosen;
    if (!QApplication::instance()) {
        chosen = ProcessCommandLine(argc, argv, title_, QCoreApplication::applicationVersion().toStdString());
        ownQApplication_ = StartQt(argc, argv, title_, chosen);
    }
    // Whoever ends Qt, the forms go first, while their widgets can still go.
    qAddPostRoutine(&TApplication::QtEnding);
    ShowExceptionHook = [this](const std::string& message) { ShowException(message); };
    InstallAccessibility();
    FramePaceHook = &FramePaceWatch::Pace;
    FramesWantedHook = &FramePaceWatch::FramesWanted;
    FrameTicksHook = &FramePaceWatch::FrameTicks;
    StartWithClassicStyle(chosen.style);
    // The system colours are the desktop's, and follow it when it changes.
    static PaletteWatch paletteWatch;
    qApp->installEventFilter(&paletteWatch);
    QApplication::setWindowIcon(QIcon(":/MAINICON"));
}

void TApplication::QtEnding() { Application->DestroyComponents(); }

void TApplication::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == mainForm_) {
        framePaceWatch.Forget();
        mainForm_ = nullptr;
    }
}

bool TApplication::BuildForm(TForm& form, const TPublished& published) {
    if (!mainForm_) {
        mainForm_ = &form;
        framePaceWatch.Watch(form.Handle());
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
        mainForm_->Show();
        StartupFinished();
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
        ShowBox(QMessageBox::Critical, message, title_);
    } catch (...) {
        showingException_ = false;
        throw;
    }
    showingException_ = false;
}

std::string TApplication::StyleName() const { return QApplication::style()->name().toStdString(); }

#include "application.moc"
