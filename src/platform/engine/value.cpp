/*
 * Names value types and writes values as text. It switches on the type tag, so as<T>() is asked
 * only for the type held. The output is meant for reading, not for parsing back: quotes inside
 * text are not escaped, and floats use the stream's default six significant digits.
 */
#include "platform/engine/value.h"

#include <sstream>

namespace fw::platform {

std::string_view valueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::Bool: return "bool";
        case ValueType::Text: return "text";
        case ValueType::Vector: return "vector";
        case ValueType::Quaternion: return "quaternion";
        case ValueType::IntArray: return "int array";
        case ValueType::TextArray: return "text array";
    }
    // Reached only by a number outside the enumerators; with no default case, compilers can warn
    // when a new type is left out.
    return "?";
}

std::string Value::toString() const {
    std::ostringstream out;
    switch (type()) {
        case ValueType::Int: out << as<std::int32_t>(); break;
        // A whole float prints without a decimal point, so 2.0f looks like the int 2.
        case ValueType::Float: out << as<float>(); break;
        case ValueType::Bool: out << (as<bool>() ? "true" : "false"); break;
        case ValueType::Text: out << '"' << as<std::string>() << '"'; break;
        case ValueType::Vector: {
            auto v = as<Vec3>();
            out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
            break;
        }
        case ValueType::Quaternion: {
            auto q = as<Quat>();
            out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
            break;
        }
        case ValueType::IntArray: {
            out << '[';
            const auto& a = as<std::vector<std::int32_t>>();
            // The separator goes before each element but the first, so an empty array gives [] and
            // two elements give [1, 2].
            for (std::size_t i = 0; i < a.size(); ++i) out << (i ? ", " : "") << a[i];
            out << ']';
            break;
        }
        case ValueType::TextArray: {
            out << '[';
            const auto& a = as<std::vector<std::string>>();
            for (std::size_t i = 0; i < a.size(); ++i) out << (i ? ", " : "") << '"' << a[i] << '"';
            out << ']';
            break;
        }
    }
    return out.str();
}

}  // namespace fw::platform
