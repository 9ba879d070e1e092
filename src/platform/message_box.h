#pragma once

#include <string>

class QWidget;

enum class BoxIcon { none, information, error };

// A modal box with one OK button, over the active window, or over `fallback`
// where none is active. Plain text: a message is never read as markup.
void ShowMessageBox(BoxIcon icon, const std::string& text, const std::string& caption, QWidget* fallback);
