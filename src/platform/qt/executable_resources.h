#pragma once

// What the executable carries besides its code, among Qt's resources: the
// form descriptions (see form_loader.h), and the application manifest.

class QByteArray;

// The application manifest that the executable carries, or nothing.
QByteArray ReadApplicationManifest();

// Whether a manifest asks for version 6 of the common controls, that is for
// controls drawn in the themed style.
bool RequestsCommonControls6(const QByteArray& manifest);
