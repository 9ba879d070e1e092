#pragma once

#include <QMessageBox>
#include <string>

class ModalDialogs;
class QWidget;

// A modal box with one OK button, over the active window, or over `fallback`
// where none is active. Plain text: a message is never read as markup.
void ShowMessageBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption, QWidget* fallback,
                    ModalDialogs& dialogs);
