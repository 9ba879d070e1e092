#pragma once

#include <memory>
#include <string>

#include "component.h"

class QApplication;
class TForm;
struct TPublished;

inline constexpr int MB_OK = 0x00;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;

// The program as a whole: owns its forms and runs the event loop.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Reads the command line (see command_line.h) and starts Qt on it (see
    // qt_start.h), or joins the QApplication already running, as in tests;
    // the controls are classic until a form brings the application manifest.
    // `--version` prints QCoreApplication::applicationVersion(), and the
    // desktop entry that compositors find the program by is
    // QGuiApplication::desktopFileName(): the program sets both first.
    void Initialize(int& argc, char** argv);
    void Initialize();

    // Creates a Form, stores it in `reference` before its description is
    // read, and runs its OnCreate once it is whole. The first form created
    // is the main form.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto* form = new Form(this);
        reference = form;
        if (!BuildForm(*form, Form::Published())) reference = nullptr;
    }

    // Shows the main form and runs the event loop until it is closed, then
    // frees the forms and Qt. Returns the process's exit status.
    int Run();

    // A modal box with one OK button and the icon that `Flags` names.
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags);
    // The standard error box: an error icon, the title and the message.
    void ShowException(const std::string& message);

    const std::string& Title() const { return title_; }
    TForm* MainForm() const { return mainForm_; }
    // The Qt style the controls are drawn in.
    std::string StyleName() const;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool BuildForm(TForm& form, const TPublished& published);
    static void QtEnding();

    std::unique_ptr<QApplication> ownQApplication_;
    TForm* mainForm_ = nullptr;
    std::string title_;
    bool failedToStart_ = false;
    bool showingException_ = false;
};

extern TApplication* const Application;
