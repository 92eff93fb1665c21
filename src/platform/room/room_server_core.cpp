#include "platform/room/room_server_core.h"

#include <algorithm>

#include "platform/room/room_limits.h"

namespace fw::platform {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Texts sent back to clients when an operation is refused.
constexpr const char* kAlreadyInRoom = "Already in a room";
constexpr const char* kRoomExists = "A room with that name already exists";
constexpr const char* kRoomMissing = "Room does not exist";
constexpr const char* kRoomFull = "Room is full";
constexpr const char* kRoomClosed = "Room is closed";
constexpr const char* kNoOpenRoom = "No open room to join";
constexpr const char* kRoomNeedsName = "A room needs a name";
constexpr const char* kBadMaxPlayers = "A room holds 1 to 12 players";
constexpr const char* kTooManyRooms = "The server has no space for another room";
constexpr const char* kTooManyMessages = "Too many messages: the connection was closed";

bool inActorBlock(ViewId view, ActorNumber actor) {
    return actor > 0 && view / kViewsPerActor == actor && view % kViewsPerActor != 0;
}

bool isSceneView(ViewId view) { return view > 0 && view < kViewsPerActor; }

}  // namespace

RoomServerCore::RoomServerCore(RoomServerConfig config, RoomServerOutput& output)
    : config_(std::move(config)), output_(output) {}

ConnectionId RoomServerCore::open() {
    ConnectionId id = nextConnection_++;
    Connection c;
    c.id = id;
    connections_.emplace(id, c);
    log(LogLevel::Info, "connection #" + std::to_string(id) + " opened");
    return id;
}

void RoomServerCore::receive(ConnectionId from, const wire::ClientMessage& message, std::int64_t nowMicros) {
    auto it = connections_.find(from);
    if (it == connections_.end()) return;  // already closed: whatever was in flight is void
    Connection& c = it->second;
    if (!admit(c, nowMicros)) return;
    if (auto fault = wire::checkBounds(message)) {
        log(LogLevel::Warning, std::string("dropped ") + wire::messageName(message) + " from " + who(c) + ": " + *fault);
        return;
    }
    if (!c.greeted && !std::holds_alternative<wire::Hello>(message)) {
        log(LogLevel::Warning, std::string("dropped ") + wire::messageName(message) + " from " + who(c) + ": sent before Hello");
        return;
    }
    std::visit([&](const auto& m) { handle(c, m); }, message);
}

void RoomServerCore::receiveMalformed(ConnectionId from, const std::string& error, std::int64_t nowMicros) {
    auto it = connections_.find(from);
    if (it == connections_.end()) return;
    if (!admit(it->second, nowMicros)) return;
    log(LogLevel::Warning, "dropped a malformed packet from " + who(it->second) + ": " + error);
}

void RoomServerCore::closed(ConnectionId connection, const std::string& reason) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    log(LogLevel::Info, who(it->second) + " disconnected: " + reason);
    if (it->second.room) leaveRoom(it->second);
    connections_.erase(it);
}

void RoomServerCore::drop(ConnectionId id, const std::string& reason) {
    closed(id, reason);
    output_.close(id);
}

void RoomServerCore::flush(std::int64_t nowMicros) {
    // The common case under load: nothing to walk.
    if (!listsWanted_ && (changes_ == changesSent_ || nowMicros < nextChangesAt_)) return;
    if (listsWanted_) {
        listsWanted_ = false;
        std::vector<ConnectionId> joined;
        for (auto& [id, c] : connections_) {
            if (c.inLobby && c.needsRoomList) {
                joined.push_back(id);
                c.listedUpTo = changes_;
            }
            c.needsRoomList = false;
        }
        std::sort(joined.begin(), joined.end());  // a stable order keeps runs reproducible
        if (!joined.empty()) output_.broadcast(joined, roomList());
    }
    if (changes_ != changesSent_ && nowMicros >= nextChangesAt_) sendRoomListChanges(nowMicros);
}

void RoomServerCore::sendRoomListChanges(std::int64_t now) {
    // Members that heard of the same changes so far get the same message: one per group, and in
    // practice every member is in one group.
    std::map<std::uint64_t, std::vector<ConnectionId>> bySeen;
    for (auto& [id, c] : connections_)
        if (c.inLobby && c.listedUpTo < changes_) {
            bySeen[c.listedUpTo].push_back(id);
            c.listedUpTo = changes_;
        }
    for (auto& [seen, members] : bySeen) {
        std::sort(members.begin(), members.end());
        wire::RoomListChanges m;
        for (auto& [at, name] : closedRooms_)
            if (at > seen) m.removed.push_back(name);
        for (auto& r : rooms_)
            if (r->options.visible && r->changedAt > seen) m.rooms.push_back(r->info());
        if (m.removed.size() > room_limits::kMaxRoomsListed || m.rooms.size() > room_limits::kMaxRoomsListed)
            output_.broadcast(members, roomList());  // more changed than one message holds
        else
            output_.broadcast(members, m);
    }
    // Every lobby member has heard of every closed room now; a newcomer gets the whole list.
    closedRooms_.clear();
    changesSent_ = changes_;
    nextChangesAt_ = now + config_.roomListIntervalMicros;
}

void RoomServerCore::roomChanged(Room& room) { room.changedAt = ++changes_; }

// --- rate limit ---------------------------------------------------------------------------------

bool RoomServerCore::admit(Connection& c, std::int64_t now) {
    if (!c.refilled) {
        c.refilled = true;
        c.tokens = config_.burstMessages;
        c.lastRefill = now;
        c.dropWindowStart = now;
    } else if (now > c.lastRefill) {
        double seconds = static_cast<double>(now - c.lastRefill) / kMicrosPerSecond;
        c.tokens = std::min(config_.burstMessages, c.tokens + seconds * config_.messagesPerSecond);
        c.lastRefill = now;
    }
    if (c.tokens >= 1) {
        c.tokens -= 1;
        return true;
    }
    if (now - c.dropWindowStart >= kMicrosPerSecond) {
        c.dropWindowStart = now;
        c.dropsInWindow = 0;
    }
    if (c.dropsInWindow == 0) log(LogLevel::Warning, "rate limit: dropping messages from " + who(c));
    if (++c.dropsInWindow > config_.maxDroppedPerSecond) {
        log(LogLevel::Warning, "rate limit: closing " + who(c));
        ConnectionId id = c.id;
        output_.send(id, wire::Closed{kTooManyMessages});
        drop(id, "rate limit");
    }
    return false;
}

// --- connection and lobby -----------------------------------------------------------------------

void RoomServerCore::handle(Connection& c, const wire::Hello& m) {
    if (c.greeted) {
        log(LogLevel::Warning, "dropped a second Hello from " + who(c));
        return;
    }
    if (m.versionText != config_.versionText) {
        log(LogLevel::Info, "refused " + who(c) + ": version '" + m.versionText + "'");
        ConnectionId id = c.id;
        output_.send(id, wire::Refused{"Version '" + m.versionText + "' differs from the server's '" +
                                       config_.versionText + "'"});
        drop(id, "refused");
        return;
    }
    c.greeted = true;
    c.autoJoinLobby = m.autoJoinLobby;
    c.networkName = m.networkName;
    log(LogLevel::Info, who(c) + " connected");
    output_.send(c.id, wire::Welcome{});
    if (c.autoJoinLobby) joinLobby(c);
}

void RoomServerCore::handle(Connection& c, const wire::JoinLobby&) {
    if (c.room) {
        log(LogLevel::Warning, "dropped JoinLobby from " + who(c) + ": in a room");
        return;
    }
    joinLobby(c);
}

void RoomServerCore::joinLobby(Connection& c) {
    c.inLobby = true;
    c.needsRoomList = true;  // sent by flush(), after every change of this batch
    listsWanted_ = true;
    output_.send(c.id, wire::LobbyJoined{});
}

wire::RoomList RoomServerCore::roomList() const {
    wire::RoomList list;
    for (auto& r : rooms_) {
        if (!r->options.visible) continue;
        if (list.rooms.size() == room_limits::kMaxRoomsListed) break;
        list.rooms.push_back(r->info());
    }
    return list;
}

// --- rooms --------------------------------------------------------------------------------------

void RoomServerCore::failOperation(Connection& c, wire::Operation op, const std::string& reason) {
    output_.send(c.id, wire::OperationFailed{op, reason});
}

void RoomServerCore::handle(Connection& c, const wire::CreateRoom& m) {
    using wire::Operation;
    if (c.room) return failOperation(c, Operation::Create, kAlreadyInRoom);
    if (m.room.empty()) return failOperation(c, Operation::Create, kRoomNeedsName);
    if (m.options.maxPlayers < 1 || m.options.maxPlayers > kMaxPlayersPerRoom)
        return failOperation(c, Operation::Create, kBadMaxPlayers);
    if (findRoom(m.room)) return failOperation(c, Operation::Create, kRoomExists);
    if (rooms_.size() >= config_.maxRooms) return failOperation(c, Operation::Create, kTooManyRooms);
    auto room = std::make_unique<Room>();
    room->name = m.room;
    room->options = m.options;
    Room& r = *room;
    rooms_.push_back(std::move(room));
    log(LogLevel::Info, "room '" + r.name + "' created by " + who(c));
    enterRoom(c, r, m.networkName, m.properties);
}

void RoomServerCore::handle(Connection& c, const wire::JoinRoom& m) {
    using wire::Operation;
    if (c.room) return failOperation(c, Operation::Join, kAlreadyInRoom);
    Room* room = findRoom(m.room);
    if (!room) return failOperation(c, Operation::Join, kRoomMissing);
    if (!room->options.open) return failOperation(c, Operation::Join, kRoomClosed);
    if (static_cast<int>(room->players.size()) >= room->options.maxPlayers)
        return failOperation(c, Operation::Join, kRoomFull);
    enterRoom(c, *room, m.networkName, m.properties);
}

void RoomServerCore::handle(Connection& c, const wire::JoinRandomRoom& m) {
    using wire::Operation;
    if (c.room) return failOperation(c, Operation::JoinRandom, kAlreadyInRoom);
    // The oldest room with a free place: players gather instead of spreading over many rooms.
    for (auto& r : rooms_) {
        if (r->options.open && r->options.visible && static_cast<int>(r->players.size()) < r->options.maxPlayers) {
            enterRoom(c, *r, m.networkName, m.properties);
            return;
        }
    }
    failOperation(c, Operation::JoinRandom, kNoOpenRoom);
}

void RoomServerCore::enterRoom(Connection& c, Room& room, const std::string& networkName,
                               const PlayerProperties& props) {
    std::vector<ConnectionId> others = othersIn(room, c.id);
    Player p;
    p.connection = c.id;
    p.info = {room.nextActor++, networkName, props};
    c.room = &room;
    c.actor = p.info.actor;
    c.inLobby = false;
    c.networkName = networkName;
    room.players.push_back(p);
    if (room.master == kNoActor) room.master = p.info.actor;

    wire::RoomJoined joined;
    joined.room = room.name;
    joined.actor = p.info.actor;
    joined.master = room.master;
    for (auto& q : room.players) joined.players.push_back(q.info);
    for (auto& v : room.views) joined.views.push_back({v.object, v.record});
    output_.send(c.id, joined);
    output_.broadcast(others, wire::PlayerEntered{p.info});
    roomChanged(room);
    log(LogLevel::Info, who(c) + " joined room '" + room.name + "'");
}

void RoomServerCore::handle(Connection& c, const wire::LeaveRoom&) {
    if (!c.room) {
        log(LogLevel::Warning, "dropped LeaveRoom from " + who(c) + ": not in a room");
        return;
    }
    leaveRoom(c);
    output_.send(c.id, wire::RoomLeft{});
    if (c.autoJoinLobby) joinLobby(c);
}

void RoomServerCore::leaveRoom(Connection& c) {
    Room& room = *c.room;
    ActorNumber actor = c.actor;
    log(LogLevel::Info, who(c) + " left room '" + room.name + "'");
    std::erase_if(room.players, [&](const Player& p) { return p.connection == c.id; });
    c.room = nullptr;
    c.actor = kNoActor;
    roomChanged(room);

    if (room.players.empty()) {
        log(LogLevel::Info, "room '" + room.name + "' closed: empty");
        if (room.options.visible) closedRooms_.emplace_back(++changes_, room.name);
        std::erase_if(rooms_, [&](const std::unique_ptr<Room>& r) { return r.get() == &room; });
        return;
    }
    std::vector<ConnectionId> others = othersIn(room, 0);
    // The leaver's objects go first, so that when peers hear of the departure its avatar is gone.
    std::vector<ViewId> gone;
    for (auto& v : room.views)
        if (v.object.owner == actor) gone.push_back(v.object.view);
    std::erase_if(room.views, [&](const View& v) { return v.object.owner == actor; });
    for (ViewId v : gone) output_.broadcast(others, wire::Destroyed{v});
    output_.broadcast(others, wire::PlayerLeft{actor});
    if (room.master == actor) {
        room.master = room.players.front().info.actor;
        output_.broadcast(others, wire::MasterSwitched{room.master});
    }
}

// --- properties, objects, calls, stream -----------------------------------------------------------

void RoomServerCore::handle(Connection& c, const wire::SetProperties& m) {
    if (!c.room) {
        log(LogLevel::Warning, "dropped SetProperties from " + who(c) + ": not in a room");
        return;
    }
    if (m.actor != c.actor) {
        log(LogLevel::Warning, "refused SetProperties from " + who(c) + ": it may not write the properties of actor " +
                                   std::to_string(m.actor));
        return;
    }
    Player* p = findPlayer(*c.room, c.actor);
    if (!p) return;
    PlayerProperties merged = p->info.properties;
    for (auto& [k, v] : m.properties) merged[k] = v;
    if (merged.size() > room_limits::kMaxProperties) {
        log(LogLevel::Warning, "refused SetProperties from " + who(c) + ": too many properties");
        return;
    }
    p->info.properties = std::move(merged);
    output_.broadcast(othersIn(*c.room, 0), wire::PropertiesChanged{c.actor, m.properties});
}

void RoomServerCore::handle(Connection& c, const wire::Instantiate& m) {
    if (!c.room) {
        log(LogLevel::Warning, "dropped Instantiate from " + who(c) + ": not in a room");
        return;
    }
    ViewId view = m.object.view;
    auto refuse = [&](const std::string& why) {
        log(LogLevel::Warning, "refused Instantiate of view " + std::to_string(view) + " from " + who(c) + ": " + why);
    };
    if (!inActorBlock(view, c.actor)) return refuse("outside its block of view ids");
    if (findView(*c.room, view)) return refuse("the view exists");
    if (m.object.templateName.empty()) return refuse("no template name");
    auto owned = std::count_if(c.room->views.begin(), c.room->views.end(),
                               [&](const View& v) { return v.object.owner == c.actor; });
    if (static_cast<std::size_t>(owned) >= room_limits::kMaxViewsPerActor) return refuse("too many objects");
    View v;
    v.object = m.object;
    v.object.owner = c.actor;
    c.room->views.push_back(v);
    output_.broadcast(othersIn(*c.room, c.id), wire::Instantiated{v.object});
}

void RoomServerCore::handle(Connection& c, const wire::Destroy& m) {
    if (!c.room) {
        log(LogLevel::Warning, "dropped Destroy from " + who(c) + ": not in a room");
        return;
    }
    View* v = findView(*c.room, m.view);
    if (!v || v->object.owner != c.actor) {
        log(LogLevel::Warning, "refused Destroy of view " + std::to_string(m.view) + " from " + who(c) + ": not its owner");
        return;
    }
    std::erase_if(c.room->views, [&](const View& x) { return x.object.view == m.view; });
    output_.broadcast(othersIn(*c.room, c.id), wire::Destroyed{m.view});
}

void RoomServerCore::handle(Connection& c, const wire::Call& m) {
    if (!c.room) {
        log(LogLevel::Warning, "dropped call '" + m.name + "' from " + who(c) + ": not in a room");
        return;
    }
    if (m.name.empty()) {
        log(LogLevel::Warning, "dropped a call without a name from " + who(c));
        return;
    }
    Room& room = *c.room;
    wire::CallDelivered delivered{RemoteCall{m.name, m.args, c.actor, m.view}};
    switch (m.target.kind) {
        case CallTarget::Kind::All:
            output_.broadcast(othersIn(room, c.id), delivered);
            return;
        case CallTarget::Kind::Actor: {
            Player* p = findPlayer(room, m.target.id);
            if (!p) {
                log(LogLevel::Info, "dropped call '" + m.name + "' from " + who(c) + ": no actor " + std::to_string(m.target.id));
                return;
            }
            output_.send(p->connection, delivered);
            return;
        }
        case CallTarget::Kind::ViewOwner: {
            ActorNumber owner = kNoActor;
            if (isSceneView(m.target.id)) {
                owner = room.master;  // the room's own objects answer through its master client
            } else if (View* v = findView(room, m.target.id)) {
                owner = v->object.owner;
            }
            Player* p = owner != kNoActor ? findPlayer(room, owner) : nullptr;
            if (!p) {
                log(LogLevel::Info, "dropped call '" + m.name + "' from " + who(c) + ": no view " + std::to_string(m.target.id));
                return;
            }
            output_.send(p->connection, delivered);
            return;
        }
    }
}

void RoomServerCore::handle(Connection& c, const wire::Stream& m) {
    if (!c.room) return;  // records still in flight after leaving a room are void
    wire::StreamDelivered out;
    for (auto& r : m.records) {
        View* v = findView(*c.room, r.view);
        if (!v || v->object.owner != c.actor) {
            log(LogLevel::Warning, "refused a state record for view " + std::to_string(r.view) + " from " + who(c) +
                                       ": not its owner");
            continue;
        }
        if (r.bytes.empty()) continue;
        v->record = r.bytes;
        out.records.push_back(r);
    }
    if (out.records.empty()) return;
    std::vector<ConnectionId> others = othersIn(*c.room, c.id);
    if (!others.empty()) output_.broadcast(others, out);
}

void RoomServerCore::handle(Connection& c, const wire::Ping& m) { output_.send(c.id, wire::Pong{m.stamp}); }

void RoomServerCore::handle(Connection& c, const wire::Bye&) { drop(c.id, "said goodbye"); }

// --- lookups ------------------------------------------------------------------------------------

RoomServerCore::Room* RoomServerCore::findRoom(const std::string& name) {
    for (auto& r : rooms_)
        if (r->name == name) return r.get();
    return nullptr;
}

RoomServerCore::Player* RoomServerCore::findPlayer(Room& room, ActorNumber actor) {
    for (auto& p : room.players)
        if (p.info.actor == actor) return &p;
    return nullptr;
}

RoomServerCore::View* RoomServerCore::findView(Room& room, ViewId view) {
    for (auto& v : room.views)
        if (v.object.view == view) return &v;
    return nullptr;
}

std::vector<ConnectionId> RoomServerCore::othersIn(const Room& room, ConnectionId except) const {
    std::vector<ConnectionId> out;
    out.reserve(room.players.size());
    for (auto& p : room.players)
        if (p.connection != except) out.push_back(p.connection);
    return out;
}

std::string RoomServerCore::who(const Connection& c) const {
    std::string s = "#" + std::to_string(c.id);
    if (!c.networkName.empty()) s += " '" + c.networkName + "'";
    if (c.actor != kNoActor) s += " (actor " + std::to_string(c.actor) + ")";
    return s;
}

std::vector<RoomInfo> RoomServerCore::rooms() const {
    std::vector<RoomInfo> out;
    for (auto& r : rooms_)
        out.push_back(r->info());
    return out;
}

std::optional<int> RoomServerCore::playersIn(const std::string& room) const {
    for (auto& r : rooms_)
        if (r->name == room) return static_cast<int>(r->players.size());
    return std::nullopt;
}

}  // namespace fw::platform
