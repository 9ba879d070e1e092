#pragma once

#include <QMessageBox>
#include <string>

class DesktopLook;
class ModalDialogs;
class QWidget;

// A modal box with one OK button, over the active window, or over `fallback`
// where none is active, with the desktop's icon for its kind, and a title
// bar of its own where windows draw theirs. Plain text: a message is never
// read as markup.
void ShowMessageBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption, QWidget* fallback,
                    const DesktopLook& look, ModalDialogs& dialogs, bool ownTitleBar);
