#pragma once
// RoomPlacement: what a room server that is one node of a cluster asks before it creates or looks
// for a room, so that rooms spread over the nodes and no room exists twice. A server without one is
// the whole service by itself. ClusterNode (cluster_node.h) is the implementation; it tells the core
// of the other nodes' rooms through RoomServerCore::remoteRoomsChanged.

#include <optional>
#include <string>
#include <vector>

#include "platform/room/room_client.h"

namespace fw::platform {

class RoomPlacement {
public:
    virtual ~RoomPlacement() = default;

    struct Decision {
        enum class Kind {
            Here,       // the name is claimed for this node: create the room
            Elsewhere,  // another node should hold it: send the player to `address`
            Taken,      // another node holds a room of that name
            Failed,     // the directory could not be asked; `reason` says why
        };
        Kind kind = Kind::Here;
        std::string address;
        std::string reason;
    };
    // A player asks this node for a new room; `load` is this node's load not counting that player.
    virtual Decision placeNewRoom(const std::string& room, int load) = 0;
    // The address of the other node holding `room`, if a live one does.
    virtual std::optional<std::string> locate(const std::string& room) = 0;
    // The address of another node with an open, visible room that has space, if any.
    virtual std::optional<std::string> openRoomElsewhere() = 0;
    // A room of this node closed: its name is free again.
    virtual void roomClosed(const std::string& room) = 0;
};

}  // namespace fw::platform
