#pragma once
// Named operations: each component class publishes a table of its operations by name, and of its
// scene references and settings by field name. The one table serves delayed calls, send-message,
// button and slider bindings, remote calls and the scenario runner.
//
//   void QuestController::describe(Operations<QuestController>& ops) {
//       ops.bind("BeginQuest", &QuestController::BeginQuest);
//       ops.bind("QuestDialog", &QuestController::QuestDialog);   // int argument
//       ops.field("questPanel", &QuestController::questPanel);    // Ref<Object>
//   }

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/value.h"

namespace fw::platform {

class Object;
class Component;
class Sequence;

enum class CallStatus { Ok, NoSuchOperation, BadArguments };

struct OperationEntry {
    std::string name;
    std::vector<ValueType> params;
    // Runs the operation; the arguments have already been checked against `params`.
    std::function<void(Component&, const Values&)> call;
};

enum class FieldKind { ObjectRef, ComponentRef, ObjectList, Int, Float, Bool, Text, Vector };

// Maps an object or component of a template to its copy; used when instantiating.
struct CloneMap {
    std::function<Object*(Object*)> object;
    std::function<Component*(Component*)> component;
};

struct FieldEntry {
    std::string name;
    FieldKind kind;
    // Reference fields: the object held (for a component reference, the component's object), or null.
    std::function<Object*(const Component&)> object;
    std::function<std::vector<Object*>(const Component&)> objects;
    // Value fields: read and write as a Value.
    std::function<Value(const Component&)> get;
    std::function<bool(Component&, const Value&)> set;
    // Points the copy's reference at the copied target when the target is inside the copied tree.
    std::function<void(Component& copy, const CloneMap&)> remap;
};

class OperationTable {
public:
    explicit OperationTable(std::string className) : className_(std::move(className)) {}

    const std::string& className() const { return className_; }
    const OperationEntry* find(std::string_view name) const {
        auto it = operations_.find(name);
        return it == operations_.end() ? nullptr : &it->second;
    }
    const FieldEntry* field(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    const std::map<std::string, OperationEntry, std::less<>>& operations() const { return operations_; }
    const std::vector<FieldEntry>& fields() const { return fields_; }

    void add(OperationEntry entry) {
        auto name = entry.name;
        operations_.insert_or_assign(std::move(name), std::move(entry));
    }
    void addField(FieldEntry entry) { fields_.push_back(std::move(entry)); }

    // Checks arguments against the parameter list; an int is accepted where a float is expected.
    static bool argumentsMatch(const OperationEntry& op, const Values& args);
    static Values convertArguments(const OperationEntry& op, const Values& args);
    static std::string signature(const std::vector<ValueType>& types);
    static std::string signature(const Values& args);

private:
    std::string className_;
    std::map<std::string, OperationEntry, std::less<>> operations_;
    std::vector<FieldEntry> fields_;
};

namespace detail {
template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <typename T> struct IsRefVector : std::false_type {};
template <typename T> struct IsRefVector<std::vector<Ref<T>>> : std::true_type { using Target = T; };

template <typename A>
using Param = std::remove_cvref_t<A>;

template <typename A>
Param<A> argument(const Value& v) {
    return v.as<Param<A>>();
}
}  // namespace detail

// Starts a sequence returned by an operation on the component that owns it.
void startSequenceOn(Component& component, Sequence sequence);

template <typename T>
class Operations {
public:
    explicit Operations(OperationTable& table) : table_(table) {}

    template <typename R, typename... A>
    void bind(std::string name, R (T::*method)(A...)) {
        static_assert(std::is_void_v<R> || std::is_same_v<R, Sequence>,
                      "an operation returns nothing or a Sequence");
        static_assert((requires { ValueTypeOf<detail::Param<A>>::value; } && ...),
                      "operation arguments must be Value types");
        OperationEntry entry;
        entry.name = std::move(name);
        entry.params = {ValueTypeOf<detail::Param<A>>::value...};
        entry.call = [method](Component& c, const Values& args) {
            invokeWith(static_cast<T&>(c), method, args, std::index_sequence_for<A...>{});
        };
        table_.add(std::move(entry));
    }

    // A field of T or of an engine base class of T.
    template <typename F, typename C>
        requires std::is_base_of_v<C, T>
    void field(std::string name, F C::*member) {
        FieldEntry e;
        e.name = std::move(name);
        if constexpr (std::is_same_v<F, Ref<Object>>) {
            e.kind = FieldKind::ObjectRef;
            e.object = [member](const Component& c) { return (static_cast<const T&>(c).*member).get(); };
            e.remap = [member](Component& c, const CloneMap& map) {
                auto& ref = static_cast<T&>(c).*member;
                if (Object* to = map.object(ref.get())) ref = Ref<Object>(to);
            };
        } else if constexpr (detail::IsRef<F>::value) {
            using Target = typename detail::IsRef<F>::Target;
            e.kind = FieldKind::ComponentRef;
            e.object = [member](const Component& c) -> Object* {
                auto* target = (static_cast<const T&>(c).*member).get();
                return target ? &target->object() : nullptr;
            };
            e.remap = [member](Component& c, const CloneMap& map) {
                auto& ref = static_cast<T&>(c).*member;
                if (Component* to = map.component(ref.get())) ref = Ref<Target>(static_cast<Target*>(to));
            };
        } else if constexpr (detail::IsRefVector<F>::value) {
            using Target = typename detail::IsRefVector<F>::Target;
            e.kind = FieldKind::ObjectList;
            e.objects = [member](const Component& c) {
                std::vector<Object*> out;
                for (const auto& r : static_cast<const T&>(c).*member) {
                    if constexpr (std::is_same_v<Target, Object>) out.push_back(r.get());
                    else out.push_back(r ? &r->object() : nullptr);
                }
                return out;
            };
            e.remap = [member](Component& c, const CloneMap& map) {
                for (auto& ref : static_cast<T&>(c).*member) {
                    if constexpr (std::is_same_v<Target, Object>) {
                        if (Object* to = map.object(ref.get())) ref = Ref<Object>(to);
                    } else {
                        if (Component* to = map.component(ref.get()))
                            ref = Ref<Target>(static_cast<Target*>(to));
                    }
                }
            };
        } else if constexpr (std::is_enum_v<F>) {
            // An enum class travels as its number: scenarios and tools read and write the number.
            static_assert(std::is_same_v<std::underlying_type_t<F>, std::int32_t>,
                          "a published enum is based on std::int32_t");
            e.kind = FieldKind::Int;
            e.get = [member](const Component& c) {
                return Value(static_cast<std::int32_t>(static_cast<const T&>(c).*member));
            };
            e.set = [member](Component& c, const Value& v) {
                if (!v.is<std::int32_t>()) return false;
                static_cast<T&>(c).*member = static_cast<F>(v.as<std::int32_t>());
                return true;
            };
        } else {
            static_assert(requires { ValueTypeOf<F>::value; }, "unsupported field type");
            constexpr ValueType vt = ValueTypeOf<F>::value;
            e.kind = vt == ValueType::Int     ? FieldKind::Int
                     : vt == ValueType::Float ? FieldKind::Float
                     : vt == ValueType::Bool  ? FieldKind::Bool
                     : vt == ValueType::Text  ? FieldKind::Text
                                              : FieldKind::Vector;
            e.get = [member](const Component& c) { return Value(static_cast<const T&>(c).*member); };
            e.set = [member](Component& c, const Value& v) {
                if constexpr (std::is_same_v<F, float>) {
                    if (v.is<std::int32_t>()) {
                        static_cast<T&>(c).*member = static_cast<float>(v.as<std::int32_t>());
                        return true;
                    }
                }
                if (!v.is<F>()) return false;
                static_cast<T&>(c).*member = v.as<F>();
                return true;
            };
        }
        table_.addField(std::move(e));
    }

private:
    template <typename R, typename... A, std::size_t... I>
    static void invokeWith(T& self, R (T::*method)(A...), const Values& args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (self.*method)(detail::argument<A>(args[I])...);
        } else {
            startSequenceOn(self, (self.*method)(detail::argument<A>(args[I])...));
        }
    }

    OperationTable& table_;
};

}  // namespace fw::platform
