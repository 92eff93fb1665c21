/*
 * Gives room tests a tight server configuration and a recorder that turns a client's signals into
 * texts a test can compare. The recorder connects a lambda to each signal as it is built, and the
 * lambdas append to its public vectors, which the test compares, searches by prefix or empties.
 * Remote calls and stream bytes are also kept whole, because their text lines hold only a part of
 * them.
 */
#pragma once
// Test helpers for the room service: a recorder of everything a client reports, as short texts.

#include <string>
#include <vector>

#include "platform/room/room_client.h"
#include "platform/room/room_server_core.h"

namespace fw::platform::testing {

// A server that lets few messages through: 100 rooms, 50 messages a second in bursts of 100, and
// more than 20 drops a second close the connection.
inline RoomServerConfig floodConfig() {
    // The fields not set here keep the defaults of RoomServerConfig.
    RoomServerConfig c;
    c.maxRooms = 100;
    c.messagesPerSecond = 50;
    c.burstMessages = 100;
    c.maxDroppedPerSecond = 20;
    return c;
}

// Records every signal of a client as a line: "joined", "call:SetTrail:1:5", "inst:1001:1:Trex", ...
class RoomRecorder {
public:
    // The lambdas hold `this`, so the recorder has to stay where it was built for as long as it is
    // connected. Signals sent before it exists are not recorded.
    explicit RoomRecorder(RoomClient& c) {
        auto add = [this](std::string s) { events.push_back(std::move(s)); };
        keep(c.connectedToMaster().connect([add] { add("connected"); }));
        keep(c.connectFailed().connect([add](std::string r) { add("connectFailed:" + r); }));
        keep(c.joinedLobby().connect([add] { add("lobby"); }));
        keep(c.roomListUpdated().connect([add] { add("roomList"); }));
        keep(c.joinedRoom().connect([add] { add("joined"); }));
        keep(c.createRoomFailed().connect([add](std::string r) { add("createFailed:" + r); }));
        keep(c.joinRoomFailed().connect([add](std::string r) { add("joinFailed:" + r); }));
        keep(c.joinRandomFailed().connect([add](std::string r) { add("randomFailed:" + r); }));
        keep(c.leftRoom().connect([add] { add("left"); }));
        keep(c.disconnected().connect([add](std::string r) { add("disconnected:" + r); }));
        keep(c.playerEnteredRoom().connect([add](const RoomPlayer& p) { add("entered:" + std::to_string(p.actor)); }));
        keep(c.playerLeftRoom().connect([add](const RoomPlayer& p) { add("playerLeft:" + std::to_string(p.actor)); }));
        keep(c.masterClientSwitched().connect([add](ActorNumber a) { add("master:" + std::to_string(a)); }));
        // One change gives one line, with its properties in the iteration order of `props`, as in
        // "props:2:key=value:key=value".
        keep(c.playerPropertiesChanged().connect([add](ActorNumber a, const PlayerProperties& props) {
            std::string s = "props:" + std::to_string(a);
            for (auto& [k, v] : props) s += ":" + k + "=" + v.toString();
            add(s);
        }));
        keep(c.instantiated().connect([add](const Instantiation& o) {
            add("inst:" + std::to_string(o.view) + ":" + std::to_string(o.owner) + ":" + o.templateName);
        }));
        keep(c.viewDestroyed().connect([add](ViewId v) { add("destroyed:" + std::to_string(v)); }));
        // The line leaves out the arguments, so a test that needs them reads `calls`. take()
        // empties only `events`: indexes into `calls` and `records` count from the recorder's
        // start.
        keep(c.remoteCallReceived().connect([this, add](const RemoteCall& call) {
            calls.push_back(call);
            add("call:" + call.name + ":" + std::to_string(call.sender) + ":" + std::to_string(call.view));
        }));
        keep(c.streamRecordReceived().connect([this, add](ViewId v, const std::vector<std::uint8_t>& bytes) {
            records.push_back(bytes);
            // Only the first byte is shown, with -1 for an empty record: view 1001 with bytes {7,
            // 8} gives "record:1001:7".
            add("record:" + std::to_string(v) + ":" + std::to_string(bytes.empty() ? -1 : bytes[0]));
        }));
        // Kept out of `events`, so that a test comparing the exact list of events does not depend
        // on log texts.
        keep(c.diagnostic().connect([this](LogLevel, const std::string& text) { diagnostics.push_back(text); }));
    }

    // The events since the last take().
    std::vector<std::string> take() { return std::exchange(events, {}); }
    // rfind with position 0 matches only at the start of an event. Events already handed out by
    // take() are no longer seen.
    bool saw(const std::string& prefix) const {
        for (auto& e : events)
            if (e.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // A prefix can match more than it seems to: "entered:1" also counts "entered:12".
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> events;
    std::vector<RemoteCall> calls;
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::string> diagnostics;

private:
    void keep(Connection c) { connections_.push_back(std::move(c)); }
    // Declared after the vectors, so it is destroyed before the vectors the lambdas write into.
    std::vector<Connection> connections_;
};

}  // namespace fw::platform::testing
