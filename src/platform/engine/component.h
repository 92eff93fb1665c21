#pragma once
// Component: a piece of behaviour attached to a scene object. Every lifecycle hook is optional.
//
// A component class derives from Behaviour<Self> and names itself with FW_COMPONENT:
//
//   class Typewriter : public Behaviour<Typewriter> {
//   public:
//       FW_COMPONENT(Typewriter)
//       static void describe(Operations<Typewriter>& ops);
//       void update() override;
//   };
//
// Components copy themselves (their copy constructor) when a template is instantiated; the engine
// re-points the copy's published references that lead into the copied tree.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/engine/operations.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/value.h"

namespace fw::platform {

class Object;
class Device;
class Collider;
struct Collision;

// The per-frame hooks a component class overrides. The frame walks only the components that have
// the hook it is calling, so a scene full of scenery costs nothing in update.
enum ComponentHook : unsigned {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kAllHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate,
};

class Component {
public:
    Component() = default;
    // A copy belongs to no object until it is attached; identity and run state are never copied.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual std::string_view className() const = 0;
    virtual std::type_index classType() const = 0;
    virtual void describeInto(OperationTable& table) const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // Which of fixedUpdate, update and lateUpdate this class overrides (all, unless it says).
    virtual unsigned hooks() const { return kAllHooks; }

    // Lifecycle, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Contacts, reported after each physics step. `other` is the collider on the other object.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    // The app went to the background (true) or came back (false).
    virtual void onApplicationPause(bool /*paused*/) {}

    Object& object() const { return *object_; }
    Device& device() const;
    const std::shared_ptr<Lifeline>& lifeline() const { return life_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Named operations of this component's class.
    const OperationTable& operations() const;
    CallStatus call(std::string_view operation, const Values& args = {});
    bool hasOperation(std::string_view operation) const;

    // Delayed calls of this component's own operations, by name, in seconds of game time.
    void invoke(std::string_view operation, float delaySeconds);
    void invokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    // Starts a sequence owned by this component; it runs at once up to its first wait.
    void startSequence(Sequence sequence);
    void stopAllSequences();

    // Destroys the object this component is on, at the end of the frame.
    void destroyObject();

private:
    friend class Object;
    friend class Scene;
    friend class Device;
    friend class PhysicsSystem;

    Object* object_ = nullptr;
    std::shared_ptr<Lifeline> life_ = std::make_shared<Lifeline>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool destroyed_ = false;
};

// Base: Component, or an engine base class such as Collider.
template <typename Self, typename Base = Component>
class Behaviour : public Base {
public:
    std::string_view className() const override { return Self::staticClassName(); }
    std::type_index classType() const override { return typeid(Self); }
    void describeInto(OperationTable& table) const override {
        Operations<Self> ops(table);
        Self::describe(ops);
    }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    // A hook not overridden anywhere between Component and Self still names Component's empty one.
    unsigned hooks() const override {
        unsigned h = 0;
        if (!std::is_same_v<decltype(&Self::fixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&Self::update), void (Component::*)()>) h |= kHookUpdate;
        if (!std::is_same_v<decltype(&Self::lateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
        return h;
    }
    // A class with nothing to publish need not declare describe().
    static void describe(Operations<Self>&) {}
};

#define FW_COMPONENT(Name) \
    static constexpr std::string_view staticClassName() { return #Name; }

}  // namespace fw::platform
