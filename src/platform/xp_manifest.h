#pragma once

#include "component.h"

// Does nothing at run time. A form that holds one gets the application
// manifest built into the executable (see src/window/CMakeLists.txt), and
// the manifest is what asks for the themed controls.
class TXPManifest : public TNonVisualComponent {
public:
    static constexpr const char* ClassName = "TXPManifest";
    using TNonVisualComponent::TNonVisualComponent;
};
