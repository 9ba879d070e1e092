#pragma once

#include <QMetaObject>
#include <memory>

class GtkShell;
class QWindow;
struct gtk_surface1;

// The compositor's shell, where it has one, for the marks below. The
// application owns it.
class ModalDialogs {
public:
    ModalDialogs();
    ~ModalDialogs();
    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    // Asks the compositor for its shell, without waiting for the answer:
    // called as the main window is shown, it has come long before any box.
    void Prepare();
    // Lets go of the shell while Qt still holds its connection: called as
    // Qt ends.
    void Disconnect();

private:
    friend class ModalDialogMark;
    GtkShell& Shell();

    std::unique_ptr<GtkShell> shell_;
};

// Tells GNOME's compositor that a box is its window's modal dialog, as
// GTK's own dialogs do, for as long as this object lives. A Wayland window
// with a parent is placed by mutter as any new window, beside or below the
// others; a modal dialog it centres over its parent, and gnome-shell keeps
// it there. Qt 6.4 speaks none of gtk_shell1, the protocol that says so.
//
// Nothing of that happens on X11, where Qt gives the window manager the
// dialog's type and parent, nor on a compositor without gtk_shell1.
//
// On every desktop, while the box is shown, a window of ours that becomes
// active hands the activation on to the box. Qt blocks that window's input
// but not its activation, and a compositor that does not know the box as
// modal (kwin 5.27, which has no protocol for it) activates the window
// clicked: the keys then went nowhere until the user found the box. The
// activation comes from the window that has the keyboard, so no desktop
// takes it for focus stealing.
//
// Make it once the box is shown: the compositor needs to know the box as a
// window by then.
class ModalDialogMark {
public:
    ModalDialogMark(QWindow* box, ModalDialogs& dialogs);
    ~ModalDialogMark();
    ModalDialogMark(const ModalDialogMark&) = delete;
    ModalDialogMark& operator=(const ModalDialogMark&) = delete;

private:
    ModalDialogs& dialogs_;
    gtk_surface1* surface_ = nullptr;
    QMetaObject::Connection handOn_;
};
