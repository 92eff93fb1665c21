/*
 * Runs a player's session with the room service as a state machine that knows nothing of the
 * transport. Calls from the game check the state and hand a message to sendToServer(); what comes
 * back through received() and linkLost() waits in inbox_ until dispatch() passes it to the on()
 * overload for its type, which brings the fields up to date before it emits a signal. A create or
 * join refused locally takes the same queue as the server's answers. joining_, redirects_ and
 * redirecting_ carry a request from one server to another, and clearRoom() and resetSession() put
 * the shared fields back when a room or the whole connection ends.
 */
#include "platform/room/room_client_core.h"

#include <algorithm>
#include <climits>

#include "platform/room/room_limits.h"

namespace fw::platform {

namespace {

// Time between two samples of the stream sources. The division drops any fraction of a
// microsecond: a rate of 30 would give 33333.
constexpr std::int64_t kStreamPeriodMicros = 1'000'000 / kStreamSendRate;
// Counted on the game clock passed to sampleStream(), while the round trip itself is measured with
// linkMicros().
constexpr std::int64_t kPingPeriodMicros = 1'000'000;

constexpr const char* kNotConnected = "Not connected";
constexpr const char* kAlreadyInRoom = "Already in a room";
// Reported as a lost connection and not as a failed join, because the old server has already been
// sent a Bye when relink() fails.
constexpr const char* kNoOtherServers = "The room service sent the player to a server it cannot reach";
constexpr const char* kTooManyRedirects = "The room service could not find a place for the room";
// Nodes of a cluster may briefly disagree about where a room belongs: a join follows at most this
// many redirects before it fails.
constexpr int kMaxRedirects = 3;

// Picks the messages that deliver() drops outside a room. RoomJoined and RoomLeft are not among
// them: they arrive in Joining and Leaving and are what moves the client into and out of the room.
bool isRoomTraffic(const wire::ServerMessage& m) {
    return std::holds_alternative<wire::PlayerEntered>(m) || std::holds_alternative<wire::PlayerLeft>(m) ||
           std::holds_alternative<wire::MasterSwitched>(m) || std::holds_alternative<wire::PropertiesChanged>(m) ||
           std::holds_alternative<wire::Instantiated>(m) || std::holds_alternative<wire::Destroyed>(m) ||
           std::holds_alternative<wire::CallDelivered>(m) || std::holds_alternative<wire::StreamDelivered>(m) ||
           std::holds_alternative<wire::StreamBatch>(m);
}

}  // namespace

// --- frame hooks --------------------------------------------------------------------------------

void RoomClientCore::dispatch() {
    if (dispatching_) return;  // a listener calling dispatch() again gets nothing out of order
    dispatching_ = true;
    // A listener may pause delivery (joined a room, a scene is about to load): the rest waits.
    while (!paused_ && !inbox_.empty()) {
        // Taken out of the queue before delivery: a handler may clear inbox_ through
        // resetSession() or a listener may add to it, so no reference into the queue may be held
        // while they run.
        wire::ServerMessage message = std::move(inbox_.front());
        inbox_.pop_front();
        deliver(message);
    }
    dispatching_ = false;
}

// Runs two timers on the game's clock: a ping while connected, and a sample of the sources while
// in a room. A negative due time means the timer has not started, so the first call that gets that
// far pings or samples at once.
void RoomClientCore::sampleStream(std::int64_t gameMicros) {
    // Between a redirect and the new server's Welcome nothing is sent from here.
    if (!isConnected() || redirecting_) return;
    if (nextPingMicros_ < 0 || gameMicros >= nextPingMicros_) {
        // The stamp is this client's own clock, and on(Pong) subtracts it from the same clock, so
        // the server's clock plays no part.
        send(wire::Ping{static_cast<std::uint64_t>(linkMicros())});
        nextPingMicros_ = gameMicros + kPingPeriodMicros;
    }
    if (state_ != ClientState::InRoom || sources_.empty()) return;
    if (nextSampleMicros_ >= 0 && gameMicros < nextSampleMicros_) return;
    // Steps from the last due time and not from now, so uneven frames do not lower the average
    // rate. With a period of 50000, a sample due at 100000 but taken at 110000 is followed by one
    // due at 150000.
    nextSampleMicros_ = (nextSampleMicros_ < 0 ? gameMicros : nextSampleMicros_) + kStreamPeriodMicros;
    // After a long frame the stepped time may itself be past. With the same period, a sample due
    // at 100000 and taken at 400000 would next be due at 150000; it becomes 450000, which avoids a
    // burst of late samples.
    if (nextSampleMicros_ <= gameMicros) nextSampleMicros_ = gameMicros + kStreamPeriodMicros;

    // A source may destroy its view or change the sources while it is asked: walk a copy of the ids.
    std::vector<ViewId> ids;
    for (auto& [id, fn] : sources_) ids.push_back(id);
    wire::Stream stream;
    for (ViewId id : ids) {
        // Looked up again for each id, as a source called earlier in this loop may have removed
        // this one.
        auto it = sources_.find(id);
        if (it == sources_.end() || !it->second) continue;
        // Copied before the call: a source that removes itself from sources_ would otherwise
        // destroy the function while it runs.
        auto source = it->second;
        std::vector<std::uint8_t> bytes = source();
        if (bytes.empty()) continue;
        if (bytes.size() > room_limits::kMaxStreamRecordBytes) {
            note(LogLevel::Warning, "state record of view " + std::to_string(id) + " not sent: " +
                                        std::to_string(bytes.size()) + " bytes is too long");
            continue;
        }
        stream.records.push_back({id, std::move(bytes)});
        // A full message goes out at once and a new one is begun, since the decoder refuses a
        // message with more records than this.
        if (stream.records.size() == room_limits::kMaxRecordsPerMessage) {
            send(stream);
            stream.records.clear();
        }
    }
    if (!stream.records.empty()) send(stream);
}

// --- connection ---------------------------------------------------------------------------------

void RoomClientCore::connect(const std::string& versionText, const std::string& networkName) {
    if (state_ != ClientState::Disconnected) {
        note(LogLevel::Info, "connect ignored: already connected");
        return;
    }
    versionText_ = versionText;
    local_.networkName = networkName;
    // Both texts and the state are set before openLink(), because the transport may call
    // linkOpened() from inside it and the Hello needs the texts.
    state_ = ClientState::Connecting;
    std::string failure;
    // Queued as a Refused message, so that connectFailed comes from dispatch() and not from inside
    // connect().
    if (!openLink(failure)) inbox_.push_back(wire::Refused{failure});
}

// Starts the session on a link that now stands, be it the first one or one made by relink(). The
// server's Welcome takes it from there.
void RoomClientCore::linkOpened() {
    send(wire::Hello{versionText_, local_.networkName, autoJoinLobby_, sessionProof_});
}

// Ends the session at the game's own wish: neither disconnected nor connectFailed is emitted, and
// messages still in inbox_ are dropped. The Bye must go out before closeLink() takes the link
// away.
void RoomClientCore::disconnect() {
    if (state_ == ClientState::Disconnected) return;
    sendToServer(wire::Bye{});
    closeLink();
    resetSession();
    note(LogLevel::Info, "disconnected from the room service");
}

// Changes the local copy only. The server learns the name from the next Hello, create or join;
// nothing is sent for a room already joined.
void RoomClientCore::setNetworkName(const std::string& networkName) { local_.networkName = networkName; }

void RoomClientCore::joinLobby() {
    if (state_ != ClientState::Connected) {
        note(LogLevel::Info, "joinLobby ignored: not connected, or in the lobby or a room");
        return;
    }
    // The state stays Connected until the server's LobbyJoined is delivered.
    send(wire::JoinLobby{});
}

void RoomClientCore::received(wire::ServerMessage message) {
    // A newcomer's view of the room arrives as one message; it is delivered as the room, then each
    // object, then each object's latest state, so that a listener can pause between them.
    if (auto* joined = std::get_if<wire::RoomJoined>(&message)) {
        // Moved out first, because the message itself goes into the queue on its own and must
        // carry only the room.
        std::vector<wire::ViewSnapshot> views = std::move(joined->views);
        joined->views.clear();
        inbox_.push_back(std::move(message));
        // Every object is queued before any state, as on(StreamDelivered) skips records of views
        // it does not find in views_. Two objects, one of them with an empty record, give one
        // RoomJoined, two Instantiated and one StreamDelivered.
        for (auto& v : views) inbox_.push_back(wire::Instantiated{v.object});
        for (auto& v : views)
            if (!v.record.empty()) inbox_.push_back(wire::StreamDelivered{{{v.object.view, std::move(v.record)}}});
        return;
    }
    inbox_.push_back(std::move(message));
}

// Goes behind what has already arrived, so the game still gets those messages before it hears of
// the loss.
void RoomClientCore::linkLost(const std::string& reason) { inbox_.push_back(wire::Closed{reason}); }

// Puts back what belongs to one connection. The version text, the session proof, the pause flag
// and the local player's name and properties are kept for the next connect(). Clearing inbox_
// keeps messages of an ended session out of the next one.
void RoomClientCore::resetSession() {
    clearRoom();
    joining_.reset();
    redirects_ = 0;
    redirecting_ = false;
    state_ = ClientState::Disconnected;
    inbox_.clear();
    rooms_.clear();
    pingMillis_ = 0;
    nextPingMicros_ = -1;
}

// Forgets the room but not the player: of local_ only the actor number goes. View indexes start
// again at 1 and the next sample is due at once. The state is left for the caller to set.
void RoomClientCore::clearRoom() {
    roomName_.clear();
    players_.clear();
    master_ = kNoActor;
    local_.actor = kNoActor;
    views_.clear();
    sources_.clear();
    nextViewIndex_ = 1;
    nextSampleMicros_ = -1;
}

// --- rooms --------------------------------------------------------------------------------------

void RoomClientCore::failLocally(wire::Operation op, const std::string& reason) {
    // Takes the way of a server's refusal through on(OperationFailed), so the failure signal comes
    // from dispatch() and not from inside the call.
    inbox_.push_back(wire::OperationFailed{op, reason});
}

// Lets a create or join through only from Connected or InLobby. Otherwise it queues the failure
// itself, so a caller that gets false has nothing left to do but return.
bool RoomClientCore::mayJoin(wire::Operation op) {
    if (state_ == ClientState::Connected || state_ == ClientState::InLobby) return true;
    bool inRoomAlready = state_ == ClientState::InRoom || state_ == ClientState::Joining;
    failLocally(op, inRoomAlready ? kAlreadyInRoom : kNotConnected);
    return false;
}

void RoomClientCore::createRoom(const std::string& name, const RoomOptions& options) {
    if (!mayJoin(wire::Operation::Create)) return;
    wire::CreateRoom m{name, options, local_.networkName, local_.properties};
    // A request out of bounds is turned away before any field changes.
    if (auto fault = wire::checkBounds(m)) return failLocally(wire::Operation::Create, *fault);
    // Noted before state_ is overwritten: on(OperationFailed) uses it to choose between going back
    // to the lobby and to Connected.
    inLobbyBeforeJoin_ = state_ == ClientState::InLobby;
    state_ = ClientState::Joining;
    joining_ = m;
    // Each new request starts with its full number of redirects.
    redirects_ = 0;
    sendToServer(m);
}

// Follows the steps of createRoom(); the message and the operation named in a failure are what
// differ. Success ends in on(RoomJoined) either way.
void RoomClientCore::joinRoom(const std::string& name) {
    if (!mayJoin(wire::Operation::Join)) return;
    wire::JoinRoom m{name, local_.networkName, local_.properties};
    if (auto fault = wire::checkBounds(m)) return failLocally(wire::Operation::Join, *fault);
    inLobbyBeforeJoin_ = state_ == ClientState::InLobby;
    state_ = ClientState::Joining;
    joining_ = m;
    redirects_ = 0;
    sendToServer(m);
}

// Names no room: the server picks one, and RoomJoined tells which.
void RoomClientCore::joinRandomRoom() {
    if (!mayJoin(wire::Operation::JoinRandom)) return;
    wire::JoinRandomRoom m{local_.networkName, local_.properties};
    if (auto fault = wire::checkBounds(m)) return failLocally(wire::Operation::JoinRandom, *fault);
    inLobbyBeforeJoin_ = state_ == ClientState::InLobby;
    state_ = ClientState::Joining;
    joining_ = m;
    redirects_ = 0;
    sendToServer(m);
}

void RoomClientCore::leaveRoom() {
    if (state_ != ClientState::InRoom) {
        note(LogLevel::Info, "leaveRoom ignored: not in a room");
        return;
    }
    send(wire::LeaveRoom{});
    // From here deliver() drops room traffic still on its way, while the room name, players and
    // views stay readable until RoomLeft clears them.
    state_ = ClientState::Leaving;
    sources_.clear();
}

// The pointer leads into players_ and holds only until that list next changes, as when a player
// enters or leaves. Null when the actor is not listed.
const RoomPlayer* RoomClientCore::findPlayer(ActorNumber actor) const {
    for (auto& p : players_)
        if (p.actor == actor) return &p;
    return nullptr;
}

void RoomClientCore::setLocalProperty(const std::string& key, const Value& value) {
    // Checked as the message that would carry it, even outside a room where nothing is sent: a
    // property that fails here must not get into local_.properties, which every later create or
    // join takes along.
    wire::SetProperties m{local_.actor, {{key, value}}};
    auto fault = wire::checkBounds(m);
    // checkBounds() sees this one property, so the total is counted here. At the limit a new key
    // is refused, but a known key may still change its value.
    if (!fault && !local_.properties.contains(key) && local_.properties.size() >= room_limits::kMaxProperties)
        fault = "too many properties";
    if (fault) {
        note(LogLevel::Warning, "property '" + key + "' not set: " + *fault);
        return;
    }
    local_.properties[key] = value;
    // The bounds were checked above, so this goes past send() straight to the transport.
    if (state_ == ClientState::InRoom) sendToServer(m);
}

// --- networked objects --------------------------------------------------------------------------

ViewId RoomClientCore::instantiate(const std::string& templateName, Vec3 position, Quat rotation) {
    if (state_ != ClientState::InRoom) {
        note(LogLevel::Warning, "instantiate '" + templateName + "' refused: not in a room");
        return kNoView;
    }
    std::size_t owned = std::count_if(views_.begin(), views_.end(),
                                      [&](const auto& e) { return e.second.owner == local_.actor; });
    // The second test keeps every id of this actor within an int. With 1000 ids per actor, actor
    // 2147482 is the last to pass, and its highest id is 2147482999.
    if (owned >= room_limits::kMaxViewsPerActor || local_.actor > INT_MAX / kViewsPerActor - 1) {
        note(LogLevel::Warning, "instantiate '" + templateName + "' refused: too many objects");
        return kNoView;
    }
    // The next index after the last one given, wrapping round past 999 to the first free one: a
    // player who makes and destroys objects all day never runs out of ids.
    ViewId base = local_.actor * kViewsPerActor;
    ViewId view = kNoView;
    // One try for each index from 1 up; index 0 is not given out. With 1000 ids per actor, actor 3
    // and a next index of 999: if 3999 is taken, the index wraps to 1 and 3001 is tried.
    for (int tried = 1; tried < kViewsPerActor && view == kNoView; ++tried) {
        if (nextViewIndex_ < 1 || nextViewIndex_ >= kViewsPerActor) nextViewIndex_ = 1;
        if (!views_.contains(base + nextViewIndex_)) view = base + nextViewIndex_;
        // Moves on even after a free index was found, so an id freed by destroy() is not given out
        // again until the indexes have come round.
        ++nextViewIndex_;
    }
    if (view == kNoView) {
        note(LogLevel::Warning, "instantiate '" + templateName + "' refused: no view ids left");
        return kNoView;
    }
    wire::Instantiate m{Instantiation{view, local_.actor, templateName, position, rotation}};
    // The entry is made only after the message passed its bounds, so a refused one leaves nothing
    // in views_.
    if (!send(m)) return kNoView;
    views_[view] = {local_.actor, templateName};
    return view;
}

// Takes effect here before the server hears of it. A Destroyed that comes back for the same view
// finds no entry and emits nothing.
void RoomClientCore::destroy(ViewId view) {
    auto it = views_.find(view);
    if (state_ != ClientState::InRoom || it == views_.end() || it->second.owner != local_.actor) {
        note(LogLevel::Warning, "destroy of view " + std::to_string(view) + " refused: not an object of this player");
        return;
    }
    views_.erase(it);
    sources_.erase(view);
    send(wire::Destroy{view});
}

// Ids below kViewsPerActor lie under the range of actor 1. When they are not in views_ they count
// as the master's, so they change hands with master_ alone. With 1000 ids per actor, 12 is the
// master's, while an unlisted 3007 has no owner.
ActorNumber RoomClientCore::ownerOf(ViewId view) const {
    if (auto it = views_.find(view); it != views_.end()) return it->second.owner;
    if (view > 0 && view < kViewsPerActor) return master_;
    return kNoActor;
}

// An empty function removes the source, with no check of the owner. Setting one needs an entry of
// this player in views_, and replaces an earlier source.
void RoomClientCore::setStreamSource(ViewId view, std::function<std::vector<std::uint8_t>()> source) {
    if (!source) {
        sources_.erase(view);
        return;
    }
    auto it = views_.find(view);
    if (it == views_.end() || it->second.owner != local_.actor) {
        note(LogLevel::Warning, "stream source for view " + std::to_string(view) + " refused: not an object of this player");
        return;
    }
    sources_[view] = std::move(source);
}

// --- remote calls -------------------------------------------------------------------------------

void RoomClientCore::rpc(const std::string& name, const Values& args, CallTarget target, ViewId view) {
    if (state_ != ClientState::InRoom) {
        note(LogLevel::Warning, "call '" + name + "' not sent: not in a room");
        return;
    }
    // A call that fails its bounds is not run locally either, so the caller does not act on
    // something the others never get.
    if (!send(wire::Call{target, view, name, args})) return;
    // The caller's own copy runs here, before rpc() returns, and so even while delivery is paused.
    if (target.kind == CallTarget::Kind::All) remoteCallReceived_.emit(RemoteCall{name, args, local_.actor, view});
}

// Checks a message before it goes out. False tells callers such as instantiate() and rpc() to
// leave their local side undone; true means only that the transport was given the message.
bool RoomClientCore::send(const wire::ClientMessage& message) {
    if (auto fault = wire::checkBounds(message)) {
        note(LogLevel::Warning, std::string(wire::messageName(message)) + " not sent: " + *fault);
        return false;
    }
    sendToServer(message);
    return true;
}

// --- delivery -----------------------------------------------------------------------------------

void RoomClientCore::deliver(wire::ServerMessage& message) {
    // The state is tested at delivery and not on arrival, so messages queued before a listener
    // called leaveRoom() are dropped too.
    if (isRoomTraffic(message) && state_ != ClientState::InRoom) return;
    std::visit([&](auto& m) { on(m); }, message);
}

void RoomClientCore::on(wire::Welcome& m) {
    if (state_ == ClientState::Disconnected) return;
    sessionProof_ = std::move(m.sessionProof);
    if (redirecting_ && state_ == ClientState::Joining && joining_) {
        redirecting_ = false;
        // The state is still Joining, so the new server's answer is handled like the first one's.
        // redirecting_ is cleared before this, as on(Redirect) would ignore a further redirect
        // while it is set.
        sendToServer(*joining_);
        return;
    }
    if (state_ != ClientState::Connecting) return;
    state_ = ClientState::Connected;
    note(LogLevel::Info, "connected to the room service");
    connectedToMaster_.emit();
}

void RoomClientCore::on(wire::Refused& m) {
    if (state_ == ClientState::Disconnected) return;
    if (redirecting_) {  // the game was connected: to it, the connection is lost
        // The state is Joining here, so on(Closed) emits disconnected and not connectFailed.
        wire::Closed lost{m.reason};
        return on(lost);
    }
    closeLink();
    // Reset before the signal, so that a listener may call connect() again. The reason survives
    // the clearing of inbox_, as dispatch() has moved the message out.
    resetSession();
    note(LogLevel::Warning, "connection to the room service failed: " + m.reason);
    connectFailed_.emit(m.reason);
}

void RoomClientCore::on(wire::Closed& m) {
    if (state_ == ClientState::Disconnected) return;
    // Read before resetSession() overwrites the state; it decides which signal the game gets.
    bool wasConnecting = state_ == ClientState::Connecting;
    closeLink();
    resetSession();
    note(LogLevel::Warning, std::string(wasConnecting ? "connection to the room service failed: " : "connection to the room service lost: ") + m.reason);
    if (wasConnecting)
        connectFailed_.emit(m.reason);
    else
        disconnected_.emit(m.reason);
}

void RoomClientCore::on(wire::LobbyJoined&) {
    // A LobbyJoined that comes once a create or join is under way must not pull the state out of
    // Joining.
    if (state_ != ClientState::Connected) return;
    state_ = ClientState::InLobby;
    joinedLobby_.emit();
}

void RoomClientCore::on(wire::RoomList& m) {
    rooms_ = std::move(m.rooms);
    roomListUpdated_.emit();
}

void RoomClientCore::on(wire::RoomListChanges& m) {
    // Removals come first, so a name found in both lists ends up listed with its new data.
    for (auto& name : m.removed) std::erase_if(rooms_, [&](const RoomInfo& r) { return r.name == name; });
    for (auto& info : m.rooms) {
        // A known room is updated in place even when the list is full; a new one beyond the limit
        // is left out.
        auto it = std::find_if(rooms_.begin(), rooms_.end(), [&](const RoomInfo& r) { return r.name == info.name; });
        if (it != rooms_.end()) *it = std::move(info);
        else if (rooms_.size() < room_limits::kMaxRoomsListed) rooms_.push_back(std::move(info));
    }
    roomListUpdated_.emit();
}

void RoomClientCore::on(wire::RoomJoined& m) {
    if (state_ != ClientState::Joining) return;
    joining_.reset();
    // Must come before the new values, as it also resets the actor and the master. The objects of
    // the room follow as messages of their own.
    clearRoom();
    state_ = ClientState::InRoom;
    roomName_ = m.room;
    local_.actor = m.actor;
    master_ = m.master;
    players_ = std::move(m.players);
    note(LogLevel::Info, "joined room '" + roomName_ + "' as actor " + std::to_string(local_.actor));
    joinedRoom_.emit();
}

void RoomClientCore::on(wire::OperationFailed& m) {
    joining_.reset();
    // Set back before the signal, so a listener can answer joinRandomFailed with createRoom() at
    // once. A refusal while already in a room changes no state.
    if (state_ == ClientState::Joining) state_ = inLobbyBeforeJoin_ ? ClientState::InLobby : ClientState::Connected;
    note(LogLevel::Info, "room operation failed: " + m.reason);
    switch (m.operation) {
        case wire::Operation::Create: createRoomFailed_.emit(m.reason); break;
        case wire::Operation::Join: joinRoomFailed_.emit(m.reason); break;
        case wire::Operation::JoinRandom: joinRandomFailed_.emit(m.reason); break;
    }
}

void RoomClientCore::on(wire::RoomLeft&) {
    // The client ends up in Connected even if it had joined from the lobby.
    if (state_ != ClientState::Leaving) return;
    clearRoom();
    state_ = ClientState::Connected;
    leftRoom_.emit();
}

void RoomClientCore::on(wire::PlayerEntered& m) {
    players_.push_back(m.player);
    RoomPlayer copy = m.player;  // a listener may change the list
    playerEnteredRoom_.emit(copy);
}

void RoomClientCore::on(wire::PlayerLeft& m) {
    auto it = std::find_if(players_.begin(), players_.end(), [&](const RoomPlayer& p) { return p.actor == m.actor; });
    if (it == players_.end()) return;
    // Copied, because the entry is erased before playerLeftRoom is emitted.
    RoomPlayer gone = *it;
    players_.erase(it);
    // The server destroys a leaver's objects before it says the player left; any it did not are
    // destroyed here, so nothing of a departed player stays in the game.
    std::vector<ViewId> left;
    // Collected first, since a listener of viewDestroyed may change views_ during the second loop.
    for (auto& [view, entry] : views_)
        if (entry.owner == m.actor) left.push_back(view);
    for (ViewId v : left) {
        if (views_.erase(v)) viewDestroyed_.emit(v);
        if (state_ != ClientState::InRoom) return;  // a listener left the room
    }
    playerLeftRoom_.emit(gone);
}

void RoomClientCore::on(wire::MasterSwitched& m) {
    // Unlisted ids below kViewsPerActor change owner with this line, through ownerOf().
    master_ = m.actor;
    masterClientSwitched_.emit(m.actor);
}

// Merges: keys in the message are added or overwritten, the others stay. The signal is emitted
// even when the actor is not listed.
void RoomClientCore::on(wire::PropertiesChanged& m) {
    for (auto& p : players_)
        if (p.actor == m.actor)
            for (auto& [k, v] : m.properties) p.properties[k] = v;
    playerPropertiesChanged_.emit(m.actor, m.properties);
}

void RoomClientCore::on(wire::Instantiated& m) {
    if (m.object.owner == local_.actor) return;  // the local copy was made when it was created
    // Entered before the signal, so ownerOf() and later state records find it. A known id has its
    // entry replaced.
    views_[m.object.view] = {m.object.owner, m.object.templateName};
    instantiated_.emit(m.object);
}

void RoomClientCore::on(wire::Destroyed& m) {
    if (!views_.erase(m.view)) return;
    viewDestroyed_.emit(m.view);
}

void RoomClientCore::on(wire::CallDelivered& m) { remoteCallReceived_.emit(m.call); }

void RoomClientCore::on(wire::StreamDelivered& m) {
    for (auto& r : m.records) {
        // Looked up for each record, as a listener may have changed views_. An unlisted or own
        // view skips its record and not the rest of the message.
        auto it = views_.find(r.view);
        if (it == views_.end() || it->second.owner == local_.actor) continue;
        streamRecordReceived_.emit(r.view, r.bytes);
        if (state_ != ClientState::InRoom) return;  // a listener left the room
    }
}

// Says goodbye to this server, has relink() connect to the other one and waits for its Welcome,
// which sends joining_ again. Without a request under way, or with a redirect already being
// followed, the message is ignored.
void RoomClientCore::on(wire::Redirect& m) {
    if (state_ != ClientState::Joining || !joining_ || redirecting_) return;
    auto failed = [&](const char* reason) {
        wire::OperationFailed f{m.operation, reason};
        on(f);
    };
    // With a limit of 3 the fourth redirect fails. Nothing has been sent yet, so the connection to
    // the present server stays and only the room operation fails.
    if (++redirects_ > kMaxRedirects) return failed(kTooManyRedirects);
    note(LogLevel::Info, "the room service sends this player to " + m.address);
    // Sent while the old link still stands, as relink() replaces it.
    sendToServer(wire::Bye{});
    std::string failure;
    if (!relink(m.address, failure)) {
        note(LogLevel::Warning, "cannot follow the room service to " + m.address + ": " + failure);
        // The old connection is gone: the game hears of a lost connection and reconnects.
        wire::Closed lost{kNoOtherServers};
        return on(lost);
    }
    // Answers wait in inbox_, so the new Welcome is not handled before this is set, even if
    // relink() opened the link at once.
    redirecting_ = true;
}

// The answer of a transport with a single server: on(Redirect) turns it into a lost connection,
// and on(Closed) closes the old link.
bool RoomClientCore::relink(const std::string&, std::string& failure) {
    failure = "this transport has no other servers";
    return false;
}

// Keeps the rules of on(StreamDelivered) and emits the same signal, so the game cannot tell how a
// record was packed.
void RoomClientCore::on(wire::StreamBatch& m) {
    for (auto& r : m.records) {
        auto it = views_.find(r.view);
        if (it == views_.end() || it->second.owner == local_.actor) continue;
        streamRecordReceived_.emit(r.view, r.bytes);
        if (state_ != ClientState::InRoom) return;  // a listener left the room
    }
}

void RoomClientCore::on(wire::Pong& m) {
    // Measured at delivery, so the time the message waited in inbox_ counts too.
    std::int64_t rtt = linkMicros() - static_cast<std::int64_t>(m.stamp);
    // Rounded to the nearest millisecond: 1499 gives 1 and 1500 gives 2. A stamp ahead of the
    // clock leaves the last value in place.
    if (rtt >= 0) pingMillis_ = static_cast<int>((rtt + 500) / 1000);
}

}  // namespace fw::platform
