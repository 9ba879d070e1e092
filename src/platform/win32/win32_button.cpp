#include "windows_api.h"

#include "button.h"
#include "win32_peer.h"

// A standard push button; Tab reaches it, and Space or Enter presses it
// through the dialog manager of the message loop.
TButton::TButton(TComponent* Owner)
    : TControl(Owner, ControlPeerPtr(new ControlPeer(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP))) {
    SetTabStop(true);
}

std::string TButton::Caption() const { return Widget().text; }

void TButton::SetCaption(const std::string& caption) {
    Widget().text = caption;
    Widget().ApplyText();
}
