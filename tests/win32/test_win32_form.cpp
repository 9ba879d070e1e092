// The Windows backend in the program's own window: the real form, built
// from the description this executable carries, in Wine's user32.
#include <doctest/doctest.h>

#include <string>

#include "Unit1.h"
#include "application.h"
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
