// The Windows backend in the program's own window: the real form, built
// from the description this executable carries, in Wine's user32.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "application.h"
#include "dispatch.h"
#include "exceptions.h"
#include "frame_pace.h"
#include "win32_application.h"
#include "win32_peer.h"

namespace {

TForm1& TheForm() {
    static TForm1* const form = [] {
        Application->Initialize();
        Application->CreateForm<TForm1>(Form1);
        REQUIRE(Form1);
        return Form1;
    }();
    return *form;
}

HWND WindowOf(const TControl& control) { return control.Widget().hwnd; }
HWND WindowOf(const TForm& form) { return form.Handle().hwnd; }

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

RECT BoundsInParent(HWND child) {
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// What the control's text needs, in the font it is drawn in.
SIZE TextExtent(HWND control) {
    wchar_t text[256];
    const int length = GetWindowTextW(control, text, 256);
    const HDC dc = GetDC(control);
    const HGDIOBJ was = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, was);
    ReleaseDC(control, dc);
    return {size.cx, metrics.tmHeight};
}

// As Windows tells a window that crossed to a monitor of another DPI.
void MoveToDpi(HWND window, int dpi) {
    RECT suggested{};
    GetWindowRect(window, &suggested);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

std::wstring TextOf(HWND window) {
    wchar_t text[256];
    return {text, static_cast<std::size_t>(GetWindowTextW(window, text, 256))};
}

struct Counter : TObject {
    int calls = 0;
    void Count(TObject*) { ++calls; }
};

// Told each time the frames' pace is to be read again; it lives as long as
// the frames it listens to.
struct PaceListener final : FrameListener {
    int changes = 0;
    bool failing = false;  // as a timer that Windows will not set anew
    void FramePaceChanged() override {
        ++changes;
        if (failing) throw EOutOfResources("Not enough timers available");
    }
    bool FrameGiven() override { return false; }
};

PaceListener& ListeningToPace() {
    static PaceListener* const listener = [] {
        auto* made = new PaceListener;
        Win32Application().frames.Listen(made);
        return made;
    }();
    return *listener;
}

// Windows refuses to make each window of a class while this lives: a
// computer-based-training hook that says no, as one may.
class RefusedClass {
public:
    explicit RefusedClass(const wchar_t* name) {
        refused_ = name;
        hook_ = SetWindowsHookExW(WH_CBT, &Refuse, nullptr, GetCurrentThreadId());
        REQUIRE(hook_);
    }
    ~RefusedClass() { UnhookWindowsHookEx(hook_); }

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) {
            wchar_t name[64];
            if (GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64) && lstrcmpiW(name, refused_) == 0) return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline const wchar_t* refused_ = nullptr;
    HHOOK hook_;
};

// What the form paints its face with, and a label its text and face.
COLORREF FaceColour(HWND form) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 300);
    const HGDIOBJ was = SelectObject(dc, bitmap);
    SendMessageW(form, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const COLORREF face = GetPixel(dc, 5, 5);
    SelectObject(dc, was);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return face;
}

struct LabelColours {
    COLORREF text, back, brush;
};

LabelColours LabelColoursOf(HWND form, HWND label) {
    const HDC dc = GetDC(label);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    LOGBRUSH fill{};
    GetObjectW(brush, sizeof fill, &fill);
    const LabelColours colours{GetTextColor(dc), GetBkColor(dc), fill.lbColor};
    ReleaseDC(label, dc);
    return colours;
}

}  // namespace

TEST_CASE("on a monitor of another DPI the window and its texts scale with it, and come back whole") {
    TForm1& form = TheForm();
    const std::vector<TControl*> controls = form.Controls();
    REQUIRE(ClientSize(WindowOf(form)).cx == 170);
    REQUIRE(ClientSize(WindowOf(form)).cy == 284);
    std::vector<RECT> designed;
    for (const TControl* control : controls) designed.push_back(BoundsInParent(WindowOf(*control)));

    for (const int dpi : {120, 144, 168, 192, 240, 96}) {
        CAPTURE(dpi);
        MoveToDpi(WindowOf(form), dpi);
        const SIZE client = ClientSize(WindowOf(form));
        // What docs/windows.md reports.
        MESSAGE("at ", dpi, " DPI: client ", client.cx, " x ", client.cy, ", text height ",
                form.MeasuredTextHeight(), " at 96");
        // The description's size, scaled by the text height the font has
        // at that DPI, in that DPI's pixels.
        CHECK(client.cx == MulDiv(form.ClientWidth(), dpi, 96));
        CHECK(client.cy == MulDiv(form.ClientHeight(), dpi, 96));
        for (const TControl* control : controls) {
            const HWND window = WindowOf(*control);
            const RECT bounds = BoundsInParent(window);
            CAPTURE(TextOf(window));
            CHECK(bounds.left >= 0);
            CHECK(bounds.top >= 0);
            CHECK(bounds.right <= client.cx);
            CHECK(bounds.bottom <= client.cy);
            // A label wraps or cuts a text it has no room for.
            if (dynamic_cast<const TLabel*>(control)) {
                const SIZE text = TextExtent(window);
                CHECK(bounds.right - bounds.left >= text.cx);
                CHECK(bounds.bottom - bounds.top >= text.cy);
            }
        }
    }
    // Back at 96 to the inch, everything where it was designed, to the pixel.
    CHECK(ClientSize(WindowOf(form)).cx == 170);
    CHECK(ClientSize(WindowOf(form)).cy == 284);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const RECT bounds = BoundsInParent(WindowOf(*controls[i]));
        CAPTURE(TextOf(WindowOf(*controls[i])));
        CHECK(bounds.left == designed[i].left);
        CHECK(bounds.top == designed[i].top);
        CHECK(bounds.right == designed[i].right);
        CHECK(bounds.bottom == designed[i].bottom);
    }
}

TEST_CASE("a text goes to its window in UTF-16, Polish letters and quotes included") {
    TForm1& form = TheForm();
    const std::string was = form.Label2->Caption();
    form.Label2->SetCaption("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84 \xE2\x80\x9Ex\xE2\x80\x9D");
    CHECK(TextOf(WindowOf(*form.Label2)) == L"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144 \u201Ex\u201D");
    form.Label2->SetCaption(was);
    CHECK(TextOf(WindowOf(*form.Label2)) == L"Turlikon");
}

TEST_CASE("the form gives the focus back to the control that had it when it is activated again") {
    TForm1& form = TheForm();
    const HWND window = WindowOf(form);
    struct Case {
        const char* what;
        HWND had;
        HWND then;
    };
    const Case cases[] = {
        // The first: the form has not been activated before. With the focus
        // on none of its own controls, the first of the tab order, Start.
        {"none of its own", nullptr, WindowOf(*form.Button2)},
        {"Stop", WindowOf(*form.Button1), WindowOf(*form.Button1)},
        {"Start", WindowOf(*form.Button2), WindowOf(*form.Button2)},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        SetFocus(c.had ? c.had : window);
        SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
        // As a message box takes the focus, and then gives the window its
        // own back as it closes.
        SetFocus(window);
        SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
        CHECK(GetFocus() == c.then);
    }
}

TEST_CASE("F1 runs the form's help only from the form or its controls, and only while it is enabled") {
    TForm1& form = TheForm();
    const HWND window = WindowOf(form);
    Counter help;
    const TNotifyEvent was = form.OnHelp;
    form.OnHelp = {&help, &Counter::Count};
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    REQUIRE(other);
    const auto f1 = [&](HWND from) {
        HELPINFO info{sizeof info, HELPINFO_WINDOW, 0, from, 0, {0, 0}};
        SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    };
    f1(WindowOf(*form.Button1));
    f1(window);
    CHECK(help.calls == 2);
    // A message box passes its own F1 to its owner, which it disabled.
    f1(other);
    EnableWindow(window, FALSE);
    f1(WindowOf(*form.Button1));
    EnableWindow(window, TRUE);
    CHECK(help.calls == 2);
    DestroyWindow(other);
    form.OnHelp = was;
}

TEST_CASE("the form and its labels take the system's new colours") {
    TForm1& form = TheForm();
    const HWND window = WindowOf(form);
    const int elements[] = {COLOR_BTNFACE, COLOR_WINDOWTEXT, COLOR_BTNHIGHLIGHT};
    const COLORREF before[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOWTEXT),
                               GetSysColor(COLOR_BTNHIGHLIGHT)};
    REQUIRE(FaceColour(window) == before[0]);
    // A high-contrast scheme's, as Windows applies it to every program.
    const COLORREF contrast[] = {RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255)};
    REQUIRE(SetSysColors(3, elements, contrast));
    CHECK(FaceColour(window) == contrast[0]);
    // One label on the form's face, one on the highlight of its own.
    const LabelColours onFace = LabelColoursOf(window, WindowOf(*form.Label1));
    CHECK(onFace.text == contrast[1]);
    CHECK(onFace.back == contrast[0]);
    CHECK(onFace.brush == contrast[0]);
    const LabelColours boxed = LabelColoursOf(window, WindowOf(*form.Label2));
    CHECK(boxed.text == contrast[1]);
    CHECK(boxed.back == contrast[2]);
    CHECK(boxed.brush == contrast[2]);
    SetSysColors(3, elements, before);
    CHECK(FaceColour(window) == before[0]);
}

TEST_CASE("the frames' pace is read again when the displays change, not on every move") {
    TForm1& form = TheForm();
    PaceListener& pace = ListeningToPace();
    const int was = pace.changes;
    SendMessageW(WindowOf(form), WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
    CHECK(pace.changes == was + 1);
    SendMessageW(WindowOf(form), WM_MOVE, 0, MAKELPARAM(20, 20));
    CHECK(pace.changes == was + 1);
}

TEST_CASE("an error on the way through the window procedure goes to the error box, not through the system") {
    TForm1& form = TheForm();
    PaceListener& pace = ListeningToPace();
    std::vector<std::string> shown;
    const auto was = ShowExceptionHook;
    ShowExceptionHook = [&shown](const std::string& message) { shown.push_back(message); };
    pace.failing = true;
    SendMessageW(WindowOf(form), WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
    pace.failing = false;
    ShowExceptionHook = was;
    CHECK(shown == std::vector<std::string>{"Not enough timers available"});
}

TEST_CASE("a window that Windows will not make is an EOutOfResources, not a control without one") {
    TForm1& form = TheForm();
    for (const bool button : {true, false}) {
        CAPTURE(button);
        RefusedClass refusing(button ? L"Button" : L"Static");
        std::unique_ptr<TControl> control;
        if (button) control.reset(new TButton(nullptr));
        else control.reset(new TLabel(nullptr));
        CHECK_THROWS_AS(control->SetParent(&form), EOutOfResources);
        CHECK_FALSE(control->Widget().hwnd);
    }
    RefusedClass refusing(L"TurlikonForm");
    CHECK_THROWS_AS(TForm(nullptr), EOutOfResources);
}
