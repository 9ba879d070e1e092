/*
 * Connects the form to its design file and to the drawing logic. Published gives the names under
 * which fields and handlers are bound. The timer and button handlers pass the form on to functions
 * in drawing, which can act on it through the WindowOperations overrides at the end.
 */
#include "Unit1.h"

#include "application.h"
#include "draw_counter.h"
#include "sysutils.h"

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kAboutText =
    "Turlikon, wersja " TURLIKON_VERSION "\n"
    "\n"
    "Losowanie liczby od 1 do 6 bez generatora liczb losowych.\n"
    "\n"
    "\u00A9 2026 Autorzy programu Turlikon, licencja MIT";

}  // namespace

const TPublished& TForm1::Published() {
    // Built once, on the first call. The strings have to match the names in Unit1.dfm, so a rename
    // must be made in both places.
    static const TPublished published{
        "TForm1",
        "Unit1.dfm",
        {
            PublishedField("Timer1", &TForm1::Timer1),
            PublishedField("Label1", &TForm1::Label1),
            PublishedField("Button2", &TForm1::Button2),
            PublishedField("Button1", &TForm1::Button1),
            PublishedField("XPManifest1", &TForm1::XPManifest1),
            PublishedField("Label2", &TForm1::Label2),
            PublishedField("Label3", &TForm1::Label3),
        },
        {
            PublishedMethod("FormCreate", &TForm1::FormCreate),
            PublishedMethod("Timer1Timer", &TForm1::Timer1Timer),
            PublishedMethod("Button1Click", &TForm1::Button1Click),
            PublishedMethod("Button2Click", &TForm1::Button2Click),
            PublishedMethod("Label3Click", &TForm1::Label3Click),
        },
    };
    return published;
}

// WindowOperations is a private base, so only the form's own members can hand it on as one.
void TForm1::FormCreate(TObject*) { drawing::FormCreate(*this); }

void TForm1::Timer1Timer(TObject*) { drawing::Timer1Timer(*this); }

void TForm1::Button1Click(TObject*) { drawing::Button1Click(*this); }

void TForm1::Button2Click(TObject*) { drawing::Button2Click(*this); }

void TForm1::Label3Click(TObject*) { Application->MessageBox(kAboutText, "Turlikon v." TURLIKON_VERSION, MB_ICONINFORMATION); }

void SetProgramIdentity() { Application->SetIdentity(TURLIKON_VERSION, TURLIKON_ID); }

// Any value other than Number goes to Label2. Both pointers are null until the form's fields are
// bound.
void TForm1::SetLabelCaption(drawing::DrawLabel label, const std::string& text) {
    (label == drawing::DrawLabel::Number ? Label1 : Label2)->SetCaption(text);
}

void TForm1::SetTimerEnabled(bool enabled) { Timer1->SetEnabled(enabled); }

// The leading :: picks the global function; without it, this method would call itself without end.
std::string TForm1::IntToStr(std::int32_t value) const { return ::IntToStr(value); }
