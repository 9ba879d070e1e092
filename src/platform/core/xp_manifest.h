#pragma once

#include "component.h"

// Does nothing but be there. A form that holds one brings the application
// manifest that the executable carries into force, and the manifest is what
// asks for the themed controls; without one they stay classic.
class TXPManifest : public TNonVisualComponent {
public:
    static constexpr const char* ClassName = "TXPManifest";
    using TNonVisualComponent::TNonVisualComponent;
    void Loaded() override;
};
