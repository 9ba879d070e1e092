#include "application.h"

#include <cstdio>
#include <utility>

#include "dispatch.h"
#include "exceptions.h"
#include "form.h"
#include "form_loader.h"
#include "timer_scheduler.h"

namespace {

TApplication instance;

}  // namespace

TApplication* const Application = &instance;

// Dispatch is below the timers: it learns of them through its hook, so that
// every handler sees the ticks that fell due before it.
TApplication::TApplication()
    : TComponent(nullptr), peer_(NewPeer()), timers_(std::make_unique<TimerScheduler>(Frames())) {
    BeforeHandlerHook = [] { Application->Timers().DeliverAllDue(); };
}

// Forms have gone with Run, or as the platform ended. Where it still runs,
// something called exit() from inside its loop, as Qt's X11 plugin does
// when the display goes away: the forms' windows can no longer go safely
// (their destructors talk to a broken connection, and to statics that the
// exit handlers may already have freed), so the forms, the timers and the
// platform are left to the system, which reclaims them as the process ends.
// They stay reachable from static storage, so that a leak check at exit
// does not count them.
TApplication::~TApplication() {
    BeforeHandlerHook = nullptr;
    if (!PlatformRunning()) {
        DestroyComponents();  // while what they use is still there
        return;
    }
    using Left = std::pair<decltype(peer_), decltype(timers_)>;
    static auto* const left = new Left(std::move(peer_), std::move(timers_));
    (void)left;
    AbandonComponents();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == mainForm_) {
        mainForm_ = nullptr;
        MainFormChanged();
    }
}

bool TApplication::BuildForm(TForm& form, const TPublished& published) {
    if (!mainForm_) {
        mainForm_ = &form;
        MainFormChanged();
    }
    try {
        ReadFormResource(form, published);
    } catch (const std::exception& error) {
        // A half-built form cannot run.
        delete &form;
        FailToStart(error.what());
        return false;
    }
    form.DoCreate();
    return true;
}

// Says why, and lets Run end the program.
void TApplication::FailToStart(const std::string& why) {
    failedToStart_ = true;
    ShowException(why);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    BoxIcon icon = BoxIcon::none;
    switch (Flags) {
    case MB_OK: break;
    case MB_ICONERROR: icon = BoxIcon::error; break;
    case MB_ICONINFORMATION: icon = BoxIcon::information; break;
    default: throw Exception("MessageBox: only MB_OK with MB_ICONINFORMATION or MB_ICONERROR is supported");
    }
    ShowBox(icon, Text, Caption);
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
        ShowBox(BoxIcon::error, message, title_);
    } catch (...) {
        showingException_ = false;
        throw;
    }
    showingException_ = false;
}
