#pragma once
// ClusterNode: one room server as a node of a cluster sharing a RoomDirectory. It keeps the node's
// entry (address, load, rooms) alive in the directory, reads the other nodes' rooms for the lobby,
// and answers the server's placement questions: a new room goes to the least loaded node, a room
// held elsewhere sends the player there, a room name is claimed before its room exists.
//
// The server runs on its own: when the directory cannot be reached, the node keeps its rooms and
// players, lists only what it last heard of the others, and refuses new rooms (their names cannot
// be claimed) until the directory answers again, when it republishes everything it holds. The
// directory is called from the server's loop: while it is out, only the renewal (once a period)
// tries it, so players' requests never wait on it.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/signal.h"
#include "platform/room/room_directory.h"
#include "platform/room/room_placement.h"
#include "platform/room/room_server_core.h"

namespace fw::platform {

struct ClusterNodeOptions {
    std::string id;
    std::string address;  // HOST:PORT the players' games connect to
    // How long the directory keeps the node's entries without news, and how often the node renews
    // them: a node that stops leaves the others' lists two renewals after its last one (and their
    // next read), and gives up its room names within `ttl`.
    std::chrono::milliseconds ttl{4000};
    std::chrono::milliseconds renewEvery{1000};
};

class ClusterNode final : public RoomPlacement {
public:
    // Becomes `core`'s placement until destroyed.
    ClusterNode(RoomDirectory& directory, ClusterNodeOptions options, RoomServerCore& core);
    ~ClusterNode() override;
    ClusterNode(const ClusterNode&) = delete;
    ClusterNode& operator=(const ClusterNode&) = delete;

    // Renews the node's entries and rereads the others' when a renewal is due (at once the first
    // time), on the caller's clock in milliseconds.
    void tick(std::int64_t nowMillis);
    // Leaves the directory at once, giving back the node's room names (a clean shutdown).
    void leave();

    const ClusterNodeOptions& options() const { return options_; }
    // The other live nodes as last read.
    const std::vector<NodeRecord>& others() const { return others_; }
    // The other live nodes' rooms as last read, in the directory's order.
    const std::vector<RoomInfo>& remoteRooms() const { return remoteInfos_; }
    // Whether the last call to the directory succeeded.
    bool directoryHealthy() const { return healthy_; }

    // --- RoomPlacement ---
    Decision placeNewRoom(const std::string& room, int load) override;
    std::optional<std::string> locate(const std::string& room) override;
    std::optional<std::string> openRoomElsewhere() override;
    void roomClosed(const std::string& room) override;

    ConnectionPoint<LogLevel, const std::string&>& logged() { return logged_; }

private:
    void renew();
    // Drops from the view the nodes the directory no longer lists (their loads as this node counted
    // them are kept for the rest); false when the directory cannot be read.
    bool forgetDepartedNodes();
    // Notes a directory failure once per outage; true when `ok`.
    bool noteHealth(bool ok, const std::string& error);
    const NodeRecord* other(const std::string& id) const;

    Signal<LogLevel, const std::string&> logged_;
    RoomDirectory& directory_;
    ClusterNodeOptions options_;
    RoomServerCore& core_;
    std::int64_t nextRenew_ = -1;
    bool healthy_ = true;
    bool left_ = false;
    std::vector<NodeRecord> others_;
    std::vector<DirectoryRoom> remote_;
    std::vector<RoomInfo> remoteInfos_;
};

}  // namespace fw::platform
