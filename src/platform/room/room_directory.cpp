/*
 * Keeps nodes, their rooms and room claims in memory, each with a deadline measured on one clock,
 * and offers helpers to parse an address and choose a node. Nothing runs in the background: calls
 * that depend on lifetimes sweep out expired entries first. A claim counts only while its node has
 * an entry, so a node has to publish before its claims hold against others.
 */
#include "platform/room/room_directory.h"

#include <cctype>
#include <charconv>

namespace fw::platform {

void MemoryRoomDirectory::expire() {
    std::int64_t now = clock_();
    std::erase_if(nodes_, [&](const auto& e) { return e.second.expires <= now; });
    std::erase_if(claims_, [&](const auto& e) { return e.second.expires <= now; });
}

Result<void> MemoryRoomDirectory::publish(const NodeRecord& node, const std::vector<RoomInfo>& rooms, Lease lease) {
    expire();
    std::int64_t now = clock_();
    // Two deadlines: after two renewal intervals without a publish the node drops out of nodes()
    // and rooms(), yet its entry, and so its claims, last until the ttl ends. With a ttl of 10000
    // and renewals every 2000, that is 4000 and 10000 ms.
    nodes_[node.id] = NodeEntry{node, rooms, now + lease.ttl.count(), now + 2 * lease.renewEvery.count()};
    return {};
}

Result<void> MemoryRoomDirectory::withdraw(const std::string& node) {
    // Claims stay behind, but claim() and holder() disregard them once the node's entry is gone.
    nodes_.erase(node);
    return {};
}

Result<std::vector<NodeRecord>> MemoryRoomDirectory::nodes() {
    expire();
    std::vector<NodeRecord> out;
    for (auto& [id, e] : nodes_)
        if (e.late > clock_()) out.push_back(e.record);
    return out;
}

Result<std::vector<DirectoryRoom>> MemoryRoomDirectory::rooms() {
    expire();
    std::vector<DirectoryRoom> out;
    for (auto& [id, e] : nodes_)
        if (e.late > clock_())
            for (auto& r : e.rooms) out.push_back({id, r});
    return out;
}

Result<bool> MemoryRoomDirectory::claim(const std::string& room, const std::string& node,
                                        std::chrono::milliseconds ttl) {
    expire();
    auto it = claims_.find(room);
    // A claim outliving its node's entry (the node died just after it made a room) holds nothing.
    if (it != claims_.end() && it->second.node != node && nodes_.contains(it->second.node)) return false;
    // Also reached by the current holder, whose repeated claim renews the ttl.
    claims_[room] = Claim{node, clock_() + ttl.count()};
    return true;
}

Result<void> MemoryRoomDirectory::release(const std::string& room, const std::string& node) {
    auto it = claims_.find(room);
    // A late release from a former holder must not drop the new holder's claim.
    if (it != claims_.end() && it->second.node == node) claims_.erase(it);
    return {};
}

Result<std::optional<std::string>> MemoryRoomDirectory::holder(const std::string& room) {
    expire();
    auto it = claims_.find(room);
    if (it == claims_.end() || !nodes_.contains(it->second.node)) return std::optional<std::string>{};
    return std::optional<std::string>{it->second.node};
}

std::optional<HostPort> parseHostPort(std::string_view text) {
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
    unsigned v = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), v);
    // The whole port must be digits from 1 to 65535: "host:" and "host:80x" both fail.
    if (ec != std::errc{} || end != port.data() + port.size() || v == 0 || v > 65535) return std::nullopt;
    for (char ch : host)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-')) return std::nullopt;
    return HostPort{std::string(host), static_cast<std::uint16_t>(v)};
}

std::optional<NodeRecord> leastLoaded(const std::vector<NodeRecord>& nodes, const NodeRecord& self, int slack) {
    std::optional<NodeRecord> best;
    for (auto& n : nodes) {
        if (n.id == self.id) continue;  // the node's own, possibly stale, entry
        // Ties go to the smaller id, so the order of the list doesn't matter.
        if (!best || n.load < best->load || (n.load == best->load && n.id < best->id)) best = n;
    }
    if (self.id.empty()) return best;
    // Among equals the asking node keeps the room: a move costs the player a reconnection.
    if (!best || best->load + slack >= self.load) return self;
    return best;
}

}  // namespace fw::platform
