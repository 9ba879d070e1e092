#pragma once

#include "button.h"
#include "form.h"
#include "label.h"
#include "published.h"
#include "timer.h"
#include "window_operations.h"
#include "xp_manifest.h"

class TForm1 : public TForm, private drawing::WindowOperations {
public:  // published: Unit1.dfm binds these by name
    TTimer* Timer1 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button1 = nullptr;
    TXPManifest* XPManifest1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    void FormCreate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Label3Click(TObject* Sender);

public:
    // F1, the window's help, opens the About box, as [About] does.
    explicit TForm1(TComponent* Owner) : TForm(Owner) { OnHelp = {this, &TForm1::Label3Click}; }
    static const TPublished& Published();

private:
    void SetLabelCaption(drawing::DrawLabel label, const std::string& text) override;
    void SetTimerEnabled(bool enabled) override;
    std::string IntToStr(std::int32_t value) const override;
};

extern TForm1* Form1;

// The version and the desktop entry's id, from the build, for the
// application: `--version` and the About box show the one, desktops find the
// program's name and icon by the other. Called first thing in main.
void SetProgramIdentity();
