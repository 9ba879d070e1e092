/*
 * When the component has loaded, turns on visual styles if the application manifest requests
 * version 6 of the common controls.
 */
#include "xp_manifest.h"

#include <QByteArray>

#include "application_manifest.h"
#include "control_style.h"

void TXPManifest::Loaded() {
    TNonVisualComponent::Loaded();
    if (RequestsCommonControls6(ReadApplicationManifest())) UseVisualStyles();
}
