#pragma once
// Value: an argument of a named operation, a remote call or a scene binding. One of the types the
// game passes by name: int32, float, bool, text, vector, quaternion, int array, text array.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/math.h"

namespace fw::platform {

enum class ValueType : std::uint8_t { Int, Float, Bool, Text, Vector, Quaternion, IntArray, TextArray };

std::string_view valueTypeName(ValueType type);

class Value {
public:
    Value() : data_(std::int32_t{0}) {}
    Value(std::int32_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(bool v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    // A text literal is text. Any other pointer is refused: it would silently become a bool.
    template <std::size_t N>
    Value(const char (&v)[N]) : data_(std::string(v, N - 1)) {}
    template <typename P>
        requires std::is_pointer_v<P>
    Value(P) = delete;
    Value(Vec3 v) : data_(v) {}
    Value(Quat v) : data_(v) {}
    Value(std::vector<std::int32_t> v) : data_(std::move(v)) {}
    Value(std::vector<std::string> v) : data_(std::move(v)) {}

    ValueType type() const { return static_cast<ValueType>(data_.index()); }

    template <typename T>
    bool is() const { return std::holds_alternative<T>(data_); }
    template <typename T>
    const T& as() const { return std::get<T>(data_); }
    template <typename T>
    T& as() { return std::get<T>(data_); }

    // A readable form for logs and traces: 3, 0.5, true, "text", (1, 2, 3), [1, 2].
    std::string toString() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::int32_t, float, bool, std::string, Vec3, Quat, std::vector<std::int32_t>,
                 std::vector<std::string>>
        data_;
};

using Values = std::vector<Value>;

// The Value type a C++ parameter type travels as; used by the operation tables to check arguments.
template <typename T> struct ValueTypeOf;
template <> struct ValueTypeOf<std::int32_t> { static constexpr ValueType value = ValueType::Int; };
template <> struct ValueTypeOf<float> { static constexpr ValueType value = ValueType::Float; };
template <> struct ValueTypeOf<bool> { static constexpr ValueType value = ValueType::Bool; };
template <> struct ValueTypeOf<std::string> { static constexpr ValueType value = ValueType::Text; };
template <> struct ValueTypeOf<Vec3> { static constexpr ValueType value = ValueType::Vector; };
template <> struct ValueTypeOf<Quat> { static constexpr ValueType value = ValueType::Quaternion; };
template <> struct ValueTypeOf<std::vector<std::int32_t>> { static constexpr ValueType value = ValueType::IntArray; };
template <> struct ValueTypeOf<std::vector<std::string>> { static constexpr ValueType value = ValueType::TextArray; };

}  // namespace fw::platform
