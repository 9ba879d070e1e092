#pragma once

#include <QApplication>
#include <memory>
#include <optional>

#include "application.h"
#include "command_line.h"
#include "desktop_look.h"
#include "frame_clock.h"
#include "modal_dialog.h"

// What the application holds of Qt and of the desktop it runs on.
struct ApplicationPeer {
    std::unique_ptr<QApplication> ownQApplication;  // none where a test runs its own
    FrameClock frames;
    DesktopLook look;
    ModalDialogs dialogs;
    // Where the user asked for the first window placed to go.
    std::optional<RequestedPosition> requestedPosition;
    // Whether windows draw their own title bars (title_bar.h): on Wayland,
    // where the compositor frames nothing.
    bool ownTitleBars = false;
};

inline ApplicationPeer& QtApplication() { return Application->Peer(); }
