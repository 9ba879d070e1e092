#pragma once

#include <exception>
#include <memory>
#include <string>

#include "component.h"

class FramePace;
class TForm;
class TimerScheduler;
struct TPublished;

inline constexpr int MB_OK = 0x00;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;

// What the application holds of its platform: each backend defines it.
struct ApplicationPeer;
struct ApplicationPeerDeleter {
    void operator()(ApplicationPeer* peer) const;
};

// The program as a whole: owns its forms, its timers and what the platform
// gives them, and runs the event loop.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The version that `--version` and the About box show, and the desktop
    // entry that desktops find the program's name and icon by. Set first.
    void SetIdentity(const std::string& version, const std::string& desktopEntry);

    // Reads the command line and starts the platform on it, or joins the
    // one already running, as in tests; the controls are classic until a
    // form brings the application manifest.
    void Initialize(int& argc, char** argv);
    void Initialize();

    // Creates a Form, stores it in `reference` before its description is
    // read, and runs its OnCreate once it is whole. The first form created
    // is the main form. A form that cannot be made, as one whose window the
    // system refuses, is said in the error box, and Run ends the program.
    template <class Form>
    void CreateForm(Form*& reference) {
        Form* form = nullptr;
        try {
            form = new Form(this);
        } catch (const std::exception& error) {
            reference = nullptr;
            FailToStart(error.what());
            return;
        }
        reference = form;
        if (!BuildForm(*form, Form::Published())) reference = nullptr;
    }

    // Shows the main form and runs the event loop until it is closed, then
    // frees the forms and the platform. Returns the process's exit status.
    int Run();

    // A modal box with one OK button and the icon that `Flags` names.
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags);
    // The standard error box: an error icon, the title and the message.
    void ShowException(const std::string& message);

    const std::string& Title() const { return title_; }
    TForm* MainForm() const { return mainForm_; }
    // The style the controls are drawn in.
    std::string StyleName() const;

    TimerScheduler& Timers() const { return *timers_; }
    ApplicationPeer& Peer() const { return *peer_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    enum class BoxIcon { none, information, error };

    bool BuildForm(TForm& form, const TPublished& published);
    void FailToStart(const std::string& why);
    // The backend's part.
    static ApplicationPeer* NewPeer();
    FramePace& Frames() const;
    bool PlatformRunning() const;
    void MainFormChanged();
    void ShowBox(BoxIcon icon, const std::string& text, const std::string& caption);
    static void PlatformEnding();

    std::unique_ptr<ApplicationPeer, ApplicationPeerDeleter> peer_;
    std::unique_ptr<TimerScheduler> timers_;
    TForm* mainForm_ = nullptr;
    std::string title_;
    bool failedToStart_ = false;
    bool showingException_ = false;
};

extern TApplication* const Application;
