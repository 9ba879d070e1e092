#pragma once

// How assistive technologies see the platform's widgets: a form's window as
// a frame, a label as static text with its text (and a Press action where a
// click does something), a notice as a notification. Qt's own widgets do
// not know their accessibility classes either: the application installs
// these once.
void InstallAccessibility();
