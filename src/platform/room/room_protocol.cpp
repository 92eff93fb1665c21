/*
 * Holds client messages to the limits of room_limits.h and gives message kinds their log names.
 * checkBounds() visits the variant and lands in the check() overload for the message's type, which
 * builds on the helpers for texts, values, property sets and objects. Each returns the first fault
 * as a ready sentence, or nullopt, so a result can be passed straight up. No state is kept;
 * whether a sender may do what it asks is decided in RoomServerCore.
 */
#include "platform/room/room_protocol.h"

#include <cmath>
#include <iterator>

#include "platform/room/room_limits.h"

namespace fw::platform::wire {

namespace {

namespace lim = room_limits;

using Fault = std::optional<std::string>;

// The size is counted in bytes, not characters, and the limit itself is allowed: a room name of 64
// bytes passes, one of 65 gives "room name longer than 64 bytes".
Fault text(const std::string& s, std::size_t max, const char* what) {
    if (s.size() > max) return std::string(what) + " longer than " + std::to_string(max) + " bytes";
    return std::nullopt;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// NaN and infinity are refused wherever a single float, vector or quaternion carries them. Int
// array elements need no look of their own, while a text array is held to two limits: at most 256
// elements, each of at most 1024 bytes.
Fault value(const Value& v) {
    switch (v.type()) {
        case ValueType::Int:
        case ValueType::Bool: return std::nullopt;
        case ValueType::Float:
            if (!std::isfinite(v.as<float>())) return "non-finite float";
            return std::nullopt;
        case ValueType::Text: return text(v.as<std::string>(), lim::kMaxTextBytes, "text value");
        case ValueType::Vector:
            if (!finite(v.as<Vec3>())) return "non-finite float";
            return std::nullopt;
        case ValueType::Quaternion:
            if (!finite(v.as<Quat>())) return "non-finite float";
            return std::nullopt;
        case ValueType::IntArray:
            if (v.as<std::vector<std::int32_t>>().size() > lim::kMaxArrayLength) return "too many array elements";
            return std::nullopt;
        case ValueType::TextArray: {
            auto& a = v.as<std::vector<std::string>>();
            if (a.size() > lim::kMaxArrayLength) return "too many array elements";
            for (auto& s : a)
                if (auto f = text(s, lim::kMaxTextBytes, "text value")) return f;
            return std::nullopt;
        }
    }
    return "unknown value type";
}

Fault properties(const PlayerProperties& props) {
    if (props.size() > lim::kMaxProperties) return "too many properties";
    for (auto& [k, v] : props) {
        if (k.empty()) return "empty property key";
        if (auto f = text(k, lim::kMaxPropertyKeyBytes, "property key")) return f;
        if (auto f = value(v)) return f;
    }
    return std::nullopt;
}

// Looks only at the template name's length and the numbers. The view id, the owner and an empty
// template name are left to the server core, which knows the sender's actor number.
Fault instantiation(const Instantiation& o) {
    if (auto f = text(o.templateName, lim::kMaxTemplateNameBytes, "template name")) return f;
    if (!finite(o.position) || !finite(o.rotation)) return "non-finite float";
    return std::nullopt;
}

Fault check(const Hello& m) {
    if (auto f = text(m.versionText, lim::kMaxVersionBytes, "version text")) return f;
    if (m.sessionProof.size() > lim::kSessionProofBytes) return "session proof longer than " + std::to_string(lim::kSessionProofBytes) + " bytes";
    return text(m.networkName, lim::kMaxNetworkNameBytes, "network name");
}
Fault check(const JoinLobby&) { return std::nullopt; }
Fault check(const CreateRoom& m) {
    if (auto f = text(m.room, lim::kMaxRoomNameBytes, "room name")) return f;
    // Wider than what a room may hold: a maximum of 0 gets through here and the core answers it
    // with OperationFailed, while a fault found here makes the core drop the message without a
    // reply.
    if (m.options.maxPlayers < 0 || m.options.maxPlayers > 255) return "bad maximum of players";
    if (auto f = text(m.networkName, lim::kMaxNetworkNameBytes, "network name")) return f;
    return properties(m.properties);
}
Fault check(const JoinRoom& m) {
    if (auto f = text(m.room, lim::kMaxRoomNameBytes, "room name")) return f;
    if (auto f = text(m.networkName, lim::kMaxNetworkNameBytes, "network name")) return f;
    return properties(m.properties);
}
Fault check(const JoinRandomRoom& m) {
    if (auto f = text(m.networkName, lim::kMaxNetworkNameBytes, "network name")) return f;
    return properties(m.properties);
}
Fault check(const LeaveRoom&) { return std::nullopt; }
Fault check(const SetProperties& m) { return properties(m.properties); }
Fault check(const Instantiate& m) { return instantiation(m.object); }
Fault check(const Destroy&) { return std::nullopt; }
Fault check(const Call& m) {
    if (auto f = text(m.name, lim::kMaxCallNameBytes, "call name")) return f;
    if (m.args.size() > lim::kMaxCallArgs) return "too many arguments";
    for (auto& a : m.args)
        if (auto f = value(a)) return f;
    return std::nullopt;
}
Fault check(const Stream& m) {
    if (m.records.size() > lim::kMaxRecordsPerMessage) return "too many state records";
    for (auto& r : m.records)
        if (r.bytes.size() > lim::kMaxStreamRecordBytes) return "state record longer than " + std::to_string(lim::kMaxStreamRecordBytes) + " bytes";
    return std::nullopt;
}
Fault check(const Ping&) { return std::nullopt; }
Fault check(const Bye&) { return std::nullopt; }

}  // namespace

std::optional<std::string> checkBounds(const ClientMessage& message) {
    // Every alternative of ClientMessage needs a check() overload, even one that only returns
    // nullopt, or this visit does not compile.
    return std::visit([](const auto& m) { return check(m); }, message);
}

const char* messageName(const ClientMessage& m) {
    // Indexed by position in the variant, so the order must follow ClientMessage exactly. The
    // assertion compares only the number of names; two swapped entries would still compile and
    // mislabel the log.
    static constexpr const char* kNames[] = {"Hello", "JoinLobby", "CreateRoom", "JoinRoom", "JoinRandomRoom",
                                             "LeaveRoom", "SetProperties", "Instantiate", "Destroy", "Call",
                                             "Stream", "Ping", "Bye"};
    static_assert(std::size(kNames) == std::variant_size_v<ClientMessage>);
    return kNames[m.index()];
}

const char* messageName(const ServerMessage& m) {
    // The same rule for ServerMessage: index 0 is Welcome, index 19 is Redirect.
    static constexpr const char* kNames[] = {"Welcome", "Refused", "LobbyJoined", "RoomList", "RoomJoined",
                                             "OperationFailed", "RoomLeft", "PlayerEntered", "PlayerLeft",
                                             "MasterSwitched", "PropertiesChanged", "Instantiated", "Destroyed",
                                             "CallDelivered", "StreamDelivered", "Pong", "Closed",
                                             "RoomListChanges", "StreamBatch", "Redirect"};
    static_assert(std::size(kNames) == std::variant_size_v<ServerMessage>);
    return kNames[m.index()];
}

}  // namespace fw::platform::wire
