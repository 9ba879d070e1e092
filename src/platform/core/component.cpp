/*
 * Keeps the ownership tree: a component joins its owner's list when constructed, and frees what it
 * owns before it leaves that list.
 */
#include "component.h"

#include <algorithm>

#include "property_value.h"

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (!owner_) return;
    owner_->components_.push_back(this);
    // The derived part of this component is not built yet, so the owner may do little more here
    // than note the pointer.
    owner_->Notification(this, TOperation::opInsert);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (!owner_) return;
    std::erase(owner_->components_, this);
    owner_->Notification(this, TOperation::opRemove);
}

void TComponent::DestroyComponents() {
    // Each one takes itself off the list as it goes.
    while (!components_.empty()) delete components_.back();
}

void TComponent::AbandonComponents() {
    static auto* const abandoned = new std::vector<TComponent*>;
    for (TComponent* component : components_) {
        // With no owner left, a later delete of the component would not reach back into this list.
        component->owner_ = nullptr;
        abandoned->push_back(component);
    }
    components_.clear();
}

void TComponent::ReadProperty(const PropertyValue& value) { value.RejectName(); }

void TNonVisualComponent::ReadProperty(const PropertyValue& value) {
    if (value.Name() == "Left" || value.Name() == "Top")
        value.Integer();  // checked, then dropped
    else
        TComponent::ReadProperty(value);
}
