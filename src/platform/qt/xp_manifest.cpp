/*
 * Once loaded, turns on visual styles if the application's manifest requests them.
 */
#include "xp_manifest.h"

#include <QByteArray>

#include "executable_resources.h"
#include "qt_application.h"

void TXPManifest::Loaded() {
    TNonVisualComponent::Loaded();
    if (RequestsCommonControls6(ReadApplicationManifest())) QtApplication().look.UseVisualStyles();
}
