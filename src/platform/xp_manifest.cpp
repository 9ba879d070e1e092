#include "xp_manifest.h"

#include <QApplication>

#include "application_manifest.h"

void TXPManifest::Loaded() {
    TNonVisualComponent::Loaded();
    if (RequestsCommonControls6(ReadApplicationManifest())) QApplication::setStyle("Fusion");
}
