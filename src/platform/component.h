#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PropertyValue;
class TComponent;

class TObject {
public:
    virtual ~TObject() = default;
};

// An event: the handler gets the component that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Owns the components created with it as their owner and frees them with
// itself, in the reverse order of their creation.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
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
    void DestroyComponents();
    // Forgets the owned components without freeing them, for a process
    // that is ending.
    void ReleaseComponents() { components_.clear(); }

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
