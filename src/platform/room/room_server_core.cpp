/*
 * Runs the room service apart from any transport: messages and times come in through calls,
 * replies leave through RoomServerOutput. A message passes the rate limit, the bounds and the
 * Hello check in receive(), then reaches the handle() overload for its type, which changes the
 * connection, its room or the lobby. Room list news is only numbered through changes_ at that
 * point; flush() sends it later, grouped. tick() closes connections that overstay a deadline.
 * Closing a connection destroys its Connection object, so code that may have closed one must not
 * touch it again.
 */
#include "platform/room/room_server_core.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include <sodium.h>

#include "platform/engine/control_text.h"
#include "platform/room/room_codec.h"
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
// The range is written out by hand while the check reads kMaxPlayersPerRoom, so the two have to
// change together.
constexpr const char* kBadMaxPlayers = "A room holds 1 to 12 players";
constexpr const char* kTooManyRooms = "The server has no space for another room";
constexpr const char* kDirectoryDown = "The room service cannot place rooms right now";
constexpr const char* kTooManyMessages = "Too many messages: the connection was closed";
constexpr const char* kNameTaken = "A player with that name is already in the room";
constexpr const char* kBadNetworkName = "A network name may not hold control characters";
constexpr const char* kBadRoomName = "A room name may not hold control characters";
constexpr const char* kTooManyRoomsFromAddress = "Too many rooms from one address";
constexpr const char* kPropertiesTooLarge = "The player's properties are too large";
constexpr const char* kSessionReplaced = "The player connected again: this connection was closed";
constexpr const char* kNoHello = "No Hello in time: the connection was closed";
constexpr const char* kIdleInLobby = "Idle outside a room for too long: the connection was closed";

// How often tick() looks over every connection.
constexpr std::int64_t kSweepMicros = 100'000;

// The encoded size of a value, as the codec writes it (its type byte included).
std::size_t valueBytes(const Value& v) {
    // Must follow the codec's format, since the property budgets are counted with it. A text "abc"
    // takes 1 + 2 + 3 = 6 bytes; a text array of "ab" and "c" takes 3 + (2 + 2) + (2 + 1) = 10.
    switch (v.type()) {
        case ValueType::Int:
        case ValueType::Float: return 1 + 4;
        case ValueType::Bool: return 1 + 1;
        case ValueType::Text: return 1 + 2 + v.as<std::string>().size();
        case ValueType::Vector: return 1 + 12;
        case ValueType::Quaternion: return 1 + 16;
        case ValueType::IntArray: return 1 + 2 + 4 * v.as<std::vector<std::int32_t>>().size();
        case ValueType::TextArray: {
            std::size_t n = 1 + 2;
            for (auto& t : v.as<std::vector<std::string>>()) n += 2 + t.size();
            return n;
        }
    }
    return 0;
}

// Starts with 2 bytes for the set as a whole, then adds 2 bytes per key on top of key and value.
// The budget checks subtract the leading 2 so that they compare entries only.
std::size_t propertiesBytes(const PlayerProperties& props) {
    std::size_t n = 2;
    for (auto& [k, v] : props) n += 2 + k.size() + valueBytes(v);
    return n;
}

// Counts the fixed fields of a view plus its two variable parts: a 10-byte template name and a
// 50-byte record give 4 + 4 + 2 + 10 + 12 + 16 + 2 + 50 = 100.
std::size_t snapshotBytes(const wire::ViewSnapshot& v) {
    return 4 + 4 + 2 + v.object.templateName.size() + 12 + 16 + 2 + v.record.size();
}

// Each actor owns the ids between two multiples of kViewsPerActor, the multiple itself excluded.
// Were the constant 1000, actor 3 would have 3001 to 3999; 3000 and 4000 would both be refused.
bool inActorBlock(ViewId view, ActorNumber actor) {
    return actor > 0 && view / kViewsPerActor == actor && view % kViewsPerActor != 0;
}

// The ids below actor 1's block belong to the room itself. inActorBlock() demands an actor above
// 0, so no player can instantiate a view in this range.
bool isSceneView(ViewId view) { return view > 0 && view < kViewsPerActor; }

}  // namespace

// sodium_init() gives 0 on success, 1 when the library was already initialised and a negative
// value on failure, so a second core in the same process also counts as ready.
RoomServerCore::RoomServerCore(RoomServerConfig config, RoomServerOutput& output)
    : config_(std::move(config)), output_(output) {
    // Without a random source there are no session proofs: a lost player then waits until its old
    // connection is dropped as silent, as before.
    randomReady_ = sodium_init() >= 0;
}

// Returns the id the transport must use from now on, or nothing when the address is at its limit.
// An empty address is not counted at all. The tally taken here is given back by closed(), so each
// opened connection has to end there exactly once.
std::optional<ConnectionId> RoomServerCore::open(const std::string& address, std::int64_t nowMicros) {
    // The clock only moves forward: a caller with an older time leaves now_ as it was, which keeps
    // the differences taken from it from shrinking.
    now_ = std::max(now_, nowMicros);
    if (!address.empty()) {
        std::size_t& open = connectionsFrom_[address];
        if (open >= config_.maxConnectionsPerAddress) {
            // Written at the 1st, 2nd, 4th, 8th ... refusal, so a flood of attempts costs a few lines.
            std::uint64_t refused = ++refusedFrom_[address];
            if (std::has_single_bit(refused))
                log(LogLevel::Warning, "refused a connection from " + address + ": " + std::to_string(open) +
                                           " open from there (" + std::to_string(refused) + " refused)");
            return std::nullopt;
        }
        ++open;
    }
    ConnectionId id = nextConnection_++;
    Connection c;
    c.id = id;
    c.address = address;
    c.openedAt = now_;
    c.lastRequest = now_;
    c.logWindowStart = now_;
    auto& added = connections_.emplace(id, c).first->second;
    log(added, LogLevel::Info, "connection #" + std::to_string(id) + " opened");
    return id;
}

void RoomServerCore::receive(ConnectionId from, const wire::ClientMessage& message, std::int64_t nowMicros) {
    auto it = connections_.find(from);
    if (it == connections_.end()) return;  // already closed: whatever was in flight is void
    now_ = std::max(now_, nowMicros);
    Connection& c = it->second;
    // The limit comes before the other checks, so messages that are then dropped also cost a
    // token. On false the connection may already be closed and c gone; returning at once is
    // required.
    if (!admit(c, nowMicros)) return;
    if (auto fault = wire::checkBounds(message)) {
        log(c, LogLevel::Warning, std::string("dropped ") + wire::messageName(message) + " from " + who(c) + ": " + *fault);
        return;
    }
    if (!c.greeted && !std::holds_alternative<wire::Hello>(message)) {
        log(c, LogLevel::Warning, std::string("dropped ") + wire::messageName(message) + " from " + who(c) + ": sent before Hello");
        return;
    }
    // A ping shows that the connection lives, not that anyone uses it: a client that only pings in
    // the lobby still reaches the idle deadline in tick(). Messages dropped above do not count as
    // requests either.
    if (!std::holds_alternative<wire::Ping>(message)) c.lastRequest = now_;
    // Some handlers, such as those for Hello and Bye, can destroy c, so nothing may use it after
    // this call.
    std::visit([&](const auto& m) { handle(c, m); }, message);
}

void RoomServerCore::receiveMalformed(ConnectionId from, const std::string& error, std::int64_t nowMicros) {
    auto it = connections_.find(from);
    if (it == connections_.end()) return;
    now_ = std::max(now_, nowMicros);
    // A packet that could not be decoded costs one token like a proper message, so a stream of
    // them runs into the same limit and closes the connection.
    if (!admit(it->second, nowMicros)) return;
    log(it->second, LogLevel::Warning, "dropped a malformed packet from " + who(it->second) + ": " + error);
}

// Removes every trace of a connection: its place in a room, its session proof and its share of the
// address tally. An unknown id is ignored, so a repeated report of the same end does no harm. It
// sends nothing to the connection itself; closeWith() does that first where a reason is due.
void RoomServerCore::closed(ConnectionId connection, const std::string& reason) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    // Done first, because the number of lines held back is stored in the connection and would be
    // lost with it.
    flushHeldLines(c);
    log(LogLevel::Info, who(c) + " disconnected: " + reason);
    if (c.room) leaveRoom(c);
    if (!c.sessionProof.empty()) sodium_memzero(c.sessionProof.data(), c.sessionProof.size());
    if (!c.address.empty()) {
        // The last connection from an address also clears its refusal count, so the next time the
        // limit is hit the log starts again with the 1st refusal.
        auto from = connectionsFrom_.find(c.address);
        if (from != connectionsFrom_.end() && --from->second == 0) {
            connectionsFrom_.erase(from);
            refusedFrom_.erase(c.address);
        }
    }
    connections_.erase(it);
}

void RoomServerCore::closeWith(Connection& c, const std::string& reason, const std::string& why) {
    // The id is copied because drop() destroys c. The Closed message has to go out before that,
    // while the output still has the connection open.
    ConnectionId id = c.id;
    output_.send(id, wire::Closed{reason});
    drop(id, why);
}

void RoomServerCore::tick(std::int64_t nowMicros) {
    now_ = std::max(now_, nowMicros);
    // Sweeps run at most every 100 ms, so a deadline is noticed up to that much late, plus the
    // time until the next tick().
    if (now_ - lastSweep_ < kSweepMicros) return;
    lastSweep_ = now_;
    // Collected first and closed afterwards: closeWith() erases from connections_, which must not
    // happen while the loop walks it.
    std::vector<std::pair<ConnectionId, bool>> expired;  // (connection, before Hello)
    for (auto& [id, c] : connections_) {
        if (c.logLinesHeld > 0 && now_ - c.logWindowStart >= kLogWindowMicros) flushHeldLines(c);
        if (!c.greeted && now_ - c.openedAt >= config_.helloDeadlineMicros) expired.emplace_back(id, true);
        else if (c.greeted && !c.room && now_ - c.lastRequest >= config_.lobbyIdleMicros) expired.emplace_back(id, false);
    }
    std::sort(expired.begin(), expired.end());  // a stable order keeps runs reproducible
    for (auto [id, beforeHello] : expired) {
        auto it = connections_.find(id);
        if (it == connections_.end()) continue;
        closeWith(it->second, beforeHello ? kNoHello : kIdleInLobby, beforeHello ? "no Hello in time" : "idle outside a room");
    }
}

// Drops players whose connection the output no longer hears from, so their names and places are
// free before a create or join is judged. Only connections in a room are looked at. The callers
// check that their own connection is in no room first, so it cannot be dropped here and their
// reference stays valid. No Closed message is sent, unlike in closeWith().
void RoomServerCore::dropGhosts() {
    std::vector<ConnectionId> ghosts;
    for (auto& [id, c] : connections_)
        if (c.room && !output_.stillThere(id)) ghosts.push_back(id);
    std::sort(ghosts.begin(), ghosts.end());
    for (ConnectionId id : ghosts) {
        log(LogLevel::Info, who(connections_.at(id)) + " is no longer heard from: dropped");
        drop(id, "no longer heard from");
    }
}

void RoomServerCore::drop(ConnectionId id, const std::string& reason) {
    // The core forgets the connection before the output closes it, so a closed() call for this id
    // arriving afterwards finds nothing and returns.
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
            // Cleared even for a connection that is no longer in the lobby: one that joined the
            // lobby and then entered a room before this flush gets no list.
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
            // A member that has heard up to change 5 gets a room closed at 6 under removed and one
            // changed at 7 under rooms. Marking it here is right because its group's message is
            // sent before the function returns.
            bySeen[c.listedUpTo].push_back(id);
            c.listedUpTo = changes_;
        }
    // Only needed to hide another node's room behind a visible one of the same name here; computed
    // once, as no room changes while the groups are served.
    const std::unordered_set<std::string> here = listedHere();
    for (auto& [seen, members] : bySeen) {
        std::sort(members.begin(), members.end());
        wire::RoomListChanges m;
        for (auto& [at, name] : closedRooms_)
            if (at > seen) m.removed.push_back(name);
        for (auto& r : rooms_)
            if (r->options.visible && r->changedAt > seen) m.rooms.push_back(r->info());
        for (auto& r : remoteRooms_)
            if (r.info.visible && r.changedAt > seen && !here.contains(r.info.name)) m.rooms.push_back(r.info);
        // Either half over 1024 entries would break the limit for one message, so the group gets
        // the list from roomList() instead, which stops at that number.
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

// Every piece of room list news takes the next number from the same counter, so "newer than what
// this member heard" is a plain comparison. A room entered or left needs this call, or the lobby
// never hears of it.
void RoomServerCore::roomChanged(Room& room) { room.changedAt = ++changes_; }

std::unordered_set<std::string> RoomServerCore::listedHere() const {
    std::unordered_set<std::string> names;
    if (remoteRooms_.empty()) return names;  // nothing to tell apart: a single server
    for (auto& r : rooms_)
        if (r->options.visible) names.insert(r->name);
    return names;
}

// --- the other nodes' rooms ---------------------------------------------------------------------
//
// They are listed after this node's own and change the lobby's list the way its own rooms do: a
// lobby member hears of them in the same coalesced RoomListChanges. A name is held by one node at a
// time; should a room of this node and one of another share a name for a moment (the directory
// lost its claims), the lobby lists the one here, which is the one a join here reaches.

void RoomServerCore::setPlacement(RoomPlacement* placement) {
    placement_ = placement;
    if (placement_ || remoteRooms_.empty()) return;
    // Without a placement nobody would report on the other nodes' rooms any more. Taking them out
    // through remoteRoomsChanged() rather than clearing the list lets lobby members hear that they
    // are gone.
    std::vector<std::string> gone;
    for (auto& r : remoteRooms_) gone.push_back(r.info.name);
    remoteRoomsChanged({}, gone);
}

// Removals are applied before changes, so a name in both lists ends up present, at the end of the
// list. A removal is announced only if the lobby could see the room: it was visible and no visible
// room here covers its name. Unknown names among the removed are skipped.
void RoomServerCore::remoteRoomsChanged(const std::vector<RoomInfo>& changed, const std::vector<std::string>& removed) {
    auto find = [this](const std::string& name) {
        return std::find_if(remoteRooms_.begin(), remoteRooms_.end(),
                            [&](const RemoteRoom& r) { return r.info.name == name; });
    };
    auto listedLocally = [this](const std::string& name) {
        const Room* r = findRoom(name);
        return r && r->options.visible;
    };
    for (auto& name : removed) {
        auto it = find(name);
        if (it == remoteRooms_.end()) continue;
        const bool wasListed = it->info.visible;
        remoteRooms_.erase(it);
        if (wasListed && !listedLocally(name)) closedRooms_.emplace_back(++changes_, name);
    }
    for (auto& info : changed) {
        auto it = find(info.name);
        const bool wasListed = it != remoteRooms_.end() && it->info.visible;
        // A new room starts with change number 0 and, if visible, gets a real one just below. An
        // invisible room keeps its old number and is never announced.
        if (it == remoteRooms_.end()) it = remoteRooms_.insert(remoteRooms_.end(), RemoteRoom{info, 0});
        else it->info = info;
        // The number is raised even while a local room covers the name; the senders leave the room
        // out then, and localRoomClosed() raises it again once the cover is gone.
        if (info.visible) it->changedAt = ++changes_;
        else if (wasListed && !listedLocally(info.name)) closedRooms_.emplace_back(++changes_, info.name);
    }
}

// Order matters: with the closure numbered 8 the other node's room gets 9, and a member that heard
// up to 7 finds the name under removed and again under rooms. As removals are applied first, it
// ends up with the other node's room.
void RoomServerCore::localRoomClosed(const std::string& name) {
    closedRooms_.emplace_back(++changes_, name);
    // Another node's room of that name was hidden behind this one: it is listed again.
    for (auto& r : remoteRooms_)
        if (r.info.name == name && r.info.visible) r.changedAt = ++changes_;
}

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
    return countDrop(c, now, "messages");
}

// Counts drops in windows of one second, shared by the message and byte limits. The first drop of
// a window is logged, the rest stay silent. With maxDroppedPerSecond at 100, the 101st drop in one
// window closes the connection and destroys c. The result is false in every case, so admit() can
// hand it on directly.
bool RoomServerCore::countDrop(Connection& c, std::int64_t now, const char* what) {
    if (now - c.dropWindowStart >= kMicrosPerSecond) {
        c.dropWindowStart = now;
        c.dropsInWindow = 0;
    }
    if (c.dropsInWindow == 0) log(c, LogLevel::Warning, std::string("rate limit: dropping ") + what + " from " + who(c));
    if (++c.dropsInWindow > config_.maxDroppedPerSecond) {
        log(c, LogLevel::Warning, "rate limit: closing " + who(c));
        closeWith(c, kTooManyMessages, "rate limit");
    }
    return false;
}

// A second bucket, for bytes, independent of the message one. A packet that exactly uses up the
// tokens passes; one larger than burstBytes can never pass, however long the connection was quiet.
// An unknown connection gets false, as it does after being closed below.
bool RoomServerCore::admitBytes(ConnectionId from, std::size_t bytes, std::int64_t now) {
    auto it = connections_.find(from);
    if (it == connections_.end()) return false;
    now_ = std::max(now_, now);
    Connection& c = it->second;
    if (!c.byteRefilled) {
        c.byteRefilled = true;
        c.byteTokens = config_.burstBytes;
        c.lastByteRefill = now;
    } else if (now > c.lastByteRefill) {
        double seconds = static_cast<double>(now - c.lastByteRefill) / kMicrosPerSecond;
        c.byteTokens = std::min(config_.burstBytes, c.byteTokens + seconds * config_.bytesPerSecond);
        c.lastByteRefill = now;
    }
    if (c.byteTokens >= static_cast<double>(bytes)) {
        c.byteTokens -= static_cast<double>(bytes);
        return true;
    }
    countDrop(c, now, "bytes");
    return false;
}

// --- connection and lobby -----------------------------------------------------------------------

void RoomServerCore::handle(Connection& c, const wire::Hello& m) {
    if (c.greeted) {
        log(c, LogLevel::Warning, "dropped a second Hello from " + who(c));
        return;
    }
    if (hasControlCharacters(m.networkName)) {
        log(c, LogLevel::Warning, "refused " + who(c) + ": network name '" + m.networkName + "'");
        // Copied because drop() destroys c, while the refusal has to be sent first. The version
        // check below follows the same order.
        ConnectionId id = c.id;
        output_.send(id, wire::Refused{kBadNetworkName});
        drop(id, "refused");
        return;
    }
    if (m.versionText != config_.versionText) {
        log(c, LogLevel::Info, "refused " + who(c) + ": version '" + m.versionText + "'");
        ConnectionId id = c.id;
        output_.send(id, wire::Refused{"Version '" + m.versionText + "' differs from the server's '" +
                                       config_.versionText + "'"});
        drop(id, "refused");
        return;
    }
    c.greeted = true;
    c.autoJoinLobby = m.autoJoinLobby;
    c.networkName = m.networkName;
    // The old session ends before this one gets its own proof and before the Welcome, so its name
    // and place are free by the time the client asks for its room again.
    if (!m.sessionProof.empty()) endReplacedSession(c, m.sessionProof);
    if (randomReady_) {
        // A fresh proof for each session. When the random source is not ready the proof stays
        // empty, Welcome carries none, and endReplacedSession() can never match this connection.
        c.sessionProof.assign(room_limits::kSessionProofBytes, 0);
        randombytes_buf(c.sessionProof.data(), c.sessionProof.size());
    }
    log(c, LogLevel::Info, who(c) + " connected");
    output_.send(c.id, wire::Welcome{c.sessionProof});
    if (c.autoJoinLobby) joinLobby(c);
}

// A client whose connection was lost comes back before the server has noticed the old one went
// silent: the old session holds the player's name in its room, and would keep the player out until
// it timed out. The proof from the old Welcome shows the newcomer is that same client, so the old
// session ends now and its place is free. Only the proof counts, never the name, and it is compared
// without leaking through timing how much of it was right.
void RoomServerCore::endReplacedSession(Connection& c, const std::vector<std::uint8_t>& proof) {
    if (proof.size() != room_limits::kSessionProofBytes) return;
    // Stands for "none found", which relies on no connection having the id 0. The loop goes
    // through all connections without stopping at a match.
    ConnectionId old = 0;
    for (auto& [id, other] : connections_)
        if (id != c.id && other.sessionProof.size() == proof.size() &&
            sodium_memcmp(other.sessionProof.data(), proof.data(), proof.size()) == 0)
            old = id;
    if (old == 0) return;
    Connection& previous = connections_.at(old);
    log(c, LogLevel::Info, who(c) + " takes the place of " + who(previous) + ", which it was before its connection was lost");
    closeWith(previous, kSessionReplaced, "replaced by the same player connecting again");
}

void RoomServerCore::handle(Connection& c, const wire::JoinLobby&) {
    if (c.room) {
        log(c, LogLevel::Warning, "dropped JoinLobby from " + who(c) + ": in a room");
        return;
    }
    joinLobby(c);
}

// Confirms the lobby at once but leaves the list to the next flush(), so several clients joining
// together are served by one broadcast of the same list.
void RoomServerCore::joinLobby(Connection& c) {
    c.inLobby = true;
    c.needsRoomList = true;  // sent by flush(), after every change of this batch
    listsWanted_ = true;
    output_.send(c.id, wire::LobbyJoined{});
}

// Rooms here come first and share the limit of 1024 with those of other nodes: 1000 visible rooms
// here leave space for 24 others. Invisible ones take no space.
wire::RoomList RoomServerCore::roomList() const {
    wire::RoomList list;
    for (auto& r : rooms_) {
        if (!r->options.visible) continue;
        if (list.rooms.size() == room_limits::kMaxRoomsListed) break;
        list.rooms.push_back(r->info());
    }
    const std::unordered_set<std::string> here = listedHere();
    for (auto& r : remoteRooms_) {
        if (list.rooms.size() == room_limits::kMaxRoomsListed) break;
        if (r.info.visible && !here.contains(r.info.name)) list.rooms.push_back(r.info);
    }
    return list;
}

// --- rooms --------------------------------------------------------------------------------------

void RoomServerCore::failOperation(Connection& c, wire::Operation op, const std::string& reason) {
    output_.send(c.id, wire::OperationFailed{op, reason});
}

// Checks run from cheap to costly, and the cluster is asked last. A decision of Here means the
// name is already claimed for this node, so no refusal may come after it: the claim would stay
// behind without a room.
void RoomServerCore::handle(Connection& c, const wire::CreateRoom& m) {
    using wire::Operation;
    if (c.room) return failOperation(c, Operation::Create, kAlreadyInRoom);
    if (m.room.empty()) return failOperation(c, Operation::Create, kRoomNeedsName);
    if (hasControlCharacters(m.room)) return failOperation(c, Operation::Create, kBadRoomName);
    if (hasControlCharacters(m.networkName)) return failOperation(c, Operation::Create, kBadNetworkName);
    if (m.options.maxPlayers < 1 || m.options.maxPlayers > kMaxPlayersPerRoom)
        return failOperation(c, Operation::Create, kBadMaxPlayers);
    // May close rooms, so the lookup by name and the room counts have to come after it.
    dropGhosts();
    if (findRoom(m.room)) return failOperation(c, Operation::Create, kRoomExists);
    if (rooms_.size() >= config_.maxRooms) return failOperation(c, Operation::Create, kTooManyRooms);
    if (!c.address.empty()) {
        auto mine = std::count_if(rooms_.begin(), rooms_.end(),
                                  [&](const std::unique_ptr<Room>& r) { return r->creatorAddress == c.address; });
        if (static_cast<std::size_t>(mine) >= config_.maxRoomsPerAddress)
            return failOperation(c, Operation::Create, kTooManyRoomsFromAddress);
    }
    auto room = std::make_unique<Room>();
    room->name = m.room;
    room->options = m.options;
    room->creatorAddress = c.address;
    // The room has no players yet, so this can fail only over the size of the properties. Asking
    // before the room is stored means a refusal leaves nothing to undo.
    if (auto refused = refuseEntry(*room, m.networkName, m.properties))
        return failOperation(c, Operation::Create, *refused);
    if (placement_) {
        using Kind = RoomPlacement::Decision::Kind;
        // The connection asking is already in connections_, hence the 1 taken off: with 10
        // connections open the load passed on is 9.
        auto where = placement_->placeNewRoom(m.room, static_cast<int>(connections_.size()) - 1);
        if (where.kind == Kind::Taken) return failOperation(c, Operation::Create, kRoomExists);
        if (where.kind == Kind::Failed) {
            log(c, LogLevel::Warning, "room '" + m.room + "' not created: " + where.reason);
            return failOperation(c, Operation::Create, kDirectoryDown);
        }
        if (where.kind == Kind::Elsewhere) return redirect(c, Operation::Create, where.address);
    }
    // Taken before the pointer is moved; the Room itself stays where it is on the heap, so the
    // reference remains good.
    Room& r = *room;
    rooms_.push_back(std::move(room));
    log(c, LogLevel::Info, "room '" + r.name + "' created by " + who(c));
    // Has to follow at once: a room is removed only when its last player leaves, so one that
    // nobody entered would stay for good.
    enterRoom(c, r, m.networkName, m.properties);
}

void RoomServerCore::handle(Connection& c, const wire::JoinRoom& m) {
    using wire::Operation;
    if (c.room) return failOperation(c, Operation::Join, kAlreadyInRoom);
    if (hasControlCharacters(m.networkName)) return failOperation(c, Operation::Join, kBadNetworkName);
    dropGhosts();
    // Looked up after dropGhosts(), which can delete a room whose last player was a ghost; a
    // pointer taken earlier might dangle.
    Room* room = findRoom(m.room);
    // A room held here is preferred; the other nodes are asked only when the name is unknown on
    // this one.
    if (!room && placement_)
        if (auto address = placement_->locate(m.room)) return redirect(c, Operation::Join, *address);
    if (!room) return failOperation(c, Operation::Join, kRoomMissing);
    if (!room->options.open) return failOperation(c, Operation::Join, kRoomClosed);
    if (static_cast<int>(room->players.size()) >= room->options.maxPlayers)
        return failOperation(c, Operation::Join, kRoomFull);
    if (auto refused = refuseEntry(*room, m.networkName, m.properties))
        return failOperation(c, Operation::Join, *refused);
    enterRoom(c, *room, m.networkName, m.properties);
}

void RoomServerCore::handle(Connection& c, const wire::JoinRandomRoom& m) {
    using wire::Operation;
    if (c.room) return failOperation(c, Operation::JoinRandom, kAlreadyInRoom);
    if (hasControlCharacters(m.networkName)) return failOperation(c, Operation::JoinRandom, kBadNetworkName);
    dropGhosts();
    // The oldest room with a free place: players gather instead of spreading over many rooms. A
    // room that would refuse this player (its name is taken there) is passed over.
    std::optional<std::string> refused;
    // rooms_ grows at the end, so walking from the front meets the oldest first. The return right
    // after enterRoom() ends the walk as soon as a place is found.
    for (auto& r : rooms_) {
        if (r->options.open && r->options.visible && static_cast<int>(r->players.size()) < r->options.maxPlayers) {
            refused = refuseEntry(*r, m.networkName, m.properties);
            if (refused) continue;
            enterRoom(c, *r, m.networkName, m.properties);
            return;
        }
    }
    if (placement_)
        if (auto address = placement_->openRoomElsewhere()) return redirect(c, Operation::JoinRandom, *address);
    // If at least one room had space but turned the player away, the reason of the last such room
    // is given instead of the general one, for example that the name is already in use there.
    failOperation(c, Operation::JoinRandom, refused.value_or(kNoOpenRoom));
}

// Says why a player may not enter, or nothing. It tests name and property sizes only; open state
// and free places are the caller's part. Players without a name never clash with each other. Sizes
// count only the keys that enterRoom() will keep, and a total that exactly meets a budget is
// accepted.
std::optional<std::string> RoomServerCore::refuseEntry(const Room& room, const std::string& networkName,
                                                       const PlayerProperties& props) const {
    // The network name carries the player's identity: a second player with the same one could speak
    // for the first.
    if (!networkName.empty())
        for (auto& p : room.players)
            if (p.info.networkName == networkName) return std::string(kNameTaken);
    std::size_t bytes = 0;
    for (auto& [k, v] : props) {
        if (!config_.propertyKeys.empty() &&
            std::find(config_.propertyKeys.begin(), config_.propertyKeys.end(), k) == config_.propertyKeys.end())
            continue;  // enterRoom leaves keys the game does not use behind
        // The same measure as propertiesBytes() without its leading 2: a key "hp" with an int
        // value is 2 + 2 + 5 = 9 bytes.
        bytes += 2 + k.size() + valueBytes(v);
    }
    if (bytes > config_.maxPropertyBytesPerPlayer || propertyBytes(room) + bytes > config_.maxPropertyBytesPerRoom)
        return std::string(kPropertiesTooLarge);
    return std::nullopt;
}

std::size_t RoomServerCore::propertyBytes(const Room& room) const {
    std::size_t n = 0;
    for (auto& p : room.players) n += propertiesBytes(p.info.properties) - 2;
    return n;
}

// Numbers are handed out in rising order up to lastActorNumber and are not reused until then.
// After that the lowest free one is taken: with actors 1 and 3 present, the next is 2. The search
// ends because a room has a limited number of players. Reuse works since leaveRoom() removes the
// old actor's views, which leaves the block of view ids empty.
ActorNumber RoomServerCore::nextActorNumber(Room& room) {
    if (room.nextActor <= config_.lastActorNumber) return room.nextActor++;
    for (ActorNumber a = 1;; ++a)
        if (!findPlayer(room, a)) return a;
}

// Only tells the client where to go; its connection here stays open and unchanged until the client
// or a deadline ends it.
void RoomServerCore::redirect(Connection& c, wire::Operation op, const std::string& address) {
    log(c, LogLevel::Info, who(c) + " sent to " + address);
    output_.send(c.id, wire::Redirect{op, address});
}

// Checks nothing itself: the caller has made sure of a free place, an empty c.room and a pass from
// refuseEntry(). Keys the game does not use are left out with a log line, where SetProperties
// would refuse the whole message.
void RoomServerCore::enterRoom(Connection& c, Room& room, const std::string& networkName,
                               const PlayerProperties& props) {
    // Taken before the newcomer is added; these are the players who will hear PlayerEntered, while
    // the newcomer gets the full room instead.
    std::vector<ConnectionId> others = othersIn(room, c.id);
    Player p;
    p.connection = c.id;
    PlayerProperties kept;
    for (auto& [k, v] : props) {
        if (config_.propertyKeys.empty() ||
            std::find(config_.propertyKeys.begin(), config_.propertyKeys.end(), k) != config_.propertyKeys.end())
            kept.emplace(k, v);
        else
            log(c, LogLevel::Warning, "left property '" + k + "' of " + who(c) + " behind: not a key of the game");
    }
    p.info = {nextActorNumber(room), networkName, std::move(kept)};
    c.room = &room;
    c.actor = p.info.actor;
    c.inLobby = false;
    c.networkName = networkName;
    room.players.push_back(p);
    // The first player of a new room becomes master. Both this and the entry in players must be in
    // place before sendSnapshot(), which reports them to the newcomer.
    if (room.master == kNoActor) room.master = p.info.actor;

    sendSnapshot(c, room);
    output_.broadcast(others, wire::PlayerEntered{p.info});
    roomChanged(room);
    log(c, LogLevel::Info, who(c) + " joined room '" + room.name + "'");
}

void RoomServerCore::sendSnapshot(Connection& c, Room& room) {
    wire::RoomJoined joined;
    joined.room = room.name;
    joined.actor = c.actor;
    joined.master = room.master;
    // An estimate with 64 bytes set aside for the fixed parts. Players are always included; only
    // the views are cut off by the limit.
    std::size_t bytes = 64 + room.name.size();
    for (auto& q : room.players) {
        joined.players.push_back(q.info);
        bytes += 4 + 2 + q.info.networkName.size() + propertiesBytes(q.info.properties);
    }
    // The room message stays within what a client accepts in one packet; objects that do not fit
    // follow one by one, then their latest states, in the order a newcomer gets them anyway.
    std::size_t fitting = 0;
    for (auto& v : room.views) {
        wire::ViewSnapshot snapshot{v.object, v.record};
        bytes += snapshotBytes(snapshot);
        // Stops at the first view that does not fit, even if a smaller one later would, so the
        // views sent afterwards continue the creation order without gaps.
        if (bytes > room_limits::kMaxJoinSnapshotBytes) break;
        joined.views.push_back(std::move(snapshot));
        ++fitting;
    }
    output_.send(c.id, joined);
    for (std::size_t i = fitting; i < room.views.size(); ++i) output_.send(c.id, wire::Instantiated{room.views[i].object});
    for (std::size_t i = fitting; i < room.views.size(); ++i)
        if (!room.views[i].record.empty())
            output_.send(c.id, wire::StreamDelivered{{{room.views[i].object.view, room.views[i].record}}});
}

void RoomServerCore::handle(Connection& c, const wire::LeaveRoom&) {
    if (!c.room) {
        log(c, LogLevel::Warning, "dropped LeaveRoom from " + who(c) + ": not in a room");
        return;
    }
    leaveRoom(c);
    output_.send(c.id, wire::RoomLeft{});
    if (c.autoJoinLobby) joinLobby(c);
}

// Takes the connection out of its room and tells those who remain, or deletes the room when nobody
// does. It sends nothing to the leaver, because closed() uses it too; the LeaveRoom handler adds
// RoomLeft itself. After it returns, a reference to the room may be dangling.
void RoomServerCore::leaveRoom(Connection& c) {
    Room& room = *c.room;
    ActorNumber actor = c.actor;
    // Logged before c.actor is reset, so the line still carries the actor number.
    log(c, LogLevel::Info, who(c) + " left room '" + room.name + "'");
    std::erase_if(room.players, [&](const Player& p) { return p.connection == c.id; });
    c.room = nullptr;
    c.actor = kNoActor;
    roomChanged(room);

    if (room.players.empty()) {
        log(c, LogLevel::Info, "room '" + room.name + "' closed: empty");
        if (placement_) placement_->roomClosed(room.name);
        // Name and visibility are copied because the next step destroys the room, and
        // localRoomClosed() needs the name afterwards. An invisible room was never listed, so its
        // end is not announced.
        const std::string name = room.name;
        const bool listed = room.options.visible;
        std::erase_if(rooms_, [&](const std::unique_ptr<Room>& r) { return r.get() == &room; });
        if (listed) localRoomClosed(name);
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
        // Players are kept in join order, so the longest present takes over: if master 1 leaves a
        // room of 1, 2 and 3, the new master is 2. The list cannot be empty here, as that case
        // returned above.
        room.master = room.players.front().info.actor;
        output_.broadcast(others, wire::MasterSwitched{room.master});
    }
}

// --- properties, objects, calls, stream -----------------------------------------------------------

void RoomServerCore::handle(Connection& c, const wire::SetProperties& m) {
    if (!c.room) {
        log(c, LogLevel::Warning, "dropped SetProperties from " + who(c) + ": not in a room");
        return;
    }
    if (m.actor != c.actor) {
        log(c, LogLevel::Warning, "refused SetProperties from " + who(c) + ": it may not write the properties of actor " +
                                      std::to_string(m.actor));
        return;
    }
    Player* p = findPlayer(*c.room, c.actor);
    if (!p) return;
    // All keys are checked before anything is written, so a message with one unknown key changes
    // nothing.
    for (auto& [k, v] : m.properties) {
        if (!config_.propertyKeys.empty() &&
            std::find(config_.propertyKeys.begin(), config_.propertyKeys.end(), k) == config_.propertyKeys.end()) {
            log(c, LogLevel::Warning, "refused SetProperties from " + who(c) + ": '" + k + "' is not a key of the game");
            return;
        }
    }
    // Works on a copy so that a refusal below leaves the stored properties untouched. New values
    // replace old ones; no message takes a key away.
    PlayerProperties merged = p->info.properties;
    for (auto& [k, v] : m.properties) merged[k] = v;
    if (merged.size() > room_limits::kMaxProperties) {
        log(c, LogLevel::Warning, "refused SetProperties from " + who(c) + ": too many properties");
        return;
    }
    std::size_t before = propertiesBytes(p->info.properties) - 2;
    std::size_t after = propertiesBytes(merged) - 2;
    // The player's old share is taken out before the new one is added: a room at 1000 bytes whose
    // player goes from 100 to 150 is judged at 1050.
    if (after > config_.maxPropertyBytesPerPlayer || propertyBytes(*c.room) - before + after > config_.maxPropertyBytesPerRoom) {
        log(c, LogLevel::Warning, "refused SetProperties from " + who(c) + ": over the byte budget");
        return;
    }
    p->info.properties = std::move(merged);
    // Goes to everyone in the room, the sender included, and carries only the properties in the
    // message, not the merged set.
    output_.broadcast(othersIn(*c.room, 0), wire::PropertiesChanged{c.actor, m.properties});
}

void RoomServerCore::handle(Connection& c, const wire::Instantiate& m) {
    if (!c.room) {
        log(c, LogLevel::Warning, "dropped Instantiate from " + who(c) + ": not in a room");
        return;
    }
    ViewId view = m.object.view;
    // A refusal is only logged; the client gets no answer.
    auto refuse = [&](const std::string& why) {
        log(c, LogLevel::Warning, "refused Instantiate of view " + std::to_string(view) + " from " + who(c) + ": " + why);
    };
    if (!inActorBlock(view, c.actor)) return refuse("outside its block of view ids");
    if (findView(*c.room, view)) return refuse("the view exists");
    if (m.object.templateName.empty()) return refuse("no template name");
    const auto& allowed = config_.spawnableTemplates;
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), m.object.templateName) == allowed.end())
        return refuse("'" + m.object.templateName + "' is not spawned over the network");
    auto owned = std::count_if(c.room->views.begin(), c.room->views.end(),
                               [&](const View& v) { return v.object.owner == c.actor; });
    // The lower of the fixed limit of 64 and the configured one applies. The count is taken before
    // adding, so a player with 64 objects is refused the next.
    if (static_cast<std::size_t>(owned) >= std::min(room_limits::kMaxViewsPerActor, config_.maxObjectsPerPlayer))
        return refuse("too many objects");
    if (c.room->views.size() >= config_.maxObjectsPerRoom) return refuse("the room holds too many objects");
    View v;
    v.object = m.object;
    // The owner comes from the connection, whatever the message says; Destroy, Stream and
    // leaveRoom() all rely on it.
    v.object.owner = c.actor;
    c.room->views.push_back(v);
    output_.broadcast(othersIn(*c.room, c.id), wire::Instantiated{v.object});
}

void RoomServerCore::handle(Connection& c, const wire::Destroy& m) {
    if (!c.room) {
        log(c, LogLevel::Warning, "dropped Destroy from " + who(c) + ": not in a room");
        return;
    }
    View* v = findView(*c.room, m.view);
    // An unknown view and one owned by someone else are treated alike.
    if (!v || v->object.owner != c.actor) {
        log(c, LogLevel::Warning, "refused Destroy of view " + std::to_string(m.view) + " from " + who(c) + ": not its owner");
        return;
    }
    std::erase_if(c.room->views, [&](const View& x) { return x.object.view == m.view; });
    output_.broadcast(othersIn(*c.room, c.id), wire::Destroyed{m.view});
}

void RoomServerCore::handle(Connection& c, const wire::Call& m) {
    if (!c.room) {
        log(c, LogLevel::Warning, "dropped call '" + m.name + "' from " + who(c) + ": not in a room");
        return;
    }
    if (m.name.empty()) {
        log(c, LogLevel::Warning, "dropped a call without a name from " + who(c));
        return;
    }
    Room& room = *c.room;
    // The sender's number is filled in from the connection, so receivers can tell who called
    // without relying on the message.
    wire::CallDelivered delivered{RemoteCall{m.name, m.args, c.actor, m.view}};
    switch (m.target.kind) {
        case CallTarget::Kind::All:
            output_.broadcast(othersIn(room, c.id), delivered);
            return;
        // The target may be the sender itself; unlike All, this case does not leave it out.
        case CallTarget::Kind::Actor: {
            Player* p = findPlayer(room, m.target.id);
            if (!p) {
                log(c, LogLevel::Info, "dropped call '" + m.name + "' from " + who(c) + ": no actor " + std::to_string(m.target.id));
                return;
            }
            output_.send(p->connection, delivered);
            return;
        }
        case CallTarget::Kind::ViewOwner: {
            ActorNumber owner = kNoActor;
            // target.id is a view id here, where the case above reads it as an actor number. Views
            // of the room have no entry in room.views, hence the separate branch.
            if (isSceneView(m.target.id)) {
                owner = room.master;  // the room's own objects answer through its master client
            } else if (View* v = findView(room, m.target.id)) {
                owner = v->object.owner;
            }
            Player* p = owner != kNoActor ? findPlayer(room, owner) : nullptr;
            if (!p) {
                log(c, LogLevel::Info, "dropped call '" + m.name + "' from " + who(c) + ": no view " + std::to_string(m.target.id));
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
            log(c, LogLevel::Warning, "refused a state record for view " + std::to_string(r.view) + " from " + who(c) +
                                          ": not its owner");
            // Only this record is left out; the others in the same message are still judged and
            // relayed.
            continue;
        }
        // An empty record would overwrite the last state and make the view look as if it had never
        // streamed when the next newcomer gets its snapshot.
        if (r.bytes.empty()) continue;
        // Kept even when nobody else is in the room, since a later newcomer is shown this state.
        // If one message holds two records for a view, both are relayed and the later one is kept.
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

// Passing 0 leaves nobody out, which is how callers address the whole room.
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

// Every log line passes here and has its control characters escaped, because names and version
// texts come from clients.
void RoomServerCore::log(LogLevel level, const std::string& text) { logged_.emit(level, escapeControlCharacters(text)); }

// Limits the lines per connection within a window; further ones are only counted. The count is
// reported when a new window begins, by tick(), or when the connection closes.
void RoomServerCore::log(Connection& c, LogLevel level, const std::string& text) {
    if (now_ - c.logWindowStart >= kLogWindowMicros) flushHeldLines(c);
    if (c.logLinesInWindow >= kLogLinesPerConnection) {
        ++c.logLinesHeld;
        return;
    }
    ++c.logLinesInWindow;
    log(level, text);
}

// Writes through the plain log(), so the summary neither counts against the limit nor calls back
// into this function. It also starts the next window.
void RoomServerCore::flushHeldLines(Connection& c) {
    if (c.logLinesHeld > 0)
        log(LogLevel::Warning, std::to_string(c.logLinesHeld) + " more lines about " + who(c) + " were not written");
    c.logLinesHeld = 0;
    c.logLinesInWindow = 0;
    c.logWindowStart = now_;
}

// Includes invisible rooms, unlike roomList(), and only those of this node.
std::vector<RoomInfo> RoomServerCore::rooms() const {
    std::vector<RoomInfo> out;
    for (auto& r : rooms_)
        out.push_back(r->info());
    return out;
}

// Nothing means there is no such room on this node, which differs from a count of 0.
std::optional<int> RoomServerCore::playersIn(const std::string& room) const {
    for (auto& r : rooms_)
        if (r->name == room) return static_cast<int>(r->players.size());
    return std::nullopt;
}

}  // namespace fw::platform
