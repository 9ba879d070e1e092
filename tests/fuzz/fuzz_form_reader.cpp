// libFuzzer target: the form-description reader, from text to a built form.
// Whatever the text, the reader either builds the form or throws EReadError;
// it never crashes, hangs or leaks.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "button.h"
#include "exceptions.h"
#include "form.h"
#include "form_loader.h"
#include "label.h"
#include "published.h"
#include "timer.h"
#include "xp_manifest.h"

namespace {

class TFuzzForm : public TForm {
public:
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TButton* Button1 = nullptr;
    TTimer* Timer1 = nullptr;
    TXPManifest* XPManifest1 = nullptr;
    void Handler(TObject*) {}

    using TForm::TForm;
    static const TPublished& Published() {
        static const TPublished published{"TForm1",
                                          "fuzz.dfm",
                                          {PublishedField("Label1", &TFuzzForm::Label1),
                                           PublishedField("Label2", &TFuzzForm::Label2),
                                           PublishedField("Button1", &TFuzzForm::Button1),
                                           PublishedField("Timer1", &TFuzzForm::Timer1),
                                           PublishedField("XPManifest1", &TFuzzForm::XPManifest1)},
                                          {PublishedMethod("FormCreate", &TFuzzForm::Handler),
                                           PublishedMethod("Button1Click", &TFuzzForm::Handler),
                                           PublishedMethod("Timer1Timer", &TFuzzForm::Handler)}};
        return published;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(*argc, *argv);  // lives for the whole run
    (void)app;
    // Fonts load on first use and stay: load them before the first input.
    TFuzzForm warmUp(nullptr);
    auto* label = new TLabel(&warmUp);
    warmUp.InsertControl(label);
    label->Loaded();
    label->SetCaption("0");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto form = std::make_unique<TFuzzForm>(nullptr);
    try {
        ReadForm(*form, TFuzzForm::Published(), std::string_view(reinterpret_cast<const char*>(data), size),
                 "fuzz.dfm");
    } catch (const EReadError&) {
    }
    return 0;
}
