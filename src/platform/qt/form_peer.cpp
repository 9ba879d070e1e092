/*
 * Puts a form on screen as a FormWindow and carries the form's flags, size, colour and tab order
 * over to it. Handle().client decides the layout: where windows draw their own title bars it is a
 * child widget below the bar, and PlacePeer puts the form's controls into it; elsewhere it stays
 * null and they go into the window itself. Show places the window, then maps it and ends the
 * start-up. The caption and visibility are read back from the widget.
 */
#include <QFontMetrics>
#include <utility>

#include "control_peer.h"
#include "desktop_entry.h"
#include "dispatch.h"
#include "form.h"
#include "form_window.h"
#include "placement.h"
#include "qt_application.h"
#include "qt_font.h"
#include "qt_start.h"
#include "system_colors.h"
#include "title_bar.h"

namespace {

// The cast is unchecked: it holds because the constructor makes the peer with
// MakePeer<FormWindow>.
FormWindow& Window(const TForm& form) { return static_cast<FormWindow&>(*QtWidget(form)); }

}  // namespace

TForm::TForm(TComponent* Owner) : TWinControl(Owner, MakePeer<FormWindow>()) {
    FormWindow& window = Window(*this);
    window.keeper = new ScreenKeeper(&window);
    window.setAutoFillBackground(true);
    window.help = [this] { Dispatch(OnHelp, this); };
    if (QtApplication().ownTitleBars) {
        new TitleBar(&window);
        Handle().client = new QWidget(&window);
    }
    // After the client is made: the flags and the size both depend on whether there is one.
    UpdateWindowFlags();
    UpdateSize();
    UpdateColors();
    SetFont(Font());
}

std::string TForm::Caption() const { return Window(*this).windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& caption) { Window(*this).setWindowTitle(QString::fromStdString(caption)); }

void TForm::Show() {
    FormWindow& window = Window(*this);
    // The exchange empties the request, so the first form shown uses it up and later calls pass
    // nullopt.
    window.keeper->Place({left_, top_}, std::exchange(QtApplication().requestedPosition, std::nullopt));
    NameDesktopEntry(&window);
    window.show();
    // A window is up: whoever shows it (the program's Run, or a bench's own
    // loop), the start is over.
    StartupFinished();
}

bool TForm::Visible() const { return Window(*this).isVisible(); }

int TForm::MeasuredTextHeight() const { return QFontMetrics(ToQFont(Font())).height(); }

void TForm::UpdateWindowFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_.biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_.biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    // Without this hint FormWindow::changeEvent undoes any maximising.
    if (borderIcons_.biMaximize && borderStyle_ == TFormBorderStyle::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    // The title bar is the window's own. Qt drops the hint beside any hint of
    // a title bar's (QWidget's adjustFlags).
    if (Handle().client) flags = Qt::Window | Qt::FramelessWindowHint;
    QtWidget(this)->setWindowFlags(flags);
}

void TForm::UpdateSize() {
    QWidget* client = Handle().client;
    const int bar = client ? TitleBar::Height() : 0;
    // For example, a 300 by 200 form under a bar 30 high puts the client at y 30 in a window 300
    // by 230.
    if (client) client->setGeometry(0, bar, clientWidth_, clientHeight_);
    if (borderStyle_ == TFormBorderStyle::bsSingle) {
        QtWidget(this)->setFixedSize(clientWidth_, clientHeight_ + bar);
    } else {
        // setFixedSize pins both the minimum and the maximum, so a form that was bsSingle before
        // could not be resized until they are lifted.
        QtWidget(this)->setMinimumSize(0, 0);
        QtWidget(this)->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QtWidget(this)->resize(clientWidth_, clientHeight_ + bar);
    }
}

void TForm::UpdateColors() {
    QPalette palette = QtWidget(this)->palette();
    palette.setColor(QPalette::Window, ColorToRGB(Color()));
    QtWidget(this)->setPalette(palette);
}

void TForm::ChainTabStops(const std::vector<TControl*>& stops) {
    // Links neighbours in order: stops A, B, C give A to B, then B to C. A single stop gets no
    // link, only the focus.
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(QtWidget(stops[i - 1]), QtWidget(stops[i]));
    if (!stops.empty()) QtWidget(stops.front())->setFocus();
}
