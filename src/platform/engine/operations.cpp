/*
 * Matches the values of a call by name against an operation's parameter types, converts them for
 * the call, and writes type lists as text such as "(a, b)".
 */
#include "platform/engine/operations.h"

namespace fw::platform {

bool OperationTable::argumentsMatch(const OperationEntry& op, const Values& args) {
    if (args.size() != op.params.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        ValueType want = op.params[i], got = args[i].type();
        if (want == got) continue;
        // The widening goes one way: a Float given for an Int parameter is refused.
        if (want == ValueType::Float && got == ValueType::Int) continue;
        return false;
    }
    return true;
}

// Call it after argumentsMatch has accepted args: op.params[i] is read unchecked, so a surplus
// argument would index past its end.
Values OperationTable::convertArguments(const OperationEntry& op, const Values& args) {
    Values out = args;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (op.params[i] == ValueType::Float && out[i].is<std::int32_t>())
            out[i] = Value(static_cast<float>(out[i].as<std::int32_t>()));
    return out;
}

std::string OperationTable::signature(const std::vector<ValueType>& types) {
    std::string s = "(";
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (i) s += ", ";
        s += valueTypeName(types[i]);
    }
    return s + ")";
}

std::string OperationTable::signature(const Values& args) {
    std::vector<ValueType> types;
    for (auto& a : args) types.push_back(a.type());
    return signature(types);
}

}  // namespace fw::platform
