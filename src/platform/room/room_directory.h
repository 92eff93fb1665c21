#pragma once
// RoomDirectory: what the room server nodes of one cluster share: which nodes are alive, where each
// can be reached and how loaded it is, the rooms each holds, and which node holds a room name.
// Every entry lives only as long as its node keeps renewing it, so a node that stops (crashed,
// unplugged) drops out with its rooms within one time-to-live and nobody has to clean up after it.
//
// A room name is claimed before the room is created and the claim is held by one node at a time,
// so two nodes never hold rooms of the same name. Two implementations: RedisRoomDirectory
// (redis_room_directory.h) for the cluster, MemoryRoomDirectory below for tests on a manual clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"
#include "platform/room/room_client.h"

namespace fw::platform {

struct NodeRecord {
    std::string id;
    std::string address;  // HOST:PORT that clients connect to
    int load = 0;         // connections on the node
    friend bool operator==(const NodeRecord&, const NodeRecord&) = default;
};

// How long a node's entry lives without news, and how often its node renews it. An entry two
// renewals late is no longer listed (its node has most likely stopped), but its room names stay
// claimed until the time-to-live runs out: a node that is only slow never loses a room's name.
struct Lease {
    std::chrono::milliseconds ttl;
    std::chrono::milliseconds renewEvery;
};

// A room as the directory lists it: the room and the node that holds it.
struct DirectoryRoom {
    std::string node;
    RoomInfo room;
    friend bool operator==(const DirectoryRoom&, const DirectoryRoom&) = default;
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    // Writes (or renews) the node's entry and the list of its rooms, both living `lease.ttl`.
    virtual Result<void> publish(const NodeRecord& node, const std::vector<RoomInfo>& rooms, Lease lease) = 0;
    // The node and its room list leave at once (a clean shutdown; the node gives its claims back
    // itself).
    virtual Result<void> withdraw(const std::string& node) = 0;
    // Nodes whose entry is alive and renewed on time, by id.
    virtual Result<std::vector<NodeRecord>> nodes() = 0;
    // Every room of every node nodes() lists, by node id then in each node's order.
    virtual Result<std::vector<DirectoryRoom>> rooms() = 0;

    // Claims a room name for `node` for `ttl`, atomically: true when the name was free (or already
    // this node's, which renews it), false when another node holds it. A claim counts only while its
    // node's entry lives: a node publishes before it claims.
    virtual Result<bool> claim(const std::string& room, const std::string& node, std::chrono::milliseconds ttl) = 0;
    // claim() for each name, in order: what a node does every renewal for all its rooms.
    virtual Result<std::vector<bool>> claimAll(const std::vector<std::string>& rooms, const std::string& node,
                                               std::chrono::milliseconds ttl) {
        std::vector<bool> out;
        for (auto& r : rooms) {
            auto c = claim(r, node, ttl);
            if (!c) return fail(c.error());
            out.push_back(*c);
        }
        return out;
    }
    // Gives a claim back; a claim held by another node is left alone.
    virtual Result<void> release(const std::string& room, const std::string& node) = 0;
    // The node holding a room name, if a live node does.
    virtual Result<std::optional<std::string>> holder(const std::string& room) = 0;
};

// The directory in memory, on a clock the caller gives (milliseconds). Tests use it for the rules
// that do not need a server: expiry, claims, the choice of node.
class MemoryRoomDirectory final : public RoomDirectory {
public:
    explicit MemoryRoomDirectory(std::function<std::int64_t()> clockMillis) : clock_(std::move(clockMillis)) {}

    Result<void> publish(const NodeRecord& node, const std::vector<RoomInfo>& rooms, Lease lease) override;
    Result<void> withdraw(const std::string& node) override;
    Result<std::vector<NodeRecord>> nodes() override;
    Result<std::vector<DirectoryRoom>> rooms() override;
    Result<bool> claim(const std::string& room, const std::string& node, std::chrono::milliseconds ttl) override;
    Result<void> release(const std::string& room, const std::string& node) override;
    Result<std::optional<std::string>> holder(const std::string& room) override;

private:
    struct NodeEntry {
        NodeRecord record;
        std::vector<RoomInfo> rooms;
        std::int64_t expires = 0;
        std::int64_t late = 0;  // when it is two renewals late
    };
    struct Claim {
        std::string node;
        std::int64_t expires = 0;
    };
    void expire();

    std::function<std::int64_t()> clock_;
    std::map<std::string, NodeEntry> nodes_;
    std::map<std::string, Claim> claims_;
};

// The node a new room should go to: the least loaded live node; among equals the asking node, then
// the lowest id. The asking node also keeps the room unless another is lighter than it by more than
// `slack`: loads as last read are up to a renewal old, and a move costs the player a reconnection.
// `self` stands for the asking node with its current load, which counts over what the directory
// last heard from it. Nothing when `nodes` is empty and `self` is empty.
std::optional<NodeRecord> leastLoaded(const std::vector<NodeRecord>& nodes, const NodeRecord& self, int slack = 0);

struct HostPort {
    std::string host;
    std::uint16_t port = 0;
    friend bool operator==(const HostPort&, const HostPort&) = default;
};
// "HOST:PORT" with a host name or IPv4 address and a port of 1 to 65535, or nothing.
std::optional<HostPort> parseHostPort(std::string_view text);

}  // namespace fw::platform
