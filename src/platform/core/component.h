#pragma once

#include <string>
#include <vector>

#include "notify_event.h"

class PropertyValue;

enum class TOperation { opInsert, opRemove };

// Owns the components created with it as their owner and frees them with
// itself, in the reverse order of their creation. That list is the one owner
// of each component: nothing else frees one.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::vector<TComponent*>& Components() const { return components_; }

    // Called by the form reader for each property line of this component;
    // an unknown name or an unfit value throws EReadError.
    virtual void ReadProperty(const PropertyValue& value);
    // Called once every component of the form has been read.
    virtual void Loaded() { loading_ = false; }
    bool Loading() const { return loading_; }

protected:
    // Told when a component joins or leaves this one's list, so that no
    // pointer to it outlives it here.
    virtual void Notification(TComponent*, TOperation) {}
    void DestroyComponents();
    // Lets go of the components without freeing them, for a process that
    // ends where their destructors can no longer run. They stay reachable
    // from static storage, so that a leak check at exit does not count them.
    void AbandonComponents();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
    bool loading_ = true;
};

// A component that stays off screen; the form description keeps its place on
// the design surface, which has no meaning at run time.
class TNonVisualComponent : public TComponent {
public:
    using TComponent::TComponent;
    void ReadProperty(const PropertyValue& value) override;
};
