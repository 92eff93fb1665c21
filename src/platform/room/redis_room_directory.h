#pragma once
// RedisRoomDirectory: the cluster's directory in a Redis server. Keys, all under "fernwild:":
//   node:<id>   the node's address, load, rooms and lease (JSON), expiring with the node's
//               time-to-live; its age is what the lease gave it less what Redis says is left
//   nodes       the set of node ids that have published, pruned of those whose entry expired
//   room:<name> the id of the node holding the room name, expiring unless renewed
// Room names come from players: they travel as separate command arguments, never spliced into a
// command or a script. Calls block for at most the timeout; a lost connection is retried on the next
// call, so a Redis restart costs the nodes only the calls made while it was down.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/room/room_directory.h"

struct redisContext;

namespace fw::platform {

// "redis://HOST:PORT", or nothing.
std::optional<HostPort> parseRedisUrl(std::string_view url);

class RedisRoomDirectory final : public RoomDirectory {
public:
    // Connects at once; an unreachable server is an error.
    static Result<std::unique_ptr<RedisRoomDirectory>> connect(HostPort server,
                                                               std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    ~RedisRoomDirectory() override;
    RedisRoomDirectory(const RedisRoomDirectory&) = delete;
    RedisRoomDirectory& operator=(const RedisRoomDirectory&) = delete;

    Result<void> publish(const NodeRecord& node, const std::vector<RoomInfo>& rooms, Lease lease) override;
    Result<void> withdraw(const std::string& node) override;
    Result<std::vector<NodeRecord>> nodes() override;
    Result<std::vector<DirectoryRoom>> rooms() override;
    Result<bool> claim(const std::string& room, const std::string& node, std::chrono::milliseconds ttl) override;
    // One round trip for all the names, so that a node with many rooms renews them without holding
    // its service loop for a round trip each.
    Result<std::vector<bool>> claimAll(const std::vector<std::string>& rooms, const std::string& node,
                                       std::chrono::milliseconds ttl) override;
    Result<void> release(const std::string& room, const std::string& node) override;
    Result<std::optional<std::string>> holder(const std::string& room) override;

private:
    struct Reply;
    RedisRoomDirectory(HostPort server, std::chrono::milliseconds timeout);
    Result<void> reconnect();
    Result<Reply> run(std::initializer_list<std::string_view> args);
    struct Entry {
        NodeRecord node;
        std::vector<RoomInfo> rooms;
    };
    Result<std::vector<Entry>> entries();

    HostPort server_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
};

}  // namespace fw::platform
